package org.tolvane;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;

/**
 * The Tolvane class against the library: its methods against the list of exported entries, the call
 * transcript replayed bit for bit (one estimator; several interleaved with each other and with the
 * library's plain entries; several threads), reset, record counts, and bad input. Usage: TolvaneTest TRANSCRIPT EXPORTS.def. Prints one line per failure and a closing
 * "N passed, M failed" line; exits non-zero on any failure.
 */
public final class TolvaneTest {
    private static final int MIN_UPDATES = 300;
    private static final int THREADS = 4;
    private static Set<String> readers;

    private static TranscriptReplay replay(Object target, List<String[]> lines) {
        return new TranscriptReplay(target, lines, readers);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: TolvaneTest TRANSCRIPT EXPORTS.def");
            System.exit(2);
        }
        System.out.println(
            "on " + System.getProperty("os.arch") + ", Java " + System.getProperty("java.version"));
        final List<String[]> lines = TranscriptReplay.read(Files.readAllLines(Paths.get(args[0])));
        final String list = new String(Files.readAllBytes(Paths.get(args[1])), "UTF-8");
        final List<String> methods = BindingMethods.check(list);
        readers = TranscriptReplay.readers(list);
        Checks.check(readers.contains("TV_GetLastState_f"), "the readers are read from the list");

        try (Tolvane e = new Tolvane()) {
            TranscriptReplay replay = report("one estimator", replay(e, lines).all());
            Checks.check(replay.calls.getOrDefault("update", 0) >= MIN_UPDATES,
                "at least " + MIN_UPDATES + " updates replayed");
            Checks.check(replay.sections.equals(Arrays.asList("C", "C++")) && replay.endedAt != null,
                "the replay runs through the C section into the C++ section, ending at " + replay.endedAt
                    + " after " + replay.sections);
            for (String method : methods) {
                Checks.check(replay.calls.getOrDefault(method, 0) > 0,
                    "the transcript replay calls Tolvane." + method);
            }
            e.reset();
            report("the same estimator after reset()", replay(e, lines).all());
        }
        interleaved(lines);
        threads(lines);
        badInput();
        System.exit(Checks.finish());
    }

    private static TranscriptReplay report(String what, TranscriptReplay replay) {
        Checks.check(replay.failures.isEmpty(), what + ": " + replay.failures.size() + " lines differ");
        for (int i = 0; i < Math.min(5, replay.failures.size()); ++i)
            System.out.println("  " + replay.failures.get(i));
        return replay;
    }

    // Two new estimators, the shared one and the library's plain entries (not used before in this
    // process), one line each in turn: each keeps its own state, as in a fresh process.
    private static void interleaved(List<String[]> lines) {
        try (Tolvane a = new Tolvane(); Tolvane b = new Tolvane()) {
            TranscriptReplay[] replays = {replay(a, lines), replay(b, lines), replay(Tolvane.shared(), lines),
                replay(new PlainEntries(), lines)};
            while (!replays[0].done()) {
                for (TranscriptReplay r : replays) r.step();
            }
            String[] what = {"estimator a", "estimator b", "the shared estimator", "the plain entries"};
            for (int i = 0; i < replays.length; ++i)
                report(what[i] + ", interleaved line by line with the others", replays[i]);
        }
    }

    private static void threads(List<String[]> lines) throws InterruptedException {
        List<Thread> threads = new ArrayList<>();
        List<TranscriptReplay> replays = new ArrayList<>();
        List<Tolvane> estimators = new ArrayList<>();
        for (int i = 0; i < THREADS; ++i) {
            Tolvane e = new Tolvane();
            TranscriptReplay r = replay(e, lines);
            estimators.add(e);
            replays.add(r);
            threads.add(new Thread(r::all));
        }
        for (Thread t : threads) t.start();
        for (Thread t : threads) t.join();
        for (TranscriptReplay r : replays) report(THREADS + " estimators on " + THREADS + " threads", r);
        for (Tolvane e : estimators) e.close();
    }

    private static void badInput() {
        final float[] q = new float[4], v3 = new float[3], shortArray = new float[2];
        try (Tolvane e = new Tolvane()) {
            Checks.throwsOf(NullPointerException.class, "update, q null",
                () -> e.update(0, -9.8f, 0, 0, 0, 0, 1, 0, 0, 1, null));
            Checks.throwsOf(IllegalArgumentException.class, "update, q short",
                () -> e.update(0, -9.8f, 0, 0, 0, 0, 1, 0, 0, 1, v3));
            Checks.throwsOf(
                NullPointerException.class, "update, acc null", () -> e.update(null, v3, v3, 1, q));
            Checks.throwsOf(IllegalArgumentException.class, "update, gyr short",
                () -> e.update(v3, shortArray, v3, 1, q));
            Checks.throwsOf(IllegalArgumentException.class, "update, mag short",
                () -> e.update(v3, v3, shortArray, 1, q));
            Checks.throwsOf(
                NullPointerException.class, "getLastState(State) null", () -> e.getLastState((State) null));
            Checks.throwsOf(IllegalArgumentException.class, "getLastState, record short",
                () -> e.getLastState(new float[State.FLOATS - 1]));
            Checks.throwsOf(NullPointerException.class, "getSecondLastState, record null",
                () -> e.getSecondLastState((float[]) null));
            Checks.throwsOf(IllegalArgumentException.class, "getGyrOld short", () -> e.getGyrOld(shortArray));
            Checks.throwsOf(
                IllegalArgumentException.class, "getAccIdentity short", () -> e.getAccIdentity(shortArray));
            Checks.throwsOf(NullPointerException.class, "getMagIdentity null", () -> e.getMagIdentity(null));
            Checks.throwsOf(
                IllegalArgumentException.class, "State.set short", () -> new State().set(shortArray));

            // Non-finite readings are the library's to refuse: the identity, nothing held, no record.
            Checks.check(e.recordCount() == 0, "a fresh estimator has no record");
            e.update(0, -9.8f, 0, 0.25f, 0, 0, 1, 0, 0, 10, q);
            e.update(Float.NaN, -9.8f, 0, 0.5f, 0, 0, 1, 0, 0, 10, q);
            e.update(0, -9.8f, 0, 0.5f, 0, Float.POSITIVE_INFINITY, 1, 0, 0, 10, q);
            e.getGyrOld(v3);
            Checks.check(q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 1 && v3[0] == 0.25f,
                "NaN and infinite readings are refused: identity, held rate unchanged");
            Checks.check(e.recordCount() == 1, "only the accepted update took a record: " + e.recordCount());
        }
        Tolvane closed = new Tolvane();
        closed.close();
        closed.close();
        Checks.throwsOf(IllegalStateException.class, "update on a closed estimator",
            () -> closed.update(0, -9.8f, 0, 0, 0, 0, 1, 0, 0, 1, q));
        Checks.throwsOf(IllegalStateException.class, "reset on a closed estimator", closed::reset);
        Checks.throwsOf(IllegalStateException.class, "recordCount on a closed estimator", closed::recordCount);
        Tolvane.shared().close();
        boolean open = true;
        try {
            Tolvane.shared().getGyrOld(v3);
        } catch (IllegalStateException x) {
            open = false;
        }
        Checks.check(open, "the shared estimator stays open after close()");
    }
}
