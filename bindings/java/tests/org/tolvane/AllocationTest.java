package org.tolvane;

import android.hardware.Sensor;
import android.hardware.SensorEvent;
import java.lang.management.ManagementFactory;

/**
 * The per-sample path allocates nothing: the bytes this thread allocates, counted by the JVM, over
 * many calls of each method once it is warm. Usage: AllocationTest [CALLS]. Prints bytes per call for
 * each method, failures and a summary line.
 */
public final class AllocationTest {
    private static final com.sun.management.ThreadMXBean THREADS =
        (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();

    private static long allocated() {
        return THREADS.getThreadAllocatedBytes(Thread.currentThread().getId());
    }

    // The fewest bytes of three rounds: the compiler's one-off work while a method is being compiled
    // can land in one round, while an allocation per call shows in every round.
    private static void measure(String what, int calls, Runnable call) {
        for (int i = 0; i < calls; ++i) call.run(); // warm up: class loading, compilation
        long bytes = Long.MAX_VALUE;
        for (int round = 0; round < 3; ++round) {
            final long idle0 = allocated();
            final long idle1 = allocated();
            final long before = allocated();
            for (int i = 0; i < calls; ++i) call.run();
            bytes = Math.min(bytes, allocated() - before - (idle1 - idle0));
        }
        System.out.printf("%-40s %.3f bytes per call (%d calls)%n", what, (double) bytes / calls, calls);
        Checks.check(bytes <= 0, what + " allocates " + bytes + " bytes in " + calls + " calls");
    }

    public static void main(String[] args) {
        final int calls = args.length > 0 ? Integer.parseInt(args[0]) : 100_000;
        Checks.check(THREADS.isThreadAllocatedMemorySupported(), "the JVM counts allocated bytes");
        THREADS.setThreadAllocatedMemoryEnabled(true);
        for (int i = 0; i < 1000; ++i) allocated(); // the counter's own first calls allocate

        final Tolvane e = new Tolvane();
        final float[] q = new float[4], acc = {0.1f, -9.8f, 0.2f}, gyr = {0.001f, 0.002f, 0.003f},
                      mag = {-0.45f, 0.89f, 0.01f}, v = new float[3], record = new float[State.FLOATS];
        final State state = new State();
        measure("Tolvane.update (floats)", calls,
            () -> e.update(0.1f, -9.8f, 0.2f, 0.001f, 0.002f, 0.003f, -0.45f, 0.89f, 0.01f, 10, q));
        measure("Tolvane.update (arrays)", calls, () -> e.update(acc, gyr, mag, 10, q));
        measure("Tolvane.getLastState (State)", calls, () -> e.getLastState(state));
        measure("Tolvane.getLastState (float[])", calls, () -> e.getLastState(record));
        measure("Tolvane.getSecondLastState (State)", calls, () -> e.getSecondLastState(state));
        measure("Tolvane.getGyrOld", calls, () -> e.getGyrOld(v));

        final TolvaneSensorListener listener = new TolvaneSensorListener(e);
        final SensorEvent accEvent =
            new SensorEvent(new Sensor(Sensor.TYPE_ACCELEROMETER), 0, 0.1f, 0.2f, 9.8f);
        final SensorEvent magEvent = new SensorEvent(new Sensor(Sensor.TYPE_MAGNETIC_FIELD), 0, 20, -30, 10);
        final SensorEvent gyroEvent = new SensorEvent(new Sensor(Sensor.TYPE_GYROSCOPE), 0, 0.1f, 0.2f, 0.3f);
        final long[] t = {1_000_000_000L};
        measure("TolvaneSensorListener, three events", calls, () -> {
            t[0] += 5_000_000L;
            accEvent.timestamp = magEvent.timestamp = gyroEvent.timestamp = t[0];
            listener.onSensorChanged(accEvent);
            listener.onSensorChanged(magEvent);
            listener.onSensorChanged(gyroEvent);
        });
        measure("TolvaneSensorListener.getOrientation", calls, () -> listener.getOrientation(q));
        e.close();
        System.exit(Checks.finish());
    }
}
