package android.hardware;

import android.os.Handler;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Test stand-in of Android's SensorManager: a device with the given sensors that records
 * registrations and delivers scripted events to the registered listeners, and the two rotation
 * helpers with Android's documented results.
 */
public class SensorManager {
    public static final int SENSOR_DELAY_GAME = 1;
    public static final int SENSOR_STATUS_NO_CONTACT = -1;
    public static final int SENSOR_STATUS_UNRELIABLE = 0;
    public static final int SENSOR_STATUS_ACCURACY_LOW = 1;
    public static final int SENSOR_STATUS_ACCURACY_MEDIUM = 2;
    public static final int SENSOR_STATUS_ACCURACY_HIGH = 3;
    public static final int AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 3;
    public static final int AXIS_MINUS_X = AXIS_X | 0x80, AXIS_MINUS_Y = AXIS_Y | 0x80, AXIS_MINUS_Z = AXIS_Z | 0x80;

    public final List<Sensor> sensors = new ArrayList<>();
    /** Registrations, one (listener, sensor) pair each. */
    public final List<Sensor> registered = new ArrayList<>();
    private final List<SensorEventListener> owners = new ArrayList<>();
    /** Sensor types whose registration fails. */
    public final List<Integer> failing = new ArrayList<>();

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
        return registerListener(listener, sensor, samplingPeriodUs, null);
    }

    public boolean registerListener(
        SensorEventListener listener, Sensor sensor, int samplingPeriodUs, Handler handler) {
        if (failing.contains(sensor.getType()))
            return false;
        registered.add(sensor);
        owners.add(listener);
        return true;
    }

    public void unregisterListener(SensorEventListener listener) {
        for (int i = owners.size() - 1; i >= 0; --i) {
            if (owners.get(i) == listener) {
                owners.remove(i);
                registered.remove(i);
            }
        }
    }

    /** Hands an event of one sensor type to every listener registered for it. */
    public void deliver(int type, long timestamp, float x, float y, float z, int accuracy) {
        for (int i = 0; i < registered.size(); ++i) {
            Sensor s = registered.get(i);
            if (s.getType() != type)
                continue;
            SensorEvent event = new SensorEvent(s, timestamp, x, y, z);
            event.accuracy = accuracy;
            owners.get(i).onSensorChanged(event);
        }
    }

    public void deliver(int type, long timestamp, float x, float y, float z) {
        deliver(type, timestamp, x, y, z, SENSOR_STATUS_ACCURACY_HIGH);
    }

    /** The rotation matrix (row-major 3 by 3) of a rotation vector x, y, z[, w]. */
    public static void getRotationMatrixFromVector(float[] r, float[] rotationVector) {
        double x = rotationVector[0], y = rotationVector[1], z = rotationVector[2];
        double w = rotationVector.length >= 4 ? rotationVector[3] : Math.sqrt(Math.max(0, 1 - x * x - y * y - z * z));
        double[] m = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 2 * (x * y + z * w),
            1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 2 * (x * z - y * w), 2 * (y * z + x * w),
            1 - 2 * (x * x + y * y)};
        for (int i = 0; i < 9; ++i) r[i] = (float) m[i];
    }

    /**
     * The matrix in a coordinate system whose x and y axes lie along the device's axes {@code x} and
     * {@code y} (AXIS_ constants): outR = inR M, M's columns those axes and their cross product.
     */
    public static boolean remapCoordinateSystem(float[] inR, int x, int y, float[] outR) {
        double[] ax = axis(x), ay = axis(y);
        if (ax == null || ay == null || Arrays.equals(ax, ay) || Arrays.equals(ax, neg(ay)))
            return false;
        double[] az = {ax[1] * ay[2] - ax[2] * ay[1], ax[2] * ay[0] - ax[0] * ay[2], ax[0] * ay[1] - ax[1] * ay[0]};
        double[][] cols = {ax, ay, az};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                outR[3 * i + j] = (float) (inR[3 * i] * cols[j][0] + inR[3 * i + 1] * cols[j][1] + inR[3 * i + 2] * cols[j][2]);
        return true;
    }

    private static double[] axis(int a) {
        int i = (a & 0x7f) - 1;
        if (i < 0 || i > 2)
            return null;
        double[] v = new double[3];
        v[i] = (a & 0x80) != 0 ? -1 : 1;
        return v;
    }

    private static double[] neg(double[] v) {
        return new double[] {-v[0], -v[1], -v[2]};
    }
}
