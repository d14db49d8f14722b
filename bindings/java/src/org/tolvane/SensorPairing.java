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
 * sets, for example from {@code android.hardware.GeomagneticField}. A reading outside 10 to 1000 µT,
 * or one whose accuracy is below medium (an uncalibrated compass), is passed on as no field (zero)
 * and stays out of the mean.
 * </ul>
 *
 * A gyroscope event makes a sample once an accelerometer and a magnetometer reading have arrived
 * since the baseline and a previous gyroscope event gives the gap. A gyroscope event at the same time
 * as the previous one is refused. One earlier than the previous one, or later by more than the gap
 * limit (1 s unless set), is a restart: it only sets a new baseline (its time) and makes no sample,
 * so that a clock glitch, a pause or a timestamp far in the future is never integrated as one step.
 * {@link #restart()}, at a registration, also drops the held readings. An accelerometer or magnetometer reading older than the held one is refused,
 * unless it is older by more than the gap limit (then the held one was the glitch).
 */
public final class SensorPairing {
    /** Radians per second to degrees per microsecond. */
    static final double DEGREES_PER_MICROSECOND = 180.0 / Math.PI / 1e6;
    static final long NANOSECONDS_PER_MICROSECOND = 1000;
    /** Time over which the field strength's running mean follows the readings, in ns. */
    static final double FIELD_MEAN_NANOSECONDS = 10e9;
    /** Readings outside this range, in µT, are no field: the Earth's is 25 to 65 µT. */
    public static final double MIN_FIELD_MICROTESLA = 10.0, MAX_FIELD_MICROTESLA = 1000.0;
    /** {@code SensorManager.SENSOR_STATUS_ACCURACY_MEDIUM}: the least accuracy of a field that is used. */
    public static final int ACCURACY_MEDIUM = 2;
    /** {@code SensorManager.SENSOR_STATUS_ACCURACY_HIGH}. */
    public static final int ACCURACY_HIGH = 3;
    /** The default gap limit, in ns. */
    public static final long DEFAULT_MAX_GAP_NANOSECONDS = 1_000_000_000L;

    /** The sample made by the latest {@link #gyroscope} call that returned true. */
    public final float[] acc = new float[3];
    public final float[] gyr = new float[3];
    public final float[] mag = new float[3];
    /** Its time gap in µs, always positive. */
    public long gapMicroseconds;

    private boolean haveAcc, haveMag, haveGyro, noMagnetometer;
    private long accNs, magNs, gyroNs, fieldNs;
    private long maxGapNs = DEFAULT_MAX_GAP_NANOSECONDS;
    private int restarts;
    private double fieldMicroTesla; // 0 until the first reading with a field
    private boolean fieldFixed;

    /** Whether a reading at {@code ns} follows the held one at {@code heldNs} (see the class comment). */
    private boolean inOrder(boolean held, long heldNs, long ns) {
        return !held || ns >= heldNs || heldNs - ns > maxGapNs;
    }

    /** An accelerometer reading in m/s² at {@code timestampNs}. */
    public void accelerometer(float x, float y, float z, long timestampNs) {
        if (!inOrder(haveAcc, accNs, timestampNs))
            return;
        accNs = timestampNs;
        haveAcc = true;
        acc[0] = -x;
        acc[1] = -y;
        acc[2] = -z;
    }

    /** A magnetometer reading in µT at {@code timestampNs}, of high accuracy. */
    public void magneticField(float x, float y, float z, long timestampNs) {
        magneticField(x, y, z, ACCURACY_HIGH, timestampNs);
    }

    /**
     * A magnetometer reading in µT at {@code timestampNs} with its accuracy ({@code SensorEvent.accuracy},
     * a {@code SensorManager.SENSOR_STATUS_} value).
     */
    public void magneticField(float x, float y, float z, int accuracy, long timestampNs) {
        if (noMagnetometer || !inOrder(haveMag, magNs, timestampNs))
            return;
        magNs = timestampNs;
        haveMag = true;
        final double m = Math.sqrt((double) x * x + (double) y * y + (double) z * z);
        if (accuracy < ACCURACY_MEDIUM || !(m >= MIN_FIELD_MICROTESLA && m <= MAX_FIELD_MICROTESLA)) {
            mag[0] = mag[1] = mag[2] = 0.0f;
            return;
        }
        if (!fieldFixed) {
            if (fieldMicroTesla == 0.0) {
                fieldMicroTesla = m;
            } else {
                final double sinceNs = Math.max(0L, timestampNs - fieldNs);
                fieldMicroTesla += (m - fieldMicroTesla) * Math.min(1.0, sinceNs / FIELD_MEAN_NANOSECONDS);
            }
        }
        fieldNs = timestampNs;
        final float s = (float) (1.0 / fieldMicroTesla);
        mag[0] = x * s;
        mag[1] = y * s;
        mag[2] = z * s;
    }

    /**
     * A gyroscope reading in rad/s at {@code timestampNs}; returns true when it makes a sample, which
     * is then in {@link #acc}, {@link #gyr}, {@link #mag} and {@link #gapMicroseconds}.
     */
    public boolean gyroscope(float x, float y, float z, long timestampNs) {
        if (haveGyro && timestampNs == gyroNs)
            return false;
        if (haveGyro && (timestampNs < gyroNs || timestampNs - gyroNs > maxGapNs)) {
            ++restarts;
            haveGyro = false; // this event only sets the time
        }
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
     * Starts a new baseline, as after a registration: the next gyroscope event only sets the time, and
     * no sample is made before a new accelerometer (and magnetometer) reading. The field strength is
     * kept.
     */
    public void restart() {
        haveGyro = false;
        haveAcc = false;
        haveMag = noMagnetometer;
    }

    /** The number of restarts made by a gyroscope timestamp (not counting {@link #restart()} calls). */
    public int restarts() {
        return restarts;
    }

    /** Sets the gap limit in ns (positive): a longer gyroscope gap is a restart. */
    public void setMaxGapNanoseconds(long nanoseconds) {
        if (nanoseconds <= 0)
            throw new IllegalArgumentException("the gap limit must be positive, got " + nanoseconds);
        maxGapNs = nanoseconds;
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

    /**
     * For a device without a magnetometer: samples carry a zero field, which the library reads as none,
     * and magnetometer readings are ignored.
     */
    public void withoutMagnetometer() {
        noMagnetometer = true;
        haveMag = true;
        mag[0] = mag[1] = mag[2] = 0.0f;
    }
}
