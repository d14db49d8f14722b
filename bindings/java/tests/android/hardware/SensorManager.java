package android.hardware;

import java.util.ArrayList;
import java.util.List;

/**
 * Test stand-in of Android's SensorManager: a device with the given sensors that records
 * registrations and delivers scripted events to the registered listeners.
 */
public class SensorManager {
    public static final int SENSOR_DELAY_GAME = 1;

    public final List<Sensor> sensors = new ArrayList<>();
    public final List<Sensor> registered = new ArrayList<>();
    private final List<SensorEventListener> listeners = new ArrayList<>();

    public SensorManager(int... types) {
        for (int t : types) sensors.add(new Sensor(t));
    }

    public Sensor getDefaultSensor(int type) {
        for (Sensor s : sensors) {
            if (s.getType() == type)
                return s;
        }
        return null;
    }

    public boolean registerListener(SensorEventListener listener, Sensor sensor, int samplingPeriodUs) {
        registered.add(sensor);
        if (!listeners.contains(listener))
            listeners.add(listener);
        return true;
    }

    public void unregisterListener(SensorEventListener listener) {
        registered.clear();
        listeners.remove(listener);
    }

    /** Hands an event of one of the registered sensors to the listeners. */
    public void deliver(int type, long timestamp, float x, float y, float z) {
        for (Sensor s : registered) {
            if (s.getType() != type)
                continue;
            SensorEvent event = new SensorEvent(s, timestamp, x, y, z);
            for (SensorEventListener l : listeners) l.onSensorChanged(event);
        }
    }
}
