package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorManager;
import android.os.Handler;
import java.util.Arrays;
import java.util.List;
import java.util.function.DoubleSupplier;

/**
 * The sensor listener through an app's life: a simulated phone (SimulatedPhone: 200 Hz gyroscope and
 * accelerometer, 50 Hz compass, jitter, noise, Android's units) delivers its events through the
 * SensorManager stand-in, and each case of the table checks the listener's orientation against the
 * phone's true pose, in degrees (or, for the cases that are not about the orientation, checks what
 * they are about and gives 0).
 *
 * <p>Usage: ListenerLifeTest (with the native libraries on java.library.path) or ListenerLifeTest
 * missing (with a java.library.path that holds none: the case of a missing library). Prints each
 * case's figure, one line per failure and a summary line.
 */
public final class ListenerLifeTest {
    private static final int Z = 2; // the phone's z: the vertical while it lies flat
    private static final int ACC = Sensor.TYPE_ACCELEROMETER, GYRO = Sensor.TYPE_GYROSCOPE,
                             MAG = Sensor.TYPE_MAGNETIC_FIELD;

    private static final class Case {
        final String name;
        final double maxErrorDeg;
        final DoubleSupplier run;

        Case(String name, double maxErrorDeg, DoubleSupplier run) {
            this.name = name;
            this.maxErrorDeg = maxErrorDeg;
            this.run = run;
        }
    }

    private static final float[] q = new float[4];

    private static double error(SimulatedPhone phone, TolvaneSensorListener listener) {
        listener.getOrientation(q);
        return phone.errorDeg(q);
    }

    private static TolvaneSensorListener registered(SimulatedPhone phone) {
        TolvaneSensorListener l = new TolvaneSensorListener();
        Checks.check(l.register(phone.manager, SensorManager.SENSOR_DELAY_GAME), "register()");
        return l;
    }

