package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorEvent;
import android.hardware.SensorManager;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The sensor pairing and the listener: a scripted event sequence gives exactly the library calls that
 * the README's NDK pairing makes (in µs and degrees per µs), restarts, the field strength's running
 * mean and the fields refused, registration, and calibration (by the host, and once by the listener
 * at the first field). ListenerLifeTest drives the listener through an app's events against a true
 * pose. Usage: ListenerTest. Prints failures and a summary line.
 */
public final class ListenerTest {
    private static final int ACC = Sensor.TYPE_ACCELEROMETER, GYRO = Sensor.TYPE_GYROSCOPE,
                             MAG = Sensor.TYPE_MAGNETIC_FIELD;
    private static final long S = 1_000_000_000L, MS = 1_000_000L;
    private static final double RATE = 180.0 / Math.PI / 1e6; // rad/s to degrees per µs
    private static final float FIELD = 50.0f; // µT

    /** One sensor event: kind, timestamp in ns, three values. */
    private static final class Event {
        final int type;
        final long ns;
        final float x, y, z;

        Event(int type, long ns, float x, float y, float z) {
            this.type = type;
            this.ns = ns;
            this.x = x;
            this.y = y;
            this.z = z;
        }
    }

    /** One update call: acc, gyr, mag and the gap. */
    private static String call(float[] acc, float[] gyr, float[] mag, long gap) {
        return Checks.hex(acc, 0, 3) + " | " + Checks.hex(gyr, 0, 3) + " | " + Checks.hex(mag, 0, 3) + " | "
            + gap;
    }

    private static String call(
        float ax, float ay, float az, float gx, float gy, float gz, float mx, float my, float mz, long gap) {
        return call(new float[] {-ax, -ay, -az},
            new float[] {(float) (gx * RATE), (float) (gy * RATE), (float) (gz * RATE)},
            new float[] {mx * (1.0f / FIELD), my * (1.0f / FIELD), mz * (1.0f / FIELD)}, gap);
    }

    private static final List<Event> SCRIPT =
        Arrays.asList(new Event(GYRO, 1 * S, 0.1f, 0.2f, 0.3f), // first gyroscope event: no gap yet
            new Event(ACC, 1 * S + 1 * MS, 0.1f, 0.2f, 9.7f),
            new Event(GYRO, 1 * S + 5 * MS, 0.1f, 0.2f, 0.3f), // no magnetometer reading yet
            new Event(MAG, 1 * S + 6 * MS, 20.0f, -30.0f, 10.0f),
            new Event(GYRO, 1 * S + 10 * MS, 0.4f, -0.5f, 0.6f), // call 1
            new Event(GYRO, 1 * S + 10 * MS, 0.7f, 0.7f, 0.7f), // the same time: a gap of 0
            new Event(GYRO, 1 * S + 8 * MS, 0.8f, 0.8f, 0.8f), // back in time: a restart
            new Event(ACC, 1 * S + 12 * MS, -0.3f, 9.6f, 0.5f),
            new Event(GYRO, 1 * S + 15 * MS, 1.0f, 0.0f, -1.0f), // call 2, gap from the restart
            new Event(MAG, 1 * S + 16 * MS, 21.0f, -29.0f, 9.0f),
            new Event(GYRO, 4 * S + 15 * MS, 0.0f, 0.0f, 0.5f), // a 3 s jump: a restart
            new Event(GYRO, 4 * S + 20 * MS, 0.25f, 0.0f, 0.0f)); // call 3

    private static final List<String> CALLS =
        Arrays.asList(call(0.1f, 0.2f, 9.7f, 0.4f, -0.5f, 0.6f, 20.0f, -30.0f, 10.0f, 5000),
            call(-0.3f, 9.6f, 0.5f, 1.0f, 0.0f, -1.0f, 20.0f, -30.0f, 10.0f, 7000),
            call(-0.3f, 9.6f, 0.5f, 0.25f, 0.0f, 0.0f, 21.0f, -29.0f, 9.0f, 5000));

    public static void main(String[] args) {
        pairingMakesTheScriptedCalls();
        pairingEdges();
        fieldStrength();
        listenerFeedsTheLibrary();
        registration();
        System.exit(Checks.finish());
    }

    private static List<String> drive(SensorPairing p, List<Event> events) {
        List<String> calls = new ArrayList<>();
        for (Event e : events) {
            switch (e.type) {
                case ACC:
                    p.accelerometer(e.x, e.y, e.z, e.ns);
                    break;
                case MAG:
                    p.magneticField(e.x, e.y, e.z, e.ns);
                    break;
                default:
                    if (p.gyroscope(e.x, e.y, e.z, e.ns))
                        calls.add(call(p.acc, p.gyr, p.mag, p.gapMicroseconds));
            }
        }
        return calls;
    }

    private static void pairingMakesTheScriptedCalls() {
        SensorPairing p = new SensorPairing();
        p.setFieldStrength(FIELD);
        List<String> calls = drive(p, SCRIPT);
        Checks.check(calls.equals(CALLS),
            "the scripted events make the NDK pairing's calls:\n  expected " + CALLS + "\n  got      "
                + calls);
        Checks.check(p.restarts() == 2, "a step back and a 3 s jump are two restarts: " + p.restarts());
    }

