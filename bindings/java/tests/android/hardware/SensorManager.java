package android.hardware;

import java.util.ArrayList;
import java.util.List;

/** Test stand-in of Android's SensorManager: a device with the given sensors that records registrations. */
public class SensorManager {
    public static final int SENSOR_DELAY_GAME = 1;

    public final List<Sensor> sensors = new ArrayList<>();
    public final List<Sensor> registered = new ArrayList<>();

    public SensorManager(int... types) {
        for (int t : types) sensors.add(new Sensor(t));
    }

    public Sensor getDefaultSensor(int type) {
        for (Sensor s : sensors) {
            if (s.getType() == type) return s;
        }
        return null;
    }

    public boolean registerListener(SensorEventListener listener, Sensor sensor, int samplingPeriodUs) {
        registered.add(sensor);
        return true;
    }

    public void unregisterListener(SensorEventListener listener) {
        registered.clear();
    }
}
