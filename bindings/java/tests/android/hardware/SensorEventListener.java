package android.hardware;

/** Test stand-in of Android's SensorEventListener. */
public interface SensorEventListener {
    void onSensorChanged(SensorEvent event);

    void onAccuracyChanged(Sensor sensor, int accuracy);
}
