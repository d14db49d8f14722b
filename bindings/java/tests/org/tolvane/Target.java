package org.tolvane;

/**
 * What a transcript replay calls: the methods of {@link Tolvane} that the transcript reaches, so that
 * the same replay runs on a Tolvane object ({@link #of}) or on the library's plain entries ({@link
 * PlainEntries}).
 */
interface Target {
    void update(float ax, float ay, float az, float gx, float gy, float gz, float mx, float my, float mz,
        long timeGap, float[] q);
    void update(float[] acc, float[] gyr, float[] mag, long timeGap, float[] q);
    void getLastState(State out);
    void getLastState(float[] record);
    void getSecondLastState(State out);
    void getSecondLastState(float[] record);
    void getGyrOld(float[] out);
    void getAccIdentity(float[] out);
    void getMagIdentity(float[] out);
    void setAccIdentity(double x, double y, double z);
    void setMagIdentity(double x, double y, double z);
    void setIdentity();
    void setIdentityAccordingToRecords();

    static Target of(Tolvane t) {
        return new Target() {
            public void update(float ax, float ay, float az, float gx, float gy, float gz, float mx,
                float my, float mz, long timeGap, float[] q) {
                t.update(ax, ay, az, gx, gy, gz, mx, my, mz, timeGap, q);
            }
            public void update(float[] acc, float[] gyr, float[] mag, long timeGap, float[] q) {
                t.update(acc, gyr, mag, timeGap, q);
            }
            public void getLastState(State out) { t.getLastState(out); }
            public void getLastState(float[] record) { t.getLastState(record); }
            public void getSecondLastState(State out) { t.getSecondLastState(out); }
            public void getSecondLastState(float[] record) { t.getSecondLastState(record); }
            public void getGyrOld(float[] out) { t.getGyrOld(out); }
            public void getAccIdentity(float[] out) { t.getAccIdentity(out); }
            public void getMagIdentity(float[] out) { t.getMagIdentity(out); }
            public void setAccIdentity(double x, double y, double z) { t.setAccIdentity(x, y, z); }
            public void setMagIdentity(double x, double y, double z) { t.setMagIdentity(x, y, z); }
            public void setIdentity() { t.setIdentity(); }
            public void setIdentityAccordingToRecords() { t.setIdentityAccordingToRecords(); }
        };
    }
}
