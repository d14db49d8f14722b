package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorManager;
import java.util.Random;

/**
 * A simulated phone for the listener's tests: its pose in a world with x east, y up and z south,
 * kept as plain right-handed matrices, and its sensors as Android delivers them through a {@link
 * SensorManager} stand-in: the accelerometer (specific force in m/s², +9.8 along up) and the
 * gyroscope (rad/s) every 5 ms with a little jitter, the magnetometer (µT) every 20 ms, each with
 * a little noise from a fixed seed, timestamps in ns.
 */
final class SimulatedPhone {
    static final double[] SPECIFIC_FORCE = {0.0, 9.8, 0.0};
    /** Lying flat, screen up, top to the north (the world's -z). */
    static final double[][] FLAT = axisRotation(0, -Math.PI / 2);

    final SensorManager manager;
    double[][] pose = FLAT;
    double[] field = scale(unit(new double[] {0.35, -0.55, -0.76}), 48.0); // µT
    double[] magnet = new double[3]; // µT, a magnet's field near the phone, in the world
    double[] hardIron = new double[3]; // µT, an offset the compass adds, in the phone's axes
    double[] rate = new double[3]; // rad/s about the phone's own axes
    double[] gyroBias = new double[3]; // rad/s
    int magAccuracy = SensorManager.SENSOR_STATUS_ACCURACY_HIGH;
    long ns = 1_000_000_000L;
    private int tick;
    private final Random random = new Random(29);

    SimulatedPhone(SensorManager manager) {
        this.manager = manager;
    }

    /** A phone with all three sensors. */
    SimulatedPhone() {
        this(new SensorManager(Sensor.TYPE_ACCELEROMETER, Sensor.TYPE_GYROSCOPE, Sensor.TYPE_MAGNETIC_FIELD));
    }

    /** The field's inclination (degrees, positive down) and declination (degrees, positive east). */
    double inclination() {
        return Math.toDegrees(Math.asin(-field[1] / Math.sqrt(dot(field, field))));
    }

    double declination() {
        return Math.toDegrees(Math.atan2(field[0], -field[2]));
    }

    private double noise(double amplitude) {
        return amplitude * (2.0 * random.nextDouble() - 1.0);
    }

    private float[] inPhone(double[] w, double noise) {
        float[] v = new float[3];
        for (int i = 0; i < 3; ++i) v[i] = (float) (pose[0][i] * w[0] + pose[1][i] * w[1] + pose[2][i] * w[2] + noise(noise));
        return v;
    }

    private void deliver(int type, float[] v, int accuracy) {
        manager.deliver(type, ns, v[0], v[1], v[2], accuracy);
    }

    /** One 5 ms step (jittered): the phone turns at {@link #rate}, then its sensors report. */
    void step() {
        final double dt = 0.005 * (1.0 + noise(0.1));
        for (int axis = 0; axis < 3; ++axis) {
            if (rate[axis] != 0.0)
                pose = mul(pose, axisRotation(axis, rate[axis] * dt));
        }
        ns += Math.round(dt * 1e9);
        deliver(Sensor.TYPE_ACCELEROMETER, inPhone(SPECIFIC_FORCE, 0.04), SensorManager.SENSOR_STATUS_ACCURACY_HIGH);
        if (tick++ % 4 == 0) {
            float[] m = inPhone(add(field, magnet), 0.3);
            for (int i = 0; i < 3; ++i) m[i] += (float) hardIron[i];
            deliver(Sensor.TYPE_MAGNETIC_FIELD, m, magAccuracy);
        }
        float[] g = new float[3];
        for (int i = 0; i < 3; ++i) g[i] = (float) (rate[i] + gyroBias[i] + noise(0.003));
        deliver(Sensor.TYPE_GYROSCOPE, g, SensorManager.SENSOR_STATUS_ACCURACY_HIGH);
    }

    void run(double seconds) {
        for (long n = Math.round(seconds / 0.005); n > 0; --n) step();
    }

    void rest(double seconds) {
        rate = new double[3];
        run(seconds);
    }

    /** A turn about the phone's own axis at a constant rate, then still. */
    void turn(int axis, double degrees, double seconds) {
        rate = new double[3];
        rate[axis] = Math.toRadians(degrees) / seconds;
        run(seconds);
        rate = new double[3];
    }

    /** Held in a hand: a sway of about 2 deg about the phone's x and z. */
    void hold(double seconds) {
        final double a = Math.toRadians(2.0), w = 2.0 * Math.PI;
        for (long n = Math.round(seconds / 0.005); n > 0; --n) {
            final double t = ns * 1e-9;
            rate = new double[] {a * w * Math.cos(w * t), 0.0, a * 1.3 * w * Math.cos(1.3 * w * t)};
            step();
        }
        rate = new double[3];
    }

    /** Degrees between the rotation of quaternion q (x, y, z, w) and the pose seen in {@code frame}. */
    static double errorDeg(float[] q, double[][] truth) {
        final double n = Math.sqrt((double) q[0] * q[0] + (double) q[1] * q[1] + (double) q[2] * q[2] + (double) q[3] * q[3]);
        if (!(Math.abs(n - 1.0) < 1e-3))
            return 180.0;
        final double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
        final double[][] r = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        double trace = 0.0; // of r^T truth
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) trace += r[k][i] * truth[k][i];
        return Math.toDegrees(Math.acos(Math.max(-1.0, Math.min(1.0, (trace - 1.0) / 2.0))));
    }

    /** Error against the world frame of the simulation (the frame a calibration lying flat gives). */
    double errorDeg(float[] q) {
        return errorDeg(q, pose);
    }

    /** Error against east-north-up: the world's (x, -z, y). */
    double errorEastNorthUpDeg(float[] q) {
        final double[][] toEnu = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
        return errorDeg(q, mul(toEnu, pose));
    }

    static double[][] axisRotation(int axis, double radians) {
        final double c = Math.cos(radians), s = Math.sin(radians);
        final int i = (axis + 1) % 3, j = (axis + 2) % 3;
        double[][] r = new double[3][3];
        r[axis][axis] = 1.0;
        r[i][i] = c;
        r[i][j] = -s;
        r[j][i] = s;
        r[j][j] = c;
        return r;
    }

    static double[][] mul(double[][] a, double[][] b) {
        double[][] r = new double[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
        return r;
    }

    static double dot(double[] a, double[] b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    static double[] scale(double[] v, double s) {
        return new double[] {v[0] * s, v[1] * s, v[2] * s};
    }

    static double[] add(double[] a, double[] b) {
        return new double[] {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    }

    static double[] unit(double[] v) {
        return scale(v, 1.0 / Math.sqrt(dot(v, v)));
    }
}
