/* JNI glue for the Java class org.tolvane.TolvaneSettings: an estimator
 * object's settings and the presets. A TVE_Settings crosses to Java as its
 * fields, out through a double[4] (accLengthTerm, correctionLimit, accWindow,
 * magWindow: each exact in a double). The Java side calls the handle's entries
 * synchronized on its Tolvane, so that no call reaches a freed estimator. */
#include <jni.h>
#include <stdint.h>

#include "tolvane/tolvane_estimator.h"

enum { FIELDS = 4 };

static TVE_Settings sized(void) {
    TVE_Settings s = {TVE_SETTINGS_SIZE, 0, 0.0, 0, 0};
    return s;
}

static jint put_fields(JNIEnv* env, jdoubleArray out, int result, const TVE_Settings* s) {
    if (result == TVE_OK) {
        const jdouble f[FIELDS] = {s->accLengthTerm, s->correctionLimit, s->accWindow, s->magWindow};
        (*env)->SetDoubleArrayRegion(env, out, 0, FIELDS, f);
    }
    return result;
}

JNIEXPORT jint JNICALL Java_org_tolvane_TolvaneSettings_nSet(JNIEnv* env, jclass cls, jlong handle,
                                                             jint accLengthTerm, jdouble correctionLimit,
                                                             jint accWindow, jint magWindow) {
    (void)env, (void)cls;
    TVE_Settings s = sized();
    s.accLengthTerm = accLengthTerm;
    s.correctionLimit = correctionLimit;
    s.accWindow = accWindow;
    s.magWindow = magWindow;
    return TVE_SetSettings((TVE_Estimator*)(intptr_t)handle, &s);
}

JNIEXPORT jint JNICALL Java_org_tolvane_TolvaneSettings_nGet(JNIEnv* env, jclass cls, jlong handle,
                                                             jdoubleArray out) {
    (void)cls;
    TVE_Settings s = sized();
    return put_fields(env, out, TVE_GetSettings((TVE_Estimator*)(intptr_t)handle, &s), &s);
}

JNIEXPORT jint JNICALL Java_org_tolvane_TolvaneSettings_nDocumented(JNIEnv* env, jclass cls,
                                                                    jdoubleArray out) {
    (void)cls;
    TVE_Settings s = sized();
    return put_fields(env, out, TVE_DocumentedSettings(&s), &s);
}

JNIEXPORT jint JNICALL Java_org_tolvane_TolvaneSettings_nTracking(JNIEnv* env, jclass cls, jdoubleArray out,
                                                                  jdouble ticksPerSecond) {
    (void)cls;
    TVE_Settings s = sized();
    return put_fields(env, out, TVE_TrackingSettings(&s, ticksPerSecond), &s);
}
