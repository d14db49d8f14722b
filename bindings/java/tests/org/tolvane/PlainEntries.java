package org.tolvane;

// made by python3 bindings/glue/generate.py from the lists of exported entries; edit those, not this
/**
 * The methods of {@link Tolvane} that the call transcript reaches, on the library's plain entries (its
 * default estimator, in its globals) as native code in the same app calls them: through
 * libtolvane_plain_test.so, which the test stage builds from plain_entries.c.
 */
final class PlainEntries {
    static {
        System.loadLibrary("tolvane_plain_test");
    }

    /** Written into {@code q} (4 floats). */
    public void update(float ax, float ay, float az, float gx, float gy, float gz, float mx, float my,
        float mz, long timeGap, float[] q) {
        requireLength(q, 4, "q");
        nUpdate(ax, ay, az, gx, gy, gz, mx, my, mz, timeGap, q);
    }

    public void setIdentity() {
        nSetIdentity();
    }

    /** Written into {@code out} (3 floats). */
    public void getGyrOld(float[] out) {
        requireLength(out, 3, "out");
        nGetGyrOld(out);
    }

    /** Written into {@code out}. */
    public void getLastState(State out) {
        nGetLastState(recordOf(out));
        out.set(out.record);
    }

    /** As {@link State#FLOATS} floats, into {@code record}. */
    public void getLastState(float[] record) {
        requireLength(record, State.FLOATS, "record");
        nGetLastState(record);
    }

    /** Written into {@code out} (3 floats). */
    public void getAccIdentity(float[] out) {
        requireLength(out, 3, "out");
        nGetAccIdentity(out);
    }

    /** Written into {@code out} (3 floats). */
    public void getMagIdentity(float[] out) {
        requireLength(out, 3, "out");
        nGetMagIdentity(out);
    }

    public void setAccIdentity(double x, double y, double z) {
        nSetAccIdentity(x, y, z);
    }

    public void setMagIdentity(double x, double y, double z) {
        nSetMagIdentity(x, y, z);
    }

    /** Written into {@code out} (3 floats). */
    public void getAccOld(float[] out) {
        requireLength(out, 3, "out");
        nGetAccOld(out);
    }

    /** Written into {@code out} (3 floats). */
    public void getMagOld(float[] out) {
        requireLength(out, 3, "out");
        nGetMagOld(out);
    }

    /** Written into {@code out}. */
    public void getSecondLastState(State out) {
        nGetSecondLastState(recordOf(out));
        out.set(out.record);
    }

    /** As {@link State#FLOATS} floats, into {@code record}. */
    public void getSecondLastState(float[] record) {
        requireLength(record, State.FLOATS, "record");
        nGetSecondLastState(record);
    }

    public void setIdentityAccordingToRecords() {
        nSetIdentityAccordingToRecords();
    }

    private static void requireLength(float[] a, int length, String name) {
        Tolvane.requireLength(a, length, name);
    }

    private static float[] recordOf(State s) {
        return Tolvane.recordOf(s);
    }

    private native void nUpdate(float ax, float ay, float az, float gx, float gy, float gz, float mx,
        float my, float mz, long timeGap, float[] q);
    private native void nSetIdentity();
    private native void nGetGyrOld(float[] out);
    private native void nGetLastState(float[] record);
    private native void nGetAccIdentity(float[] out);
    private native void nGetMagIdentity(float[] out);
    private native void nSetAccIdentity(double x, double y, double z);
    private native void nSetMagIdentity(double x, double y, double z);
    private native void nGetAccOld(float[] out);
    private native void nGetMagOld(float[] out);
    private native void nGetSecondLastState(float[] record);
    private native void nSetIdentityAccordingToRecords();
}
