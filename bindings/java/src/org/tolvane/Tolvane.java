package org.tolvane;

import java.lang.ref.PhantomReference;
import java.lang.ref.Reference;
import java.lang.ref.ReferenceQueue;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/**
 * An orientation estimator of the native library: feed it one sample per gyroscope reading and read
 * back the fused orientation. Each object owns its own estimator object in the estimator library;
 * {@link #shared()} is one for the whole process. None of them touches the state of the library's
 * plain {@code TV_} entries, which native code in the same app may use as its own estimator. Calls
 * from any thread are safe: calls on one object run one at a time, different objects in parallel.
 *
 * <p>Units: accelerometer with gravity of magnitude 9.8, magnetometer of magnitude 1, angular rate in
 * degrees per unit of the time gap, the time gap a count in the caller's unit (for example µs).
 * Quaternions are x, y, z, w. {@link TolvaneSensorListener} does the conversion from Android's sensors.
 *
 * <p>The per-sample methods allocate nothing: results go into arrays or a {@link State} the caller
 * keeps. A null array throws {@code NullPointerException}, a short one {@code
 * IllegalArgumentException}; a closed estimator throws {@code IllegalStateException}.
 *
 * <p>{@link #close()} frees an estimator's native memory (about 43 KB). One that is never closed is
 * freed after the collector has found it unreachable, at a later {@code new Tolvane()} or {@code
 * close()}. Where the native libraries cannot load, {@link #isAvailable()} is false and the
 * constructors throw {@code UnsatisfiedLinkError}.
 */
public final class Tolvane implements AutoCloseable {
    /** Why the native libraries did not load; null when they did. */
    private static final Throwable LOAD_FAILURE = loadLibraries();

    private static Throwable loadLibraries() {
        try {
            // Dependencies first: Android's loader before API 23 does not look for a library's
            // dependencies in the app's own library directory.
            System.loadLibrary("tolvane_estimator");
            System.loadLibrary("tolvane_jni");
            return null;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            return e;
        }
    }

    /**
     * Whether the native libraries loaded (false, for example, on a device whose ABI the app carries
     * no libraries for). Where they did not, every constructor throws {@code UnsatisfiedLinkError}.
     */
    public static boolean isAvailable() {
        return LOAD_FAILURE == null;
    }

    /** Frees the native estimator of a Tolvane that was collected without being closed. */
    private static final class Cleanup extends PhantomReference<Tolvane> {
        final long handle;

        Cleanup(Tolvane owner, long handle) {
            super(owner, COLLECTED);
            this.handle = handle;
        }
    }

    private static final ReferenceQueue<Tolvane> COLLECTED = new ReferenceQueue<>();
    /** The cleanups of the open estimators, which keeps them reachable until they are used. */
    private static final Set<Cleanup> OPEN = Collections.synchronizedSet(new HashSet<Cleanup>());

    private static void freeCollected() {
        for (Reference<? extends Tolvane> r; (r = COLLECTED.poll()) != null;) {
            if (OPEN.remove(r))
                nDestroy(((Cleanup) r).handle);
        }
    }

    /** The number of native estimators not yet freed. */
    static int openEstimators() {
        return OPEN.size();
    }

    private static Tolvane shared;

    /**
     * Native estimator, 0 once closed; read by the native methods, which run synchronized on this
     * object as {@link #close()} does, so that no call reaches a freed estimator.
     */
    private long handle;
    private final boolean closable;
    private final Cleanup cleanup;
    /** Whether the references were set directly (not by a calibration) since creation or reset. */
    private volatile boolean referencesSet;
    /** The registered listener that feeds this estimator, if any; guarded by this. */
    private Object feeder;

    /** A new estimator in the library's load-time state: default references, empty history. */
    public Tolvane() {
        this(true);
    }

    private Tolvane(boolean closable) {
        if (LOAD_FAILURE != null) {
            UnsatisfiedLinkError e =
                new UnsatisfiedLinkError("the Tolvane native libraries did not load: " + LOAD_FAILURE);
            e.initCause(LOAD_FAILURE);
            throw e;
        }
        freeCollected();
        this.closable = closable;
        handle = nCreate();
        if (handle == 0)
            throw new OutOfMemoryError("no memory for a Tolvane estimator");
        cleanup = new Cleanup(this, handle);
        OPEN.add(cleanup);
    }

    /** The process's default estimator, created on first use. */
    public static synchronized Tolvane shared() {
        if (shared == null)
            shared = new Tolvane(false);
        return shared;
    }

