/* Test helper: the library's plain entries (its default estimator, in its
 * globals) for org.tolvane.PlainEntries, so that a test can interleave plain
 * calls, as native code in the same app makes them, with Tolvane objects. */
#include <jni.h>

#include "tolvane/tolvane.h"

/* Entries with ordinary linkage only, bound by their exported symbol names
 * (the Itanium C++ ABI's mangling). */
extern Statef plain_second_last_state(void) __asm__("_Z20GetSecondLastState_fv");
extern void plain_set_identity_from_records(void) __asm__("_Z29SetIdentityAccordingToRecordsv");

static void put(JNIEnv* env, jfloatArray out, const float* f, jsize n) {
    (*env)->SetFloatArrayRegion(env, out, 0, n, f);
}

static void put_vecf(JNIEnv* env, jfloatArray out, vecf v) {
    const float f[3] = {v.x, v.y, v.z};
    put(env, out, f, 3);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_update(JNIEnv* env, jobject self, jfloat ax, jfloat ay,
                                                            jfloat az, jfloat gx, jfloat gy, jfloat gz,
                                                            jfloat mx, jfloat my, jfloat mz, jlong gap,
                                                            jfloatArray q) {
    (void)self;
    const vecf acc = {ax, ay, az}, gyr = {gx, gy, gz}, mag = {mx, my, mz};
    const quatf r = TV_Update_f(acc, gyr, mag, gap);
    const float f[4] = {r.x, r.y, r.z, r.w};
    put(env, q, f, 4);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_getLastState(JNIEnv* env, jobject self,
                                                                  jfloatArray out) {
    (void)self;
    const Statef s = TV_GetLastState_f();
    put(env, out, (const float*)(const void*)&s, 27);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_getSecondLastState(JNIEnv* env, jobject self,
                                                                        jfloatArray out) {
    (void)self;
    const Statef s = plain_second_last_state();
    put(env, out, (const float*)(const void*)&s, 27);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_getGyrOld(JNIEnv* env, jobject self, jfloatArray out) {
    (void)self;
    put_vecf(env, out, TV_GetGyrOld_f());
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_getAccIdentity(JNIEnv* env, jobject self,
                                                                    jfloatArray out) {
    (void)self;
    put_vecf(env, out, TV_GetAccIdentity_f());
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_getMagIdentity(JNIEnv* env, jobject self,
                                                                    jfloatArray out) {
    (void)self;
    put_vecf(env, out, TV_GetMagIdentity_f());
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_setAccIdentity(JNIEnv* env, jobject self, jdouble x,
                                                                    jdouble y, jdouble z) {
    (void)env, (void)self;
    const vec v = {x, y, z};
    TV_SetAccIdentity(v);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_setMagIdentity(JNIEnv* env, jobject self, jdouble x,
                                                                    jdouble y, jdouble z) {
    (void)env, (void)self;
    const vec v = {x, y, z};
    TV_SetMagIdentity(v);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_setIdentity(JNIEnv* env, jobject self) {
    (void)env, (void)self;
    TV_SetIdentity();
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_setIdentityAccordingToRecords(JNIEnv* env,
                                                                                   jobject self) {
    (void)env, (void)self;
    plain_set_identity_from_records();
}