    private static final List<Case> CASES = Arrays.asList(
        new Case("no compass, two default listeners (an Activity and its Fragment) re-centred, a 90 deg turn", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone(new SensorManager(ACC, GYRO));
            TolvaneSensorListener activity = registered(phone), fragment = registered(phone);
            phone.rest(0.5);
            activity.calibrate();
            fragment.calibrate();
            phone.turn(Z, 90, 1.0);
            phone.rest(1.0);
            return Math.max(error(phone, activity), error(phone, fragment));
        }),
        new Case("a second listener on Tolvane.shared() is refused while the first is registered", 0.0, () -> {
            SensorManager manager = new SensorManager(ACC, GYRO, MAG);
            TolvaneSensorListener first = new TolvaneSensorListener(Tolvane.shared());
            TolvaneSensorListener second = new TolvaneSensorListener(Tolvane.shared());
            Checks.check(first.register(manager, SensorManager.SENSOR_DELAY_GAME), "the first registers");
            Checks.throwsOf(IllegalStateException.class, "the second on the same estimator",
                () -> second.register(manager, SensorManager.SENSOR_DELAY_GAME));
            first.unregister(manager);
            Checks.check(second.register(manager, SensorManager.SENSOR_DELAY_GAME), "and registers after it");
            second.unregister(manager);
            return 0.0;
        }),
        new Case("no compass, registered again after a 30 s pause, turning 90 deg as it resumes", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone(new SensorManager(ACC, GYRO));
            TolvaneSensorListener l = registered(phone);
            phone.rest(0.5);
            l.calibrate();
            phone.rest(1.0);
            l.unregister(phone.manager); // onPause
            phone.ns += 30_000_000_000L;
            Checks.check(l.register(phone.manager, SensorManager.SENSOR_DELAY_GAME), "registers again"); // onResume
            phone.turn(Z, 90, 1.0);
            phone.rest(1.0);
            return error(phone, l);
        }),
        new Case("one gyroscope timestamp 1000 s in the future, then a 90 deg turn", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone();
            TolvaneSensorListener l = registered(phone);
            phone.rest(1.0);
            phone.manager.deliver(GYRO, phone.ns + 1_000_000_000_000L, 0, 0, 0);
            phone.turn(Z, 90, 1.0);
            phone.rest(1.0);
            Checks.check(l.restarts() == 2, "the glitch and the return from it are two restarts: " + l.restarts());
            return error(phone, l);
        }),
        new Case("one accelerometer timestamp 1000 s in the future, then tilted by 90 deg", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone();
            TolvaneSensorListener l = registered(phone);
            phone.rest(1.0);
            phone.manager.deliver(ACC, phone.ns + 1_000_000_000_000L, 0, 0, 9.8f);
            phone.turn(0, 90, 1.0);
            phone.rest(3.0);
            return error(phone, l);
        }),
        new Case("a compass and the default references, calibrate() never called: at rest, after a 60 deg tilt", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone();
            TolvaneSensorListener l = registered(phone);
            phone.rest(2.0);
            double atRest = error(phone, l);
            phone.turn(0, 60, 1.0);
            phone.rest(1.0);
            return Math.max(atRest, error(phone, l));
        }),
        new Case("useEastNorthUp lying flat 120 deg off north: 2 s after the start, 1 s after a 90 deg turn",
            0.5, () -> {
                SimulatedPhone phone = new SimulatedPhone();
                phone.pose = SimulatedPhone.mul(SimulatedPhone.axisRotation(1, Math.toRadians(-120)), SimulatedPhone.FLAT);
                TolvaneSensorListener l = new TolvaneSensorListener();
                l.useEastNorthUp(phone.inclination(), phone.declination());
                Checks.check(l.register(phone.manager, SensorManager.SENSOR_DELAY_GAME), "register()");
                phone.rest(2.0);
                l.getOrientation(q);
                double start = phone.errorEastNorthUpDeg(q);
                phone.turn(Z, 90, 1.0);
                phone.rest(1.0);
                l.getOrientation(q);
                Checks.throwsOf(IllegalStateException.class, "calibrate() in east-north-up", l::calibrate);
                return Math.max(start, phone.errorEastNorthUpDeg(q));
            }),
        new Case("held in a hand, one compass reading of 1e30 uT, then 20 s with a gyroscope bias of 0.5 deg/s",
            2.0, () -> {
                SimulatedPhone phone = new SimulatedPhone();
                TolvaneSensorListener l = registered(phone);
                phone.hold(2.0);
                phone.manager.deliver(MAG, phone.ns + 1, 1e30f, 0, 0);
                phone.gyroBias = new double[] {0.0, 0.0, Math.toRadians(0.5)};
                phone.hold(20.0);
                return error(phone, l);
            }),
        new Case("held in a hand, a 60 uT magnet beside it for 2 s, and 4 s after it has gone", 3.0, () -> {
            SimulatedPhone phone = new SimulatedPhone();
            TolvaneSensorListener l = registered(phone);
            phone.hold(3.0);
            phone.magnet = new double[] {60.0, 0.0, 0.0};
            phone.hold(2.0);
            double during = error(phone, l);
            phone.magnet = new double[3];
            phone.hold(4.0);
            return Math.max(during, error(phone, l));
        }),
        new Case("an uncalibrated compass (accuracy unreliable, 20 uT hard iron) re-centred, a 90 deg turn", 1.0,
            () -> {
                SimulatedPhone phone = new SimulatedPhone();
                phone.magAccuracy = SensorManager.SENSOR_STATUS_UNRELIABLE;
                phone.hardIron = new double[] {20.0, 0.0, 0.0};
                TolvaneSensorListener l = registered(phone);
                phone.rest(0.5);
                l.calibrate();
                phone.turn(Z, 90, 1.0);
                phone.rest(1.0);
                return error(phone, l);
            }),
        new Case("no compass, the host registers the sensors itself with a Handler, a 90 deg turn", 1.0, () -> {
            SimulatedPhone phone = new SimulatedPhone(new SensorManager(ACC, GYRO));
            TolvaneSensorListener l = new TolvaneSensorListener();
            l.withoutMagnetometer();
            Handler handler = new Handler();
            for (int type : new int[] {ACC, GYRO})
                phone.manager.registerListener(l, phone.manager.getDefaultSensor(type), 5000, handler);
            phone.rest(0.5);
            l.calibrate();
            phone.turn(Z, 90, 1.0);
            phone.rest(1.0);
            return error(phone, l);
        }),
        new Case("a registration that fails", 0.0, () -> {
            SensorManager manager = new SensorManager(ACC, GYRO, MAG);
            manager.failing.add(GYRO);
            TolvaneSensorListener l = new TolvaneSensorListener(Tolvane.shared());
            Checks.check(!l.register(manager, SensorManager.SENSOR_DELAY_GAME, new Handler()) && manager.registered.isEmpty(),
                "register() says false and leaves nothing registered: " + manager.registered.size());
            manager.failing.clear();
            Checks.check(new TolvaneSensorListener(Tolvane.shared()).register(manager, SensorManager.SENSOR_DELAY_GAME),
                "nor holds the estimator");
            return 0.0;
        }),
        new Case("a compass, documented and useTracking(): the error at the end of a 90 deg turn in 1 s", 1.6, () -> {
            final double[] lag = new double[2];
            for (int k = 0; k < 2; ++k) {
                SimulatedPhone phone = new SimulatedPhone();
                TolvaneSensorListener l = registered(phone);
                if (k == 1)
                    l.useTracking();
                phone.rest(1.0);
                l.calibrate();
                phone.turn(Z, 90, 1.0);
                lag[k] = error(phone, l);
            }
            System.out.printf("  %6.2f deg  documented, the same turn%n", lag[0]);
            Checks.check(lag[1] < lag[0] / 2, "tracking lags less than documented: " + lag[1] + " and " + lag[0] + " deg");
            return lag[1];
        }),
        new Case("2000 estimators never closed", 0.0, () -> {
            final int before = Tolvane.openEstimators();
            for (int i = 0; i < 2000; ++i) new Tolvane();
            for (int i = 0; i < 20 && Tolvane.openEstimators() > before + 100; ++i) {
                System.gc();
                new Tolvane().close(); // frees those the collector has found
            }
            Checks.check(Tolvane.openEstimators() <= before + 100,
                "the collected ones are freed: " + (Tolvane.openEstimators() - before) + " of 2000 left");
            return 0.0;
        }));

    /** Without the native libraries: the same classes, a clear error and no NoClassDefFoundError. */
    private static void missingLibrary() {
        Checks.check(!Tolvane.isAvailable(), "Tolvane.isAvailable() is false");
        for (int i = 0; i < 2; ++i) {
            Checks.throwsOf(UnsatisfiedLinkError.class, "new Tolvane(), attempt " + (i + 1), Tolvane::new);
            Checks.throwsOf(UnsatisfiedLinkError.class, "new TolvaneSensorListener(), attempt " + (i + 1),
                TolvaneSensorListener::new);
            Checks.throwsOf(UnsatisfiedLinkError.class, "Tolvane.shared(), attempt " + (i + 1), Tolvane::shared);
        }
    }

    public static void main(String[] args) {
        if (args.length == 1 && args[0].equals("missing")) {
            missingLibrary();
            System.exit(Checks.finish());
        }
        Checks.check(Tolvane.isAvailable(), "Tolvane.isAvailable()");
        for (Case c : CASES) {
            final double err = c.run.getAsDouble();
            System.out.printf("  %6.2f deg  %s%n", err, c.name);
            Checks.check(err <= c.maxErrorDeg, c.name + ": " + String.format("%.2f", err) + " deg, allowed " + c.maxErrorDeg);
        }
        System.exit(Checks.finish());
    }
}