    // BEGIN GENERATED java.methods by bindings/glue/generate.py from the lists; edit those
    /**
     * Feeds one sample and returns the fused orientation. The result lags one sample: it is built from
     * the previous call's accelerometer and magnetometer readings and integrates the angular rate over
     * the previous call's time gap. A time gap of 0 or less, or a reading that is not finite or beyond
     * 1e30 in magnitude, is refused: the result is then the identity, or from the second record on the
     * second-newest record's orientation. acc: accelerometer, gravity of magnitude 9.8; gyr: angular
     * rate, degrees per unit of the time gap; mag: magnetometer, magnitude 1; timeGap: time since the
     * previous sample, in the caller's unit. Written into {@code q} (4 floats).
     */
    public void update(float ax, float ay, float az, float gx, float gy, float gz, float mx, float my,
        float mz, long timeGap, float[] q) {
        requireLength(q, 4, "q");
        nUpdate(ax, ay, az, gx, gy, gz, mx, my, mz, timeGap, q);
    }

    /**
     * Captures the reference pose from the readings of the most recent update call and re-anchors the
     * newest record's orientation. With a zero magnetometer reading it re-centres and keeps the field
     * reference.
     */
    public void setIdentity() {
        nSetIdentity();
    }

    /**
     * The angular rate passed to the most recent update call, degrees per time-gap unit. Written into
     * {@code out} (3 floats).
     */
    public void getGyrOld(float[] out) {
        requireLength(out, 3, "out");
        nGetGyrOld(out);
    }

    /**
     * Copy of the newest history record; all zeros before the first accepted update. Written into
     * {@code out}.
     */
    public void getLastState(State out) {
        nGetLastState(recordOf(out));
        out.set(out.record);
    }

    /**
     * Copy of the newest history record; all zeros before the first accepted update. As {@link
     * State#FLOATS} floats, into {@code record}.
     */
    public void getLastState(float[] record) {
        requireLength(record, State.FLOATS, "record");
        nGetLastState(record);
    }

    /**
     * Reference accelerometer vector, rounded to single precision. Written into {@code out} (3
     * floats).
     */
    public void getAccIdentity(float[] out) {
        requireLength(out, 3, "out");
        nGetAccIdentity(out);
    }

    /**
     * Reference magnetometer vector, rounded to single precision. Written into {@code out} (3 floats).
     */
    public void getMagIdentity(float[] out) {
        requireLength(out, 3, "out");
        nGetMagIdentity(out);
    }

    /**
     * The accelerometer reading of the most recent update call. Written into {@code out} (3 floats).
     */
    public void getAccOld(float[] out) {
        requireLength(out, 3, "out");
        nGetAccOld(out);
    }

    /**
     * The magnetometer reading of the most recent update call. Written into {@code out} (3 floats).
     */
    public void getMagOld(float[] out) {
        requireLength(out, 3, "out");
        nGetMagOld(out);
    }

    /** Copy of the second-newest history record. Written into {@code out}. */
    public void getSecondLastState(State out) {
        nGetSecondLastState(recordOf(out));
        out.set(out.record);
    }

    /**
     * Copy of the second-newest history record. As {@link State#FLOATS} floats, into {@code record}.
     */
    public void getSecondLastState(float[] record) {
        requireLength(record, State.FLOATS, "record");
        nGetSecondLastState(record);
    }

    /** Sets the references to the mean raw readings of the stored history. */
    public void setIdentityAccordingToRecords() {
        nSetIdentityAccordingToRecords();
    }

    /**
     * The number of history records (0 to 200): an update that was accepted raises it until the ring
     * is full, so comparing it before and after an update tells whether the library took the sample.
     * The C entry gives -1 for a handle that is not live.
     */
    public int recordCount() {
        return nRecordCount();
    }
    // END GENERATED java.methods

    /**
     * {@link #update(float, float, float, float, float, float, float, float, float, long, float[])}
     *  with the three readings as arrays of 3.
     */
    public void update(float[] acc, float[] gyr, float[] mag, long timeGap, float[] q) {
        requireLength(acc, 3, "acc");
        requireLength(gyr, 3, "gyr");
        requireLength(mag, 3, "mag");
        update(acc[0], acc[1], acc[2], gyr[0], gyr[1], gyr[2], mag[0], mag[1], mag[2], timeGap, q);
    }

    /** Sets the reference accelerometer vector, stored unchanged. */
    public void setAccIdentity(double x, double y, double z) {
        nSetAccIdentity(x, y, z);
        referencesSet = true;
    }

    /** Sets the reference magnetometer vector, stored unchanged. */
    public void setMagIdentity(double x, double y, double z) {
        nSetMagIdentity(x, y, z);
        referencesSet = true;
    }

