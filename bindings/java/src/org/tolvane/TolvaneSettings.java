package org.tolvane;

/**
 * Settings of an estimator's fusion step ({@code TVE_Settings} of the estimator library). A new
 * {@link Tolvane} runs the documented algorithm, bit for bit as the library's plain entries; {@link
 * #tracking} limits the correction to 5.7 degrees per second, leaves the accelerometer's length out
 * of its rating and smooths the magnetometer over one sample. Give them with {@link
 * Tolvane#setSettings} or {@link Tolvane#setTracking}; they may change between updates, and {@link
 * Tolvane#reset()} keeps them. Changing a window's size empties that window.
 */
public final class TolvaneSettings {
    /** Whether the accelerometer's length is rated (documented: true). */
    public final boolean accLengthTerm;
    /** Degrees per unit of the time gap a step may turn toward the references; 0: no limit (documented). */
    public final double correctionLimit;
    /** Samples in the accelerometer's smoothing window, 1 to 5 (documented 5). */
    public final int accWindow;
    /** Samples in the magnetometer's smoothing window, 1 to 10 (documented 10). */
    public final int magWindow;

    public TolvaneSettings(boolean accLengthTerm, double correctionLimit, int accWindow, int magWindow) {
        this.accLengthTerm = accLengthTerm;
        this.correctionLimit = correctionLimit;
        this.accWindow = accWindow;
        this.magWindow = magWindow;
    }

    /** The documented algorithm's settings, which a new estimator has. */
    public static TolvaneSettings documented() {
        final double[] f = new double[FIELDS];
        nDocumented(loaded(f));
        return of(f);
    }

    /**
     * The tracking preset. The library does not know the unit of the time gap: {@code ticksPerSecond}
     * is the host's (1e6 for microseconds, as {@link TolvaneSensorListener} feeds); a value that is not
     * a finite number above 0 throws {@code IllegalArgumentException}.
     */
    public static TolvaneSettings tracking(double ticksPerSecond) {
        final double[] f = new double[FIELDS];
        if (nTracking(loaded(f), ticksPerSecond) != OK) {
            throw new IllegalArgumentException(
                "ticksPerSecond: expected a finite number above 0, got " + ticksPerSecond);
        }
        return of(f);
    }

    @Override
    public boolean equals(Object o) {
        if (!(o instanceof TolvaneSettings))
            return false;
        final TolvaneSettings s = (TolvaneSettings) o;
        return accLengthTerm == s.accLengthTerm
            && Double.doubleToLongBits(correctionLimit) == Double.doubleToLongBits(s.correctionLimit)
            && accWindow == s.accWindow && magWindow == s.magWindow;
    }

    @Override
    public int hashCode() {
        return java.util.Objects.hash(accLengthTerm, correctionLimit, accWindow, magWindow);
    }

    @Override
    public String toString() {
        return "TolvaneSettings(accLengthTerm " + accLengthTerm + ", correctionLimit " + correctionLimit
            + ", accWindow " + accWindow + ", magWindow " + magWindow + ")";
    }

    /** Results of the settings entries. */
    static final int OK = 0, ERROR_HANDLE = -1, ERROR_SIZE = -2, ERROR_VALUE = -3;
    /** The fields as the natives hand them over: accLengthTerm (0 or 1), correctionLimit, accWindow, magWindow. */
    private static final int FIELDS = 4;

    /** Gives the estimator {@code handle} the settings s; called synchronized on its Tolvane. */
    static void set(long handle, TolvaneSettings s) {
        if (s == null)
            throw new NullPointerException("settings is null");
        final int r = nSet(handle, s.accLengthTerm ? 1 : 0, s.correctionLimit, s.accWindow, s.magWindow);
        if (r == ERROR_VALUE) {
            throw new IllegalArgumentException("the estimator refused " + s
                + ": windows are 1 to 5 (accelerometer) and 1 to 10 (magnetometer) samples, the correction"
                + " limit a finite number >= 0");
        }
        if (r != OK)
            throw new IllegalStateException("TVE_SetSettings failed with " + r);
    }

    /** The settings of the estimator {@code handle}; called synchronized on its Tolvane. */
    static TolvaneSettings get(long handle) {
        final double[] f = new double[FIELDS];
        final int r = nGet(handle, f);
        if (r != OK)
            throw new IllegalStateException("TVE_GetSettings failed with " + r);
        return of(f);
    }

    private static double[] loaded(double[] f) {
        if (!Tolvane.isAvailable())
            throw new UnsatisfiedLinkError("the Tolvane native libraries did not load");
        return f;
    }

    private static TolvaneSettings of(double[] f) {
        return new TolvaneSettings(f[0] != 0, f[1], (int) f[2], (int) f[3]);
    }

    static native int nSet(long handle, int accLengthTerm, double correctionLimit, int accWindow, int magWindow);
    static native int nGet(long handle, double[] out);
    private static native int nDocumented(double[] out);
    private static native int nTracking(double[] out, double ticksPerSecond);
}