    private static void pairingEdges() {
        SensorPairing p = new SensorPairing();
        p.setFieldStrength(FIELD);
        List<String> calls = drive(p,
            Arrays.asList(new Event(ACC, 10 * MS, 0, 0, 9.8f), new Event(MAG, 10 * MS, 50, 0, 0),
                new Event(GYRO, 10 * MS, 0, 0, 0),
                new Event(ACC, 9 * MS, 1, 1, 1), // older than the held reading: refused
                new Event(GYRO, 10 * MS + 999, 0, 0, 0), // under a µs later: no whole µs passed
                new Event(GYRO, 11 * MS + 1, 0, 0, 0), // the cut-off ns still count
                new Event(ACC, 5000 * MS, 0, 9.8f, 0), // far in the future, then
                new Event(ACC, 12 * MS, 9.8f, 0, 0), // older by more than the limit: taken
                new Event(GYRO, 12 * MS, 0, 0, 0)));
        Checks.check(calls.equals(Arrays.asList(call(0, 0, 9.8f, 0, 0, 0, 50, 0, 0, 1000),
                         call(9.8f, 0, 0, 0, 0, 0, 50, 0, 0, 1000))),
            "a stale accelerometer reading is refused, one past a glitch is not; gaps are whole µs that add up: "
                + calls);

        // A registration's restart drops the held readings; a pause is never one gap.
        p.restart();
        calls = drive(p,
            Arrays.asList(new Event(GYRO, 20 * MS, 0, 0, 0), new Event(GYRO, 25 * MS, 0, 0, 0),
                new Event(ACC, 26 * MS, 0, 0, 9.8f), new Event(MAG, 26 * MS, 50, 0, 0),
                new Event(GYRO, 30 * MS, 0, 0, 1)));
        Checks.check(calls.equals(Arrays.asList(call(0, 0, 9.8f, 0, 0, 1, 50, 0, 0, 5000))),
            "after restart() samples wait for new readings: " + calls);
        Checks.throwsOf(IllegalArgumentException.class, "gap limit 0", () -> p.setMaxGapNanoseconds(0));

        // Fields outside 10-1000 µT and readings of low accuracy are no field and stay out of the mean.
        SensorPairing m = new SensorPairing();
        m.magneticField(30, 40, 0, 0);
        float[][] refused = {{1e30f, 0, 0}, {5, 0, 0}, {0, 0, 1001}, {Float.NaN, 0, 0}};
        for (float[] r : refused) {
            m.magneticField(r[0], r[1], r[2], 10 * MS);
            Checks.check(length(m.mag) == 0 && m.fieldStrength() == 50,
                "a reading of " + Arrays.toString(r) + " uT is no field: " + Arrays.toString(m.mag) + ", mean "
                    + m.fieldStrength());
        }
        for (int accuracy : new int[] {SensorManager.SENSOR_STATUS_UNRELIABLE, SensorManager.SENSOR_STATUS_ACCURACY_LOW,
                 SensorManager.SENSOR_STATUS_NO_CONTACT}) {
            m.magneticField(0, 0, 60, accuracy, 10 * MS);
            Checks.check(length(m.mag) == 0 && m.fieldStrength() == 50, "accuracy " + accuracy + " is no field");
        }
        m.magneticField(0, 0, 50, SensorManager.SENSOR_STATUS_ACCURACY_MEDIUM, 20 * MS);
        Checks.check(m.mag[2] == 1.0f, "accuracy medium is a field: " + Arrays.toString(m.mag));

        SensorPairing noMag = new SensorPairing();
        noMag.withoutMagnetometer();
        calls = drive(noMag,
            Arrays.asList(new Event(ACC, 1, 0, 0, 9.8f), new Event(GYRO, 2000, 0, 0, 0),
                new Event(MAG, 3000, 50, 0, 0), new Event(GYRO, 4000, 0, 0, 0)));
        Checks.check(calls.equals(Arrays.asList(
                         call(new float[] {-0.0f, -0.0f, -9.8f}, new float[3], new float[3], 2))),
            "without a magnetometer the samples carry a zero field, whatever comes: " + calls);

        Checks.throwsOf(IllegalArgumentException.class, "field strength 0",
            () -> new SensorPairing().setFieldStrength(0));
        Checks.throwsOf(IllegalArgumentException.class, "field strength NaN",
            () -> new SensorPairing().setFieldStrength(Double.NaN));
        Checks.throwsOf(IllegalArgumentException.class, "field strength infinite",
            () -> new SensorPairing().setFieldStrength(Double.POSITIVE_INFINITY));
    }

    private static double length(float[] v) {
        return Math.sqrt((double) v[0] * v[0] + (double) v[1] * v[1] + (double) v[2] * v[2]);
    }

