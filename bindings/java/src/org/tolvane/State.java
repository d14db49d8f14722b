package org.tolvane;

/**
 * A reusable copy of one history record, filled by {@link Tolvane#getLastState(State)} and
 * {@link Tolvane#getSecondLastState(State)} without allocating.
 *
 * <p>The same record also travels as a {@code float[27]} (see the index constants): the bytes of the
 * C record {@code Statef} up to its variance, {@code reserved0} in the bits of the first two floats (low word
 * first). The pipeline runs one sample behind the host: the record built by an update holds the previous
 * call's accelerometer and magnetometer samples and the mean of the previous and the current rate.
 */
public final class State {
    /** Length of a record as floats. */
    public static final int FLOATS = 27;
    /** Index of each field in a record's float array; vectors take 3 floats, quaternions 4. */
    public static final int RESERVED0 = 0, ACC = 2, ACC_FILTERED = 5, RESERVED1 = 8, GYR = 9, MAG = 12,
                            MAG_FILTERED = 15, Q = 18, Q_SMOOTHED = 22, VARIANCE = 26;

    public long reserved0;
    /** Raw accelerometer sample, gravity of magnitude 9.8. */
    public final float[] acc = new float[3];
    /** Smoothed accelerometer vector. */
    public final float[] accFiltered = new float[3];
    public float reserved1;
    /** Mean angular rate over the step, degrees per unit of the time gap. */
    public final float[] gyr = new float[3];
    /** Raw magnetometer sample, field of magnitude 1. */
    public final float[] mag = new float[3];
    /** Smoothed magnetometer vector. */
    public final float[] magFiltered = new float[3];
    /** Fused orientation x, y, z, w: carries sensor-frame vectors into the reference frame. */
    public final float[] q = new float[4];
    /** Smoothed orientation x, y, z, w. */
    public final float[] qSmoothed = new float[4];
    /** Uncertainty of {@link #q}; small after a calibration. */
    public float variance;

    final float[] record = new float[FLOATS];

    /** Sets the fields from a record's float array of {@link #FLOATS} floats. */
    public void set(float[] r) {
        Tolvane.requireLength(r, FLOATS, "record");
        // Read the reserved word's bits unchanged: it is not a pair of floats.
        reserved0 = (Float.floatToRawIntBits(r[RESERVED0]) & 0xffffffffL)
            | ((long) Float.floatToRawIntBits(r[RESERVED0 + 1]) << 32);
        System.arraycopy(r, ACC, acc, 0, 3);
        System.arraycopy(r, ACC_FILTERED, accFiltered, 0, 3);
        reserved1 = r[RESERVED1];
        System.arraycopy(r, GYR, gyr, 0, 3);
        System.arraycopy(r, MAG, mag, 0, 3);
        System.arraycopy(r, MAG_FILTERED, magFiltered, 0, 3);
        System.arraycopy(r, Q, q, 0, 4);
        System.arraycopy(r, Q_SMOOTHED, qSmoothed, 0, 4);
        variance = r[VARIANCE];
    }
}
