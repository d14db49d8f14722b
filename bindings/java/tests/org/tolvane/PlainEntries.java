package org.tolvane;

/**
 * The library's plain entries, its default estimator in its globals, as native code in the same app
 * calls them (through libtolvane_plain_test.so, built by the test stage).
 */
final class PlainEntries implements Target {
    static {
        System.loadLibrary("tolvane_plain_test");
    }

    public native void update(float ax, float ay, float az, float gx, float gy, float gz, float mx,
        float my, float mz, long timeGap, float[] q);
    public native void getLastState(float[] record);
    public native void getSecondLastState(float[] record);
    public native void getGyrOld(float[] out);
    public native void getAccIdentity(float[] out);
    public native void getMagIdentity(float[] out);
    public native void setAccIdentity(double x, double y, double z);
    public native void setMagIdentity(double x, double y, double z);
    public native void setIdentity();
    public native void setIdentityAccordingToRecords();

    public void update(float[] acc, float[] gyr, float[] mag, long timeGap, float[] q) {
        update(acc[0], acc[1], acc[2], gyr[0], gyr[1], gyr[2], mag[0], mag[1], mag[2], timeGap, q);
    }

    public void getLastState(State out) {
        getLastState(out.record);
        out.set(out.record);
    }

    public void getSecondLastState(State out) {
        getSecondLastState(out.record);
        out.set(out.record);
    }
}
