package org.tolvane;

/**
 * A Tolvane's settings: the presets and every field across the glue, an estimator given the
 * documented settings runs a stream bit for bit as a fresh one, the tracking preset changes it (a
 * magnetometer window of one sample: magFiltered is the newest sample), refusals change nothing,
 * and the listener's tracking is for its µs gaps. Prints one line per failure and a closing "N
 * passed, M failed" line.
 */
public final class SettingsTest {
    private static final int STEPS = 240;
    private static final TolvaneSettings DOCUMENTED = new TolvaneSettings(true, 0.0, 5, 10);

    public static void main(String[] args) {
        presets();
        bits();
        refusals();
        System.exit(Checks.finish());
    }

    private static void presets() {
        Checks.check(TolvaneSettings.documented().equals(DOCUMENTED), "documented: " + TolvaneSettings.documented());
        final TolvaneSettings tracking = TolvaneSettings.tracking(1e6);
        Checks.check(tracking.equals(new TolvaneSettings(false, 5.7 / 1e6, 5, 1)), "tracking for µs: " + tracking);
        try (Tolvane e = new Tolvane()) {
            Checks.check(e.getSettings().equals(DOCUMENTED), "a new estimator: " + e.getSettings());
            final TolvaneSettings every = new TolvaneSettings(false, 0.125, 3, 7);
            e.setSettings(every);
            Checks.check(e.getSettings().equals(every), "every field read back: " + e.getSettings());
            e.setTracking(1e6);
            e.reset();
            Checks.check(e.getSettings().equals(tracking), "setTracking, kept over reset: " + e.getSettings());
        }
        final TolvaneSensorListener listener = new TolvaneSensorListener();
        listener.useTracking();
        Checks.check(listener.estimator().getSettings().equals(tracking),
            "the listener's tracking is for µs: " + listener.estimator().getSettings());
        listener.estimator().close();
    }

    /** The stream's bits: every returned orientation and newest record; counts unsmoothed records. */
    private static String run(Tolvane e, int[] unsmoothed) {
        final StringBuilder b = new StringBuilder();
        final float[] q = new float[4], record = new float[State.FLOATS];
        final State s = new State();
        for (int i = 0; i < STEPS; ++i) {
            final float a = 0.05f * i, shake = i >= 60 && i < 100 ? 1.5f : 1.0f;
            e.update((float) Math.sin(a) * shake, -9.8f * (float) Math.cos(0.5 * a) * shake, 2 * (float) Math.cos(a),
                0.02f * (float) Math.cos(a), 0.01f, -0.015f * (float) Math.sin(0.7 * a), 0.6f * (float) Math.cos(a),
                0.8f * (float) Math.sin(0.5 * a), 0.3f, 10, q);
            e.getLastState(record);
            b.append(Checks.hex(q, 0, 4)).append(Checks.hex(record, 0, State.FLOATS));
            e.getLastState(s);
            if (java.util.Arrays.equals(s.mag, s.magFiltered))
                ++unsmoothed[0];
        }
        return b.toString();
    }

    private static void bits() {
        final int[] n = {0};
        try (Tolvane fresh = new Tolvane(); Tolvane back = new Tolvane(); Tolvane tracking = new Tolvane()) {
            back.setTracking(1e3);
            back.setSettings(TolvaneSettings.documented());
            final String expected = run(fresh, n);
            Checks.check(run(back, n).equals(expected), "the documented settings given back run a fresh estimator's bits");
            tracking.setTracking(1e3);
            n[0] = 0;
            Checks.check(!run(tracking, n).equals(expected), "tracking changes the stream");
            Checks.check(n[0] == STEPS, "tracking: magFiltered is the newest sample in " + n[0] + " of " + STEPS);
        }
    }

    private static void refusals() {
        final TolvaneSettings[] bad = {new TolvaneSettings(true, 0.0, 6, 10), new TolvaneSettings(true, 0.0, 0, 10),
            new TolvaneSettings(true, 0.0, 5, 11), new TolvaneSettings(true, 0.0, 5, 0),
            new TolvaneSettings(true, -1e-9, 5, 10), new TolvaneSettings(true, Double.NaN, 5, 10),
            new TolvaneSettings(true, Double.POSITIVE_INFINITY, 5, 10)};
        try (Tolvane e = new Tolvane()) {
            e.setTracking(1e6);
            final TolvaneSettings held = e.getSettings();
            for (TolvaneSettings s : bad) {
                Checks.throwsOf(IllegalArgumentException.class, "refused: " + s, () -> e.setSettings(s));
                Checks.check(e.getSettings().equals(held), "a refusal changes nothing: " + s);
            }
            Checks.throwsOf(NullPointerException.class, "null settings", () -> e.setSettings(null));
        }
        for (double ticks : new double[] {0.0, -1.0, Double.NaN, Double.POSITIVE_INFINITY}) {
            Checks.throwsOf(IllegalArgumentException.class, "tracking for " + ticks + " ticks per second",
                () -> TolvaneSettings.tracking(ticks));
        }
        Checks.check(TolvaneSettings.nSet(0, 1, 0.0, 5, 10) == TolvaneSettings.ERROR_HANDLE,
            "no estimator: TVE_ERROR_HANDLE");
        final Tolvane closed = new Tolvane();
        closed.close();
        Checks.throwsOf(IllegalStateException.class, "settings of a closed estimator", closed::getSettings);
        Checks.throwsOf(IllegalStateException.class, "tracking on a closed estimator", () -> closed.setTracking(1e6));
    }
}
