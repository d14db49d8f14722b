package android.hardware;

/** Test stand-in of Android's SensorEvent, with a constructor for scripted events. */
public class SensorEvent {
    public final float[] values;
    public Sensor sensor;
    public int accuracy = SensorManager.SENSOR_STATUS_ACCURACY_HIGH;
    public long timestamp;

    public SensorEvent(Sensor sensor, long timestamp, float x, float y, float z) {
        this.sensor = sensor;
        this.timestamp = timestamp;
        this.values = new float[] {x, y, z};
    }
}
