package org.tolvane;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Repeats a transcript of calls made through the library's C++ interface (written by
 * bindings/csharp/tests/reference_sequence.cpp) through one {@link Tolvane} estimator, and compares
 * every result bit for bit. Lines are "operation inputs = results", floats as 8 hex digits of their
 * bits, doubles as 16, time gaps in decimal; a record is reserved0 in 16 hex digits and its 25 floats.
 */
final class TranscriptReplay {
    /** The Tolvane method each operation goes through. */
    static final Map<String, String> METHOD_OF_OPERATION = new HashMap<>();

    static {
        METHOD_OF_OPERATION.put("update", "update");
        METHOD_OF_OPERATION.put("state", "getLastState");
        METHOD_OF_OPERATION.put("gyrold", "getGyrOld");
        METHOD_OF_OPERATION.put("accid", "getAccIdentity");
        METHOD_OF_OPERATION.put("magid", "getMagIdentity");
        METHOD_OF_OPERATION.put("setacc", "setAccIdentity");
        METHOD_OF_OPERATION.put("setmag", "setMagIdentity");
        METHOD_OF_OPERATION.put("setid", "setIdentity");
    }

    private final Tolvane estimator;
    private final List<String[]> lines;
    private int next;
    private final float[] q = new float[4], v = new float[3], acc = new float[3], gyr = new float[3],
                          mag = new float[3], record = new float[State.FLOATS];
    private final State state = new State();
    // The newest record as read before the latest update, and whether a state line follows an update.
    private String recordBeforeUpdate = null, latestRecord = null;
    private boolean afterUpdate;
    final Map<String, Integer> calls = new HashMap<>();
    final List<String> failures = new ArrayList<>();

    TranscriptReplay(Tolvane estimator, List<String[]> lines) {
        this.estimator = estimator;
        this.lines = lines;
    }

    static List<String[]> read(List<String> text) {
        List<String[]> result = new ArrayList<>();
        for (String line : text) {
            String t = line.trim();
            if (!t.isEmpty()) result.add(t.split("\\s+"));
        }
        return result;
    }

    boolean done() {
        return next == lines.size();
    }

    /** Replays every line. */
    TranscriptReplay all() {
        while (!done()) step();
        return this;
    }

    /** Replays the next line. */
    void step() {
        final int number = next + 1;
        final String[] t = lines.get(next++);
        int eq = 0;
        while (eq < t.length && !t[eq].equals("=")) ++eq;
        final String expected = String.join(" ", java.util.Arrays.copyOfRange(t, Math.min(eq + 1, t.length), t.length));
        calls.merge(t[0], 1, Integer::sum);
        final String got;
        switch (t[0]) {
            case "update":
                // Odd lines through the nine-float form, even ones through the arrays.
                if (number % 2 == 1) {
                    estimator.update(f(t[1]), f(t[2]), f(t[3]), f(t[4]), f(t[5]), f(t[6]), f(t[7]), f(t[8]),
                                     f(t[9]), Long.parseLong(t[10]), q);
                } else {
                    floats(t, 1, acc);
                    floats(t, 4, gyr);
                    floats(t, 7, mag);
                    estimator.update(acc, gyr, mag, Long.parseLong(t[10]), q);
                }
                got = Checks.hex(q, 0, 4);
                recordBeforeUpdate = latestRecord;
                afterUpdate = true;
                break;
            case "state":
                estimator.getLastState(state);
                estimator.getLastState(record);
                got = hex(state);
                check(got.equals(hex(record)), number, "the State and the float[] records agree");
                checkSecondLast(number, expected);
                latestRecord = expected;
                break;
            case "gyrold":
                estimator.getGyrOld(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "accid":
                estimator.getAccIdentity(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "magid":
                estimator.getMagIdentity(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "setacc":
                estimator.setAccIdentity(d(t[1]), d(t[2]), d(t[3]));
                got = "";
                break;
            case "setmag":
                estimator.setMagIdentity(d(t[1]), d(t[2]), d(t[3]));
                got = "";
                break;
            case "setid":
                estimator.setIdentity();
                afterUpdate = false;
                got = "";
                break;
            default:
                failures.add("line " + number + ": unknown operation " + t[0]);
                return;
        }
        check(got.equals(expected), number, t[0] + ": expected " + expected + "\n      got      " + got);
    }

    // After an update that took a record, the second-newest record is the one that was newest before.
    private void checkSecondLast(int number, String expected) {
        if (!afterUpdate || recordBeforeUpdate == null || expected.equals(latestRecord)) return;
        afterUpdate = false;
        estimator.getSecondLastState(state);
        check(hex(state).equals(recordBeforeUpdate), number, "getSecondLastState is the record newest before the update");
        estimator.getSecondLastState(record);
        check(hex(record).equals(recordBeforeUpdate), number, "getSecondLastState(float[]) likewise");
        calls.merge("secondlast", 1, Integer::sum);
    }

    private void check(boolean ok, int number, String what) {
        if (!ok) failures.add("line " + number + ": " + what);
    }

    private static float f(String hex) {
        return Float.intBitsToFloat(Integer.parseUnsignedInt(hex, 16));
    }

    private static double d(String hex) {
        return Double.longBitsToDouble(Long.parseUnsignedLong(hex, 16));
    }

    private static void floats(String[] t, int from, float[] out) {
        for (int i = 0; i < out.length; ++i) out[i] = f(t[from + i]);
    }

    static String hex(State s) {
        return String.format("%016x", s.reserved0) + " " + Checks.hex(s.acc, 0, 3) + " "
                + Checks.hex(s.accFiltered, 0, 3) + " " + Checks.hex(s.reserved1) + " " + Checks.hex(s.gyr, 0, 3)
                + " " + Checks.hex(s.mag, 0, 3) + " " + Checks.hex(s.magFiltered, 0, 3) + " "
                + Checks.hex(s.q, 0, 4) + " " + Checks.hex(s.qSmoothed, 0, 4) + " " + Checks.hex(s.variance);
    }

    static String hex(float[] r) {
        long reserved0 = (Float.floatToRawIntBits(r[0]) & 0xffffffffL) | ((long) Float.floatToRawIntBits(r[1]) << 32);
        return String.format("%016x", reserved0) + " " + Checks.hex(r, State.ACC, State.FLOATS - State.ACC);
    }
}
