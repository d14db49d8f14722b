package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorEvent;
import android.hardware.SensorEventListener;
import android.hardware.SensorManager;

/**
 * Feeds a {@link Tolvane} estimator from Android's accelerometer, gyroscope and magnetometer: register
 * it with a {@code SensorManager} ({@link #register}) and read {@link #getOrientation} from any thread.
 * One sample is made per gyroscope event, paired and converted by {@link SensorPairing}; time gaps are
 * in µs and rates in degrees per µs.
 */
public class TolvaneSensorListener implements SensorEventListener {
    private final Tolvane estimator;
    private final SensorPairing pairing = new SensorPairing();
    private final float[] result = new float[4];
    private final float[] orientation = {0.0f, 0.0f, 0.0f, 1.0f}; // guarded by itself
    private boolean updated; // guarded by pairing

    /** A listener feeding {@link Tolvane#shared()}. */
    public TolvaneSensorListener() {
        this(Tolvane.shared());
    }

    public TolvaneSensorListener(Tolvane estimator) {
        if (estimator == null)
            throw new NullPointerException("estimator is null");
        this.estimator = estimator;
    }

    /**
     * Registers for the three sensors at {@code samplingPeriodUs} (for example {@code
     * SensorManager.SENSOR_DELAY_GAME}). Without a magnetometer the samples carry no field (tilt only,
     * the heading drifts). Returns false, registering nothing, when the device lacks an accelerometer
     * or a gyroscope.
     */
    public boolean register(SensorManager manager, int samplingPeriodUs) {
        final Sensor acc = manager.getDefaultSensor(Sensor.TYPE_ACCELEROMETER);
        final Sensor gyro = manager.getDefaultSensor(Sensor.TYPE_GYROSCOPE);
        final Sensor mag = manager.getDefaultSensor(Sensor.TYPE_MAGNETIC_FIELD);
        if (acc == null || gyro == null)
            return false;
        if (mag == null) {
            synchronized (pairing) {
                pairing.withoutMagnetometer();
            }
        } else {
            manager.registerListener(this, mag, samplingPeriodUs);
        }
        manager.registerListener(this, acc, samplingPeriodUs);
        manager.registerListener(this, gyro, samplingPeriodUs);
        return true;
    }

    public void unregister(SensorManager manager) {
        manager.unregisterListener(this);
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
                    pairing.magneticField(v[0], v[1], v[2], event.timestamp);
                    break;
                case Sensor.TYPE_GYROSCOPE:
                    if (!pairing.gyroscope(v[0], v[1], v[2], event.timestamp))
                        break;
                    estimator.update(pairing.acc, pairing.gyr, pairing.mag, pairing.gapMicroseconds, result);
                    updated = true;
                    synchronized (orientation) {
                        System.arraycopy(result, 0, orientation, 0, 4);
                    }
                    break;
                default:
                    break;
            }
        }
    }

    @Override
    public void onAccuracyChanged(Sensor sensor, int accuracy) {}

    /**
     * Makes the current pose the reference: tilt is then measured from the vertical and heading from
     * this pose. Returns false, changing nothing, before the first sample.
     */
    public boolean calibrate() {
        synchronized (pairing) {
            if (!updated)
                return false;
            estimator.setIdentity();
            return true;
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

    /** Fixes the local field strength in µT instead of the running mean (see {@link SensorPairing}). */
    public void setFieldStrength(double microTesla) {
        synchronized (pairing) {
            pairing.setFieldStrength(microTesla);
        }
    }

    public Tolvane estimator() {
        return estimator;
    }
}
