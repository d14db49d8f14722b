package org.tolvane;

/** Counts checks; each failure prints one line. */
final class Checks {
    private static int passed, failed;

    static void check(boolean ok, String what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAIL: " + what);
        }
    }

    /** Runs {@code body} and checks that it throws {@code expected}, not anything else. */
    static void throwsOf(Class<? extends Throwable> expected, String what, Runnable body) {
        try {
            body.run();
            check(false, what + ": nothing thrown, expected " + expected.getSimpleName());
        } catch (Throwable t) {
            check(expected.isInstance(t) && t.getMessage() != null && !t.getMessage().isEmpty(),
                what + ": threw " + t + ", expected " + expected.getSimpleName() + " with a message");
        }
    }

    /** Prints the summary line and returns the exit status. */
    static int finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }

    static String hex(float f) {
        return String.format("%08x", Float.floatToRawIntBits(f));
    }

    static String hex(float[] v, int from, int count) {
        StringBuilder s = new StringBuilder();
        for (int i = from; i < from + count; ++i) s.append(i == from ? "" : " ").append(hex(v[i]));
        return s.toString();
    }
}
