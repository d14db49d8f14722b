package android.hardware;

/**
 * Test stand-in of Android's GeomagneticField: one fixed field wherever it is asked (inclination
 * 60 deg, declination 3 deg, 48,000 nT), enough for code that reads it to compile and run.
 */
public class GeomagneticField {
    public GeomagneticField(float latitude, float longitude, float altitude, long timeMillis) {}

    public float getInclination() {
        return 60.0f;
    }

    public float getDeclination() {
        return 3.0f;
    }

    public float getFieldStrength() {
        return 48000.0f;
    }
}
