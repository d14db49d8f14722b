package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorEvent;
import android.hardware.SensorEventListener;
import android.hardware.SensorManager;
import android.os.Handler;

/**
 * Feeds a {@link Tolvane} estimator from Android's accelerometer, gyroscope and magnetometer: register
 * it with a {@code SensorManager} ({@link #register}) and read {@link #getOrientation} from any thread.
 * One sample is made per gyroscope event, paired and converted by {@link SensorPairing}; time gaps are
 * in µs and rates in degrees per µs.
 *
 * <p>Each registration starts a new baseline: the first gyroscope event after it only sets the time,
 * so a pause between {@code unregister} (in {@code onPause}) and {@code register} (in {@code onResume})
 * is never integrated. A gyroscope gap that goes backwards or is longer than the gap limit (1 s) is a
 * restart of the same kind, counted by {@link #restarts()}.
 *
 * <p>Frame: unless the host chose references (on the estimator, or with {@link #useEastNorthUp}),
 * the listener calibrates once, at the first sample that carries a field, so that the orientation is
 * measured from the vertical and the heading from that pose; without a compass {@link #calibrate()}
 * does that. After {@link #useEastNorthUp} the output carries the device's frame into east-north-up.
 */
public class TolvaneSensorListener implements SensorEventListener {
    private final Tolvane estimator;
    private final SensorPairing pairing = new SensorPairing();
    private final float[] result = new float[4];
    private final float[] orientation = {0.0f, 0.0f, 0.0f, 1.0f}; // guarded by itself
    // Guarded by pairing:
    private boolean updated;
    private boolean fieldSeen; // a sample with a field has been fed
    private boolean calibratedByListener;
    private boolean eastNorthUp;

    /** A listener feeding an estimator of its own ({@link #estimator()}). */
    public TolvaneSensorListener() {
        this(new Tolvane());
    }

    /**
     * A listener feeding {@code estimator}. While it is registered no other listener may register on
     * the same estimator (two would feed it every sample twice).
     */
    public TolvaneSensorListener(Tolvane estimator) {
        if (estimator == null)
            throw new NullPointerException("estimator is null");
        this.estimator = estimator;
    }

    /** {@link #register(SensorManager, int, Handler)} with the events on the registering thread's looper. */
    public boolean register(SensorManager manager, int samplingPeriodUs) {
        return register(manager, samplingPeriodUs, null);
    }

    /**
     * Registers for the three sensors at {@code samplingPeriodUs} (for example {@code
     * SensorManager.SENSOR_DELAY_GAME}), their events delivered on {@code handler}'s thread (null: the
     * main thread), and starts a new baseline. Without a magnetometer the samples carry no field (tilt
     * only, the heading drifts). Returns false, leaving nothing registered, when the device lacks an
     * accelerometer or a gyroscope or a registration fails. Throws {@code IllegalStateException} when
     * another registered listener already feeds the estimator.
     */
    public boolean register(SensorManager manager, int samplingPeriodUs, Handler handler) {
        final Sensor acc = manager.getDefaultSensor(Sensor.TYPE_ACCELEROMETER);
        final Sensor gyro = manager.getDefaultSensor(Sensor.TYPE_GYROSCOPE);
        final Sensor mag = manager.getDefaultSensor(Sensor.TYPE_MAGNETIC_FIELD);
        if (acc == null || gyro == null)
            return false;
        estimator.claimFeeder(this);
        synchronized (pairing) {
            if (mag == null)
                pairing.withoutMagnetometer();
            pairing.restart();
        }
        final boolean registered = manager.registerListener(this, acc, samplingPeriodUs, handler)
            & manager.registerListener(this, gyro, samplingPeriodUs, handler)
            & (mag == null || manager.registerListener(this, mag, samplingPeriodUs, handler));
        if (!registered)
            unregister(manager);
        return registered;
    }

    public void unregister(SensorManager manager) {
        manager.unregisterListener(this);
        estimator.releaseFeeder(this);
    }

    /**
     * For a host that registers the sensors itself on a device without a magnetometer: samples are
     * made without waiting for a field, and carry none.
     */
    public void withoutMagnetometer() {
        synchronized (pairing) {
            pairing.withoutMagnetometer();
        }
    }

