package org.tolvane;

import java.util.Arrays;

/**
 * Nanoseconds per update through Tolvane.update (JNI) against the same samples from C, through
 * TV_Update_f and an object's TVE_Update_f, in one process, rounds alternating; prints the median of
 * each. Usage: UpdateBench [UPDATES
 * [ROUNDS]]. Needs libtolvane_update_loop.so on java.library.path.
 */
public final class UpdateBench {
    private static native double cUpdates(float[] samples, int updates, long gap, boolean object);

    private static final long GAP = 10; // ms, with rates in degrees per ms

    /** A device turning slowly, 1000 samples of nine floats. */
    private static float[] samples() {
        float[] s = new float[9000];
        for (int i = 0; i < 1000; ++i) {
            double a = i * 0.002;
            float[] x = {(float) (9.8 * Math.sin(a)), (float) (-9.8 * Math.cos(a)), 0.05f * (i % 7 - 3),
                0.001f, 0.0f, 0.1146f, (float) (-0.45 * Math.cos(a)), (float) (0.89 * Math.sin(a + 0.5)),
                0.01f};
            System.arraycopy(x, 0, s, i * 9, 9);
        }
        return s;
    }

    private static double javaUpdates(Tolvane e, float[] s, int updates) {
        final float[] q = new float[4];
        final int n = s.length / 9;
        float sink = 0;
        final long start = System.nanoTime();
        for (int i = 0; i < updates; ++i) {
            final int k = (i % n) * 9;
            e.update(
                s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5], s[k + 6], s[k + 7], s[k + 8], GAP, q);
            sink += q[3];
        }
        final double ns = (double) (System.nanoTime() - start) / updates;
        return sink == sink ? ns : -1;
    }

    private static double median(double[] v) {
        double[] s = v.clone();
        Arrays.sort(s);
        return s[s.length / 2];
    }

    public static void main(String[] args) {
        System.loadLibrary("tolvane_update_loop");
        final int updates = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        final int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 5;
        final float[] s = samples();
        double[] c = new double[rounds], cObject = new double[rounds], jni = new double[rounds];
        try (Tolvane e = new Tolvane()) {
            javaUpdates(e, s, updates); // warm up the compiler
            for (int r = 0; r < rounds; ++r) {
                c[r] = cUpdates(s, updates, GAP, false);
                cObject[r] = cUpdates(s, updates, GAP, true);
                jni[r] = javaUpdates(e, s, updates);
            }
        }
        System.out.printf("ns per update, median of %d rounds of %d updates:%n", rounds, updates);
        System.out.printf("  C, TV_Update_f                        %7.1f%n", median(c));
        System.out.printf("  C, TVE_Update_f on an object          %7.1f%n", median(cObject));
        System.out.printf("  Java, Tolvane.update (JNI)            %7.1f%n", median(jni));
    }
}
