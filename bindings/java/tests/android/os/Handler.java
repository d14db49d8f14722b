package android.os;

/** Test stand-in of Android's Handler: only passed through to the SensorManager stand-in. */
public class Handler {}