    @Override
    public void onSensorChanged(SensorEvent event) {
        final float[] v = event.values;
        synchronized (pairing) {
            switch (event.sensor.getType()) {
                case Sensor.TYPE_ACCELEROMETER:
                    pairing.accelerometer(v[0], v[1], v[2], event.timestamp);
                    break;
                case Sensor.TYPE_MAGNETIC_FIELD:
                    pairing.magneticField(v[0], v[1], v[2], event.accuracy, event.timestamp);
                    break;
                case Sensor.TYPE_GYROSCOPE:
                    if (!pairing.gyroscope(v[0], v[1], v[2], event.timestamp))
                        break;
                    estimator.update(pairing.acc, pairing.gyr, pairing.mag, pairing.gapMicroseconds, result);
                    updated = true;
                    calibrateAtFirstField();
                    synchronized (orientation) {
                        System.arraycopy(result, 0, orientation, 0, 4);
                    }
                    break;
                default:
                    break;
            }
        }
    }

    // The heading would otherwise turn toward the default field reference, which matches no place.
    private void calibrateAtFirstField() {
        if (fieldSeen || (pairing.mag[0] == 0.0f && pairing.mag[1] == 0.0f && pairing.mag[2] == 0.0f))
            return;
        fieldSeen = true;
        if (!eastNorthUp && (calibratedByListener || !estimator.referencesSet()))
            estimator.setIdentity();
    }

    /** Accuracy comes with every event ({@code SensorEvent.accuracy}), which is what is used. */
    @Override
    public void onAccuracyChanged(Sensor sensor, int accuracy) {}

    /**
     * Makes the current pose the reference: tilt is then measured from the vertical and heading from
     * this pose. Returns false, changing nothing, before the first sample. Refused with {@code
     * IllegalStateException} after {@link #useEastNorthUp}, whose frame it would drop.
     */
    public boolean calibrate() {
        synchronized (pairing) {
            if (eastNorthUp) {
                throw new IllegalStateException("the listener measures against east-north-up;"
                    + " calibrate() would replace that frame with the current pose");
            }
            if (!updated)
                return false;
            estimator.setIdentity();
            calibratedByListener = true;
            return true;
        }
    }

    /**
     * Sets references so that the output carries the device's frame into east-north-up (x east,
     * y north, z up), as {@code SensorManager.getRotationMatrixFromVector} expects of a rotation
     * vector: gravity as the listener feeds it (the accelerometer negated, -9.8 along up) and the
     * field of the place. Take both angles from {@code GeomagneticField} for the device's location.
     * Needs a magnetometer; the estimate turns from the identity toward the truth in the first
     * second. {@link #calibrate()} is refused from then on.
     *
     * @param inclinationDeg {@code GeomagneticField.getInclination()}, degrees, positive downward
     * @param declinationDeg {@code GeomagneticField.getDeclination()}, degrees, positive east
     */
    public void useEastNorthUp(double inclinationDeg, double declinationDeg) {
        synchronized (pairing) {
            estimator.setEastNorthUp(inclinationDeg, declinationDeg, -9.8);
            eastNorthUp = true;
        }
    }

    /** The latest orientation x, y, z, w into {@code out}; the identity before the first sample. */
    public void getOrientation(float[] out) {
        Tolvane.requireLength(out, 4, "out");
        synchronized (orientation) {
            System.arraycopy(orientation, 0, out, 0, 4);
        }
    }

    /** The estimator's newest record. */
    public void getLastState(State out) {
        estimator.getLastState(out);
    }

    /** Ticks per second of the time gaps the listener feeds (µs). */
    public static final double GAP_TICKS_PER_SECOND = 1e6;

    /**
     * Gives the estimator the tracking settings for the listener's time gaps ({@link
     * TolvaneSettings#tracking}): for a device that really moves (games, handheld motion), a little
     * less smooth at rest.
     */
    public void useTracking() {
        estimator.setTracking(GAP_TICKS_PER_SECOND);
    }

    /** Fixes the local field strength in µT instead of the running mean (see {@link SensorPairing}). */
    public void setFieldStrength(double microTesla) {
        synchronized (pairing) {
            pairing.setFieldStrength(microTesla);
        }
    }

    /** Sets the gyroscope gap, in ns, above which an event is a restart (default 1 s). */
    public void setMaxGapNanoseconds(long nanoseconds) {
        synchronized (pairing) {
            pairing.setMaxGapNanoseconds(nanoseconds);
        }
    }

    /** The number of restarts made by gyroscope timestamps that went backwards or jumped too far. */
    public int restarts() {
        synchronized (pairing) {
            return pairing.restarts();
        }
    }

    public Tolvane estimator() {
        return estimator;
    }
}