    /**
     * Sets references for east-north-up (x east, y north, z up): the output then carries the device's
     * vectors into that frame, as {@code SensorManager.getRotationMatrixFromVector} expects of a
     * rotation vector. The accelerometer reference is what the readings fed read at rest lying flat,
     * screen up, top to true north: {@code accelerationUp} along z, +9.8 for specific force as Android's
     * events and most IMUs give it, -9.8 for readings negated into gravity (as {@link
     * TolvaneSensorListener} feeds them; its {@link TolvaneSensorListener#useEastNorthUp} passes that).
     * The field reference is the unit field of the place, (cos I sin D, cos I cos D, -sin I).
     *
     * @param inclinationDeg the field's inclination I in degrees, positive downward ({@code
     *     GeomagneticField.getInclination()})
     * @param declinationDeg its declination D in degrees, positive east ({@code
     *     GeomagneticField.getDeclination()})
     * @param accelerationUp the accelerometer's reading along up at rest, 9.8 or -9.8
     */
    public void setEastNorthUp(double inclinationDeg, double declinationDeg, double accelerationUp) {
        final double i = Math.toRadians(inclinationDeg), d = Math.toRadians(declinationDeg);
        setAccIdentity(0.0, 0.0, accelerationUp);
        setMagIdentity(Math.cos(i) * Math.sin(d), Math.cos(i) * Math.cos(d), -Math.sin(i));
    }

    /**
     * Gives the estimator settings s (see {@link TolvaneSettings}); they may change between updates.
     * Settings out of range throw {@code IllegalArgumentException} and change nothing.
     */
    public synchronized void setSettings(TolvaneSettings s) {
        TolvaneSettings.set(live(), s);
    }

    /** The settings the estimator runs with. */
    public synchronized TolvaneSettings getSettings() {
        return TolvaneSettings.get(live());
    }

    /** Gives the estimator the tracking preset for time gaps of {@code ticksPerSecond} (1e6 for µs). */
    public void setTracking(double ticksPerSecond) {
        setSettings(TolvaneSettings.tracking(ticksPerSecond));
    }

    private long live() {
        if (handle == 0)
            throw new IllegalStateException("this Tolvane estimator is closed");
        return handle;
    }

    /** Back to the load-time state; the settings stay. */
    public void reset() {
        nReset();
        referencesSet = false;
    }

    boolean referencesSet() {
        return referencesSet;
    }

    /**
     * Records {@code listener} as the one registered listener that feeds this estimator; throws
     * {@code IllegalStateException} while another one is.
     */
    synchronized void claimFeeder(Object listener) {
        if (feeder != null && feeder != listener) {
            throw new IllegalStateException("this Tolvane estimator"
                + (this == shared ? " (Tolvane.shared())" : "")
                + " is already fed by another registered TolvaneSensorListener: unregister that one"
                + " first, or give each listener an estimator of its own (new TolvaneSensorListener())");
        }
        feeder = listener;
    }

    synchronized void releaseFeeder(Object listener) {
        if (feeder == listener)
            feeder = null;
    }

    /** Releases the estimator; later calls throw. The shared estimator stays open. */
    @Override
    public synchronized void close() {
        if (!closable || handle == 0)
            return;
        OPEN.remove(cleanup);
        cleanup.clear();
        final long h = handle;
        handle = 0;
        nDestroy(h);
        freeCollected();
    }

    static void requireLength(float[] a, int length, String name) {
        if (a == null)
            throw new NullPointerException(name + " is null");
        if (a.length < length) {
            throw new IllegalArgumentException(name + " needs " + length + " floats, has " + a.length);
        }
    }

    static float[] recordOf(State s) {
        if (s == null)
            throw new NullPointerException("out is null");
        return s.record;
    }

    private static native long nCreate();
    private static native void nDestroy(long handle);
    // BEGIN GENERATED java.natives by bindings/glue/generate.py from the lists; edit those
    private synchronized native void nUpdate(float ax, float ay, float az, float gx, float gy, float gz,
        float mx, float my, float mz, long timeGap, float[] q);
    private synchronized native void nSetIdentity();
    private synchronized native void nGetGyrOld(float[] out);
    private synchronized native void nGetLastState(float[] record);
    private synchronized native void nGetAccIdentity(float[] out);
    private synchronized native void nGetMagIdentity(float[] out);
    private synchronized native void nSetAccIdentity(double x, double y, double z);
    private synchronized native void nSetMagIdentity(double x, double y, double z);
    private synchronized native void nGetAccOld(float[] out);
    private synchronized native void nGetMagOld(float[] out);
    private synchronized native void nGetSecondLastState(float[] record);
    private synchronized native void nSetIdentityAccordingToRecords();
    private synchronized native void nReset();
    private synchronized native int nRecordCount();
    // END GENERATED java.natives
}
