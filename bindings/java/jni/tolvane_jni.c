/* JNI glue for the Java class org.tolvane.Tolvane.
 *
 * Each Tolvane object holds an estimator of the estimator library; its native
 * handle lives in the object's field "handle" (0 once closed). Every call
 * takes the process-wide estimator lock, reads the handle under it, makes that
 * estimator's state the library's live state and calls the library. The Java
 * side checks the arrays before it calls here, so these functions only copy
 * floats in and out; nothing here allocates.
 */
#include <jni.h>
#include <stddef.h>
#include <stdint.h>

#include "tolvane/tolvane.h"
#include "tolvane/tolvane_estimator.h"

/* Two functions that have no C-linkage form, bound by their exported C++
 * symbol names (the Itanium C++ ABI's mangling, which Linux and Android use
 * on every processor). */
extern Statef tolvane_second_last_state(void) __asm__("_Z20GetSecondLastState_fv");
extern void tolvane_set_identity_from_records(void) __asm__("_Z29SetIdentityAccordingToRecordsv");

/* A record crosses to Java as the float[] image of its first 108 bytes:
 * reserved0 in two floats' bits, then the 25 float fields in order. */
enum { RECORD_FLOATS = 27 };
TOLVANE_STATIC_ASSERT(offsetof(Statef, variance) == (RECORD_FLOATS - 1) * sizeof(float),
                      "the float image ends with the variance");
TOLVANE_STATIC_ASSERT(offsetof(Statef, q) == 18 * sizeof(float), "q is float 18 of the image");

static jfieldID handle_field;

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    JNIEnv* env;
    if ((*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass tolvane = (*env)->FindClass(env, "org/tolvane/Tolvane");
    if (tolvane == NULL) return JNI_ERR;
    handle_field = (*env)->GetFieldID(env, tolvane, "handle", "J");
    if (handle_field == NULL) return JNI_ERR;
    return JNI_VERSION_1_6;
}

/* Takes the lock and returns the object's estimator; on a closed object
 * unlocks, throws IllegalStateException and returns NULL. */
static TVE_Estimator* lock_estimator(JNIEnv* env, jobject self) {
    TVE_Lock();
    TVE_Estimator* e = (TVE_Estimator*)(intptr_t)(*env)->GetLongField(env, self, handle_field);
    if (e == NULL) {
        TVE_Unlock();
        jclass error = (*env)->FindClass(env, "java/lang/IllegalStateException");
        if (error != NULL) (*env)->ThrowNew(env, error, "this Tolvane estimator is closed");
    }
    return e;
}

/* Takes the lock and makes the object's state the library's live state;
 * returns 0, with an exception pending and the lock released, when closed. */
static int enter(JNIEnv* env, jobject self) {
    TVE_Estimator* e = lock_estimator(env, self);
    if (e == NULL) return 0;
    TVE_Activate(e);
    return 1;
}

static void put_vecf(JNIEnv* env, jfloatArray out, vecf v) {
    const jfloat f[3] = {v.x, v.y, v.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

static void put_record(JNIEnv* env, jfloatArray out, const Statef* s) {
    (*env)->SetFloatArrayRegion(env, out, 0, RECORD_FLOATS, (const jfloat*)(const void*)s);
}

JNIEXPORT jlong JNICALL Java_org_tolvane_Tolvane_nCreate(JNIEnv* env, jclass cls) {
    (void)env, (void)cls;
    return (jlong)(intptr_t)TVE_Create();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nClose(JNIEnv* env, jobject self) {
    TVE_Lock();
    TVE_Estimator* e = (TVE_Estimator*)(intptr_t)(*env)->GetLongField(env, self, handle_field);
    (*env)->SetLongField(env, self, handle_field, 0);
    TVE_Destroy(e);
    TVE_Unlock();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nReset(JNIEnv* env, jobject self) {
    TVE_Estimator* e = lock_estimator(env, self);
    if (e == NULL) return;
    TVE_Reset(e);
    TVE_Unlock();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nUpdate(JNIEnv* env, jobject self, jfloat ax, jfloat ay,
                                                        jfloat az, jfloat gx, jfloat gy, jfloat gz, jfloat mx,
                                                        jfloat my, jfloat mz, jlong timeGap, jfloatArray q) {
    if (!enter(env, self)) return;
    const vecf acc = {ax, ay, az}, gyr = {gx, gy, gz}, mag = {mx, my, mz};
    const quatf r = TV_Update_f(acc, gyr, mag, timeGap);
    TVE_Unlock();
    const jfloat f[4] = {r.x, r.y, r.z, r.w};
    (*env)->SetFloatArrayRegion(env, q, 0, 4, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetIdentity(JNIEnv* env, jobject self) {
    if (!enter(env, self)) return;
    TV_SetIdentity();
    TVE_Unlock();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetIdentityAccordingToRecords(JNIEnv* env, jobject self) {
    if (!enter(env, self)) return;
    tolvane_set_identity_from_records();
    TVE_Unlock();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetGyrOld(JNIEnv* env, jobject self, jfloatArray out) {
    if (!enter(env, self)) return;
    const vecf v = TV_GetGyrOld_f();
    TVE_Unlock();
    put_vecf(env, out, v);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetLastState(JNIEnv* env, jobject self, jfloatArray out) {
    if (!enter(env, self)) return;
    const Statef s = TV_GetLastState_f();
    TVE_Unlock();
    put_record(env, out, &s);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetSecondLastState(JNIEnv* env, jobject self,
                                                                    jfloatArray out) {
    if (!enter(env, self)) return;
    const Statef s = tolvane_second_last_state();
    TVE_Unlock();
    put_record(env, out, &s);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetAccIdentity(JNIEnv* env, jobject self, jfloatArray out) {
    if (!enter(env, self)) return;
    const vecf v = TV_GetAccIdentity_f();
    TVE_Unlock();
    put_vecf(env, out, v);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetMagIdentity(JNIEnv* env, jobject self, jfloatArray out) {
    if (!enter(env, self)) return;
    const vecf v = TV_GetMagIdentity_f();
    TVE_Unlock();
    put_vecf(env, out, v);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetAccIdentity(JNIEnv* env, jobject self, jdouble x,
                                                                jdouble y, jdouble z) {
    if (!enter(env, self)) return;
    const vec v = {x, y, z};
    TV_SetAccIdentity(v);
    TVE_Unlock();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetMagIdentity(JNIEnv* env, jobject self, jdouble x,
                                                                jdouble y, jdouble z) {
    if (!enter(env, self)) return;
    const vec v = {x, y, z};
    TV_SetMagIdentity(v);
    TVE_Unlock();
}
