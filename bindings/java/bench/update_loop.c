/* The C side of UpdateBench: the same samples from C, through the plain
 * TV_Update_f or through an estimator object's TVE_Update_f, the call the
 * binding makes. Returns the nanoseconds per update. */
#define _POSIX_C_SOURCE 199309L
#include <jni.h>
#include <time.h>

#include "tolvane/tolvane.h"
#include "tolvane/tolvane_estimator.h"

static double now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

JNIEXPORT jdouble JNICALL Java_org_tolvane_UpdateBench_cUpdates(JNIEnv* env, jclass cls, jfloatArray samples,
                                                                jint updates, jlong gap, jboolean object) {
    (void)cls;
    const jsize n = (*env)->GetArrayLength(env, samples) / 9;
    jfloat* s = (*env)->GetFloatArrayElements(env, samples, NULL);
    TVE_Estimator* e = object ? TVE_Create() : NULL;
    float sink = 0.0f;
    const double start = now_ns();
    for (jint i = 0; i < updates; ++i) {
        const jfloat* x = s + (i % n) * 9;
        const vecf acc = {x[0], x[1], x[2]}, gyr = {x[3], x[4], x[5]}, mag = {x[6], x[7], x[8]};
        sink += (object ? TVE_Update_f(e, acc, gyr, mag, gap) : TV_Update_f(acc, gyr, mag, gap)).w;
    }
    const double elapsed = now_ns() - start;
    TVE_Destroy(e);
    (*env)->ReleaseFloatArrayElements(env, samples, s, JNI_ABORT);
    return sink == sink ? elapsed / updates : -1.0; /* the results are used */
}
