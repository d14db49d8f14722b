package org.tolvane;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Repeats the call transcript written by bindings/transcript/write_transcript.cpp through one {@link
 * Tolvane} estimator (or the library's plain entries) and compares every result bit for bit. The binding feeds single precision only,
 * so the replay ends at the first call of an entry it has no method for (the double-precision update
 * of the C++ section); a double-precision result before that is compared as its rounding to single
 * precision, which is what the binding's getters return.
 */
final class TranscriptReplay {
    /** The Tolvane method each replayed entry goes through. */
    static final Map<String, String> METHOD_OF_ENTRY = new HashMap<>();

    static {
        String[][] pairs = {
            {"TV_Update_f", "update"},
            {"TV_GetLastState_f", "getLastState"},
            {"GetLastState", "getLastState"},
            {"GetSecondLastState", "getSecondLastState"},
            {"GetSecondLastState_f", "getSecondLastState"},
            {"TV_GetGyrOld_f", "getGyrOld"},
            {"TV_GetAccIdentity_f", "getAccIdentity"},
            {"GetAccIdentity", "getAccIdentity"},
            {"TV_GetMagIdentity_f", "getMagIdentity"},
            {"GetMagIdentity", "getMagIdentity"},
            {"TV_SetAccIdentity", "setAccIdentity"},
            {"SetAccIdentity", "setAccIdentity"},
            {"TV_SetMagIdentity", "setMagIdentity"},
            {"SetMagIdentity", "setMagIdentity"},
            {"TV_SetIdentity", "setIdentity"},
            {"SetIdentity", "setIdentity"},
            {"SetIdentityAccordingToRecords", "setIdentityAccordingToRecords"},
        };
        for (String[] p : pairs) METHOD_OF_ENTRY.put(p[0], p[1]);
    }

    private final Target estimator;
    private final List<String[]> lines;
    private int next;
    private final float[] q = new float[4], v = new float[3], acc = new float[3], gyr = new float[3],
                          mag = new float[3], record = new float[State.FLOATS];
    private final State state = new State();
    /** Calls replayed, by method. */
    final Map<String, Integer> calls = new HashMap<>();
    final List<String> failures = new ArrayList<>();
    /** The sections seen, and the entry the replay ended at (null when it reached the end). */
    final List<String> sections = new ArrayList<>();
    String endedAt;

    TranscriptReplay(Target estimator, List<String[]> lines) {
        this.estimator = estimator;
        this.lines = lines;
    }

    TranscriptReplay(Tolvane estimator, List<String[]> lines) {
        this(Target.of(estimator), lines);
    }

    static List<String[]> read(List<String> text) {
        List<String[]> result = new ArrayList<>();
        for (String line : text) {
            if (!line.trim().isEmpty())
                result.add(line.trim().split(" "));
        }
        return result;
    }

    boolean done() {
        return next == lines.size() || endedAt != null;
    }

    /** Replays every line it can. */
    TranscriptReplay all() {
        while (!done()) step();
        return this;
    }

    /** Replays the next line. */
    void step() {
        final int number = next + 1;
        final String[] t = lines.get(next++);
        if (t[0].equals("section")) {
            sections.add(t[1]);
            return;
        }
        final String method = METHOD_OF_ENTRY.get(t[0]);
        if (method == null) {
            endedAt = t[0];
            return;
        }
        calls.merge(method, 1, Integer::sum);
        final int eq = Arrays.asList(t).indexOf("=");
        final String[] expected = Arrays.copyOfRange(t, eq + 1, t.length);
        final String got;
        switch (method) {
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
                break;
            case "getLastState":
            case "getSecondLastState":
                if (method.equals("getLastState")) {
                    estimator.getLastState(state);
                    estimator.getLastState(record);
                } else {
                    estimator.getSecondLastState(state);
                    estimator.getSecondLastState(record);
                }
                got = hex(state);
                check(got.equals(hex(record)), number, method + ": the State and the float[] forms agree");
                break;
            case "getGyrOld":
                estimator.getGyrOld(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "getAccIdentity":
                estimator.getAccIdentity(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "getMagIdentity":
                estimator.getMagIdentity(v);
                got = Checks.hex(v, 0, 3);
                break;
            case "setAccIdentity":
                estimator.setAccIdentity(d(t[1]), d(t[2]), d(t[3]));
                got = "";
                break;
            case "setMagIdentity":
                estimator.setMagIdentity(d(t[1]), d(t[2]), d(t[3]));
                got = "";
                break;
            case "setIdentity":
                estimator.setIdentity();
                got = "";
                break;
            default: // setIdentityAccordingToRecords
                estimator.setIdentityAccordingToRecords();
                got = "";
                break;
        }
        final String want = asSingle(expected);
        check(got.equals(want), number,
            t[0] + " through " + method + ": expected " + want + "\n      got      " + got);
    }

    private void check(boolean ok, int number, String what) {
        if (!ok)
            failures.add("line " + number + ": " + what);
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

    /** A result's tokens as the binding returns them: doubles rounded to floats, integers in decimal. */
    private static String asSingle(String[] tokens) {
        StringBuilder s = new StringBuilder();
        for (String token : tokens) {
            if (s.length() > 0)
                s.append(' ');
            if (token.startsWith("+") || token.startsWith("-")) {
                s.append(Long.parseLong(token));
            } else if (token.length() == 16) {
                s.append(Checks.hex((float) d(token)));
            } else {
                s.append(token);
            }
        }
        return s.toString();
    }

    static String hex(State s) {
        return s.reserved0 + " " + Checks.hex(s.acc, 0, 3) + " " + Checks.hex(s.accFiltered, 0, 3) + " "
            + Checks.hex(s.reserved1) + " " + Checks.hex(s.gyr, 0, 3) + " " + Checks.hex(s.mag, 0, 3) + " "
            + Checks.hex(s.magFiltered, 0, 3) + " " + Checks.hex(s.q, 0, 4) + " "
            + Checks.hex(s.qSmoothed, 0, 4) + " " + Checks.hex(s.variance);
    }

    static String hex(float[] r) {
        long reserved0 =
            (Float.floatToRawIntBits(r[0]) & 0xffffffffL) | ((long) Float.floatToRawIntBits(r[1]) << 32);
        return reserved0 + " " + Checks.hex(r, State.ACC, State.FLOATS - State.ACC);
    }
}