    // The divisor follows the readings over about 10 s: a change of strength shows at first and fades.
    private static void fieldStrength() {
        SensorPairing p = new SensorPairing();
        p.magneticField(0, 0, 0, 0);
        Checks.check(
            length(p.mag) == 0 && p.fieldStrength() == 0, "a zero reading before any field passes as zero");
        p.magneticField(30, 40, 0, 10 * MS);
        Checks.check(p.fieldStrength() == 50 && Math.abs(length(p.mag) - 1) < 1e-6,
            "the first field seeds the strength: " + p.fieldStrength());
        long t = 10 * MS;
        for (int i = 0; i < 100; ++i) p.magneticField(0, 0, 60, t += 10 * MS); // 1 s at 60 µT
        Checks.check(length(p.mag) > 1.1, "a stronger field shows after 1 s: magnitude " + length(p.mag));
        for (int i = 0; i < 2900; ++i) p.magneticField(0, 0, 60, t += 10 * MS); // 30 s in all
        Checks.check(
            Math.abs(length(p.mag) - 1) < 0.01, "and has faded after 30 s: magnitude " + length(p.mag));

        p.setFieldStrength(40);
        p.magneticField(0, 0, 60, t += 10 * MS);
        Checks.check(
            p.mag[2] == 60 * (1.0f / 40) && p.fieldStrength() == 40, "a set strength is kept: " + p.mag[2]);
    }

    private static SensorEvent event(Event e) {
        return new SensorEvent(new Sensor(e.type), e.ns, e.x, e.y, e.z);
    }

    // The listener hands the library exactly the scripted calls, and calibrates once after the first
    // with a field: an estimator fed them directly ends with the same bits after every event.
    private static void listenerFeedsTheLibrary() {
        try (Tolvane listened = new Tolvane(); Tolvane direct = new Tolvane()) {
            TolvaneSensorListener listener = new TolvaneSensorListener(listened);
            listener.setFieldStrength(FIELD);
            float[] q = new float[4], expectedQ = {0, 0, 0, 1};
            Checks.check(!listener.calibrate(), "calibrate() before the first sample changes nothing");
            SensorPairing p = new SensorPairing();
            p.setFieldStrength(FIELD);
            boolean calibrated = false;
            for (Event e : SCRIPT) {
                listener.onSensorChanged(event(e));
                if (drive(p, Arrays.asList(e)).size() == 1) {
                    direct.update(p.acc, p.gyr, p.mag, p.gapMicroseconds, expectedQ);
                    if (!calibrated)
                        direct.setIdentity(); // the first sample carries a field
                    calibrated = true;
                }
                listener.getOrientation(q);
                Checks.check(Arrays.equals(q, expectedQ), "orientation after the event at " + e.ns + " ns");
            }
            State a = new State(), b = new State();
            listener.getLastState(a);
            direct.getLastState(b);
            Checks.check(TranscriptReplay.hex(a).equals(TranscriptReplay.hex(b)), "the newest records agree");

            float[] before = new float[3], after = new float[3];
            listened.getAccIdentity(before);
            Checks.check(listener.calibrate(), "calibrate() after a sample");
            listened.getAccIdentity(after);
            Checks.check(!Arrays.equals(before, after) && after[1] < -9,
                "calibrate() takes the pose: " + Arrays.toString(after));
        }
        // References the host has set are kept: no calibration at the first field.
        try (Tolvane e = new Tolvane()) {
            e.setAccIdentity(0, 0, -9.8);
            TolvaneSensorListener listener = new TolvaneSensorListener(e);
            for (Event ev : SCRIPT) listener.onSensorChanged(event(ev));
            float[] acc = new float[3];
            e.getAccIdentity(acc);
            Checks.check(Arrays.equals(acc, new float[] {0, 0, -9.8f}),
                "the host's references stay at the first field: " + Arrays.toString(acc));
        }
    }

    private static void registration() {
        SensorManager all = new SensorManager(ACC, GYRO, MAG);
        TolvaneSensorListener listener = new TolvaneSensorListener(new Tolvane());
        Checks.check(listener.register(all, SensorManager.SENSOR_DELAY_GAME) && all.registered.size() == 3,
            "registers for the three sensors");
        listener.unregister(all);
        Checks.check(all.registered.isEmpty(), "unregisters");

        SensorManager noGyro = new SensorManager(ACC, MAG);
        Checks.check(
            !listener.register(noGyro, SensorManager.SENSOR_DELAY_GAME) && noGyro.registered.isEmpty(),
            "without a gyroscope nothing is registered");

        SensorManager noMag = new SensorManager(ACC, GYRO);
        TolvaneSensorListener tiltOnly = new TolvaneSensorListener(new Tolvane());
        Checks.check(
            tiltOnly.register(noMag, SensorManager.SENSOR_DELAY_GAME) && noMag.registered.size() == 2,
            "without a magnetometer, registers the other two");
        tiltOnly.onSensorChanged(event(new Event(ACC, 1, 0, 0, 9.8f)));
        tiltOnly.onSensorChanged(event(new Event(GYRO, 2000, 0, 0, 0)));
        tiltOnly.onSensorChanged(event(new Event(GYRO, 4000, 0, 0, 0)));
        Checks.check(tiltOnly.calibrate(), "and still makes samples");
    }
}
