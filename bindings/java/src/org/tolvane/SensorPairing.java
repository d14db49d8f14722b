package org.tolvane;

/**
 * Turns Android's three separate sensor streams into the estimator's samples: at each gyroscope event
 * it pairs the latest accelerometer and magnetometer readings with the rate, in the library's units.
 * It holds no Android types, so a host or a test can drive it directly.
 *
 * <ul>
 * <li>Accelerometer: m/s² as Android gives them (specific force, +9.8 along the axis pointing up),
 * negated into gravity, the convention of the library's default references.
 * <li>Gyroscope: rad/s to degrees per µs; the event timestamps (ns) become a gap in µs.
 * <li>Magnetometer: µT divided by the local field strength, so that the Earth's field has
 * magnitude 1 while a magnet's change of strength still shows. The strength is a slow running mean
 * of the readings' magnitudes (over about 10 s, seeded by the first reading), or a value the host
 * sets, for example from {@code android.hardware.GeomagneticField}.
 * </ul>
 *
 * A gyroscope event makes a sample once an accelerometer and a magnetometer reading have arrived and
 * a previous gyroscope event gives the gap. Events older than the newest of their kind are refused,
 * and so is a gyroscope event at the same time as the previous one.
 */
public final class SensorPairing {
    /** Radians per second to degrees per microsecond. */
    static final double DEGREES_PER_MICROSECOND = 180.0 / Math.PI / 1e6;
    static final long NANOSECONDS_PER_MICROSECOND = 1000;
    /** Time over which the field strength's running mean follows the readings, in ns. */
    static final double FIELD_MEAN_NANOSECONDS = 10e9;

    /** The sample made by the latest {@link #gyroscope} call that returned true. */
    public final float[] acc = new float[3];
    public final float[] gyr = new float[3];
    public final float[] mag = new float[3];
    /** Its time gap in µs, always positive. */
    public long gapMicroseconds;

    private boolean haveAcc, haveMag, haveGyro;
    private long accNs, magNs, gyroNs;
    private double fieldMicroTesla; // 0 until the first reading with a field
    private boolean fieldFixed;

    /** An accelerometer reading in m/s² at {@code timestampNs}. */
    public void accelerometer(float x, float y, float z, long timestampNs) {
        if (haveAcc && timestampNs < accNs)
            return;
        accNs = timestampNs;
        haveAcc = true;
        acc[0] = -x;
        acc[1] = -y;
        acc[2] = -z;
    }

    /** A magnetometer reading in µT at {@code timestampNs}. */
    public void magneticField(float x, float y, float z, long timestampNs) {
        if (haveMag && timestampNs < magNs)
            return;
        final long sinceNs = haveMag ? timestampNs - magNs : 0;
        magNs = timestampNs;
        haveMag = true;
        final double m = Math.sqrt((double) x * x + (double) y * y + (double) z * z);
        if (!fieldFixed && m > 0.0 && !Double.isInfinite(m)) {
            if (fieldMicroTesla == 0.0) {
                fieldMicroTesla = m;
            } else {
                fieldMicroTesla += (m - fieldMicroTesla) * Math.min(1.0, sinceNs / FIELD_MEAN_NANOSECONDS);
            }
        }
        // Before any field has been read (a zero or non-finite reading), the reading passes
        // unchanged: the library treats zero as no field and refuses a non-finite reading.
        final float s = fieldMicroTesla > 0.0 ? (float) (1.0 / fieldMicroTesla) : 1.0f;
        mag[0] = x * s;
        mag[1] = y * s;
        mag[2] = z * s;
    }

    /**
     * A gyroscope reading in rad/s at {@code timestampNs}; returns true when it makes a sample, which
     * is then in {@link #acc}, {@link #gyr}, {@link #mag} and {@link #gapMicroseconds}.
     */
    public boolean gyroscope(float x, float y, float z, long timestampNs) {
        if (haveGyro && timestampNs <= gyroNs)
            return false;
        // Both timestamps are cut to whole µs, so the gaps add up to the time elapsed.
        final long gap = Math.floorDiv(timestampNs, NANOSECONDS_PER_MICROSECOND)
            - Math.floorDiv(gyroNs, NANOSECONDS_PER_MICROSECOND);
        final boolean first = !haveGyro;
        haveGyro = true;
        gyroNs = timestampNs;
        if (first || !haveAcc || !haveMag || gap <= 0)
            return false;
        gyr[0] = (float) (x * DEGREES_PER_MICROSECOND);
        gyr[1] = (float) (y * DEGREES_PER_MICROSECOND);
        gyr[2] = (float) (z * DEGREES_PER_MICROSECOND);
        gapMicroseconds = gap;
        return true;
    }

    /**
     * Fixes the local field strength in µT (the Earth's is 25 to 65 µT) instead of the running mean;
     * it applies from the next magnetometer reading.
     */
    public void setFieldStrength(double microTesla) {
        if (!(microTesla > 0.0) || Double.isInfinite(microTesla)) {
            throw new IllegalArgumentException(
                "field strength must be positive and finite, got " + microTesla);
        }
        fieldMicroTesla = microTesla;
        fieldFixed = true;
    }

    /** The field strength in µT that readings are divided by; 0 before the first field. */
    public double fieldStrength() {
        return fieldMicroTesla;
    }

    /** For a device without a magnetometer: samples carry a zero field, which the library reads as none. */
    public void withoutMagnetometer() {
        haveMag = true;
        mag[0] = mag[1] = mag[2] = 0.0f;
    }
}
