/* JNI glue for the Java class org.tolvane.Tolvane.
 *
 * Each Tolvane object owns an estimator object of the estimator library; its
 * native handle lives in the object's field "handle" (0 once closed). Every
 * call goes to that object's TVE_ entry; nothing here touches the state of
 * the library's plain TV_ entries. The Java side serialises the calls on one
 * object with its closing, and checks the arrays before it calls here, so
 * these functions only copy floats in and out; nothing here allocates.
 */
#include <jni.h>
#include <stddef.h>
#include <stdint.h>

#include "tolvane/tolvane_estimator.h"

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

/* The object's estimator; on a closed object throws IllegalStateException and
 * returns NULL. */
static TVE_Estimator* estimator(JNIEnv* env, jobject self) {
    TVE_Estimator* e = (TVE_Estimator*)(intptr_t)(*env)->GetLongField(env, self, handle_field);
    if (e == NULL) {
        jclass error = (*env)->FindClass(env, "java/lang/IllegalStateException");
        if (error != NULL) (*env)->ThrowNew(env, error, "this Tolvane estimator is closed");
    }
    return e;
}

static void put_record(JNIEnv* env, jfloatArray out, const Statef* s) {
    (*env)->SetFloatArrayRegion(env, out, 0, RECORD_FLOATS, (const jfloat*)(const void*)s);
}

JNIEXPORT jlong JNICALL Java_org_tolvane_Tolvane_nCreate(JNIEnv* env, jclass cls) {
    (void)env, (void)cls;
    return (jlong)(intptr_t)TVE_Create();
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nDestroy(JNIEnv* env, jclass cls, jlong handle) {
    (void)env, (void)cls;
    TVE_Destroy((TVE_Estimator*)(intptr_t)handle);
}

/* BEGIN GENERATED jni.natives by bindings/glue/generate.py from the lists; edit those */
// clang-format off
JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nUpdate(JNIEnv* env, jobject self, jfloat ax,
                                                        jfloat ay, jfloat az, jfloat gx, jfloat gy,
                                                        jfloat gz, jfloat mx, jfloat my, jfloat mz,
                                                        jlong timeGap, jfloatArray q) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf acc = {ax, ay, az};
    const vecf gyr = {gx, gy, gz};
    const vecf mag = {mx, my, mz};
    const quatf r = TVE_Update_f(e, acc, gyr, mag, timeGap);
    const jfloat f[4] = {r.x, r.y, r.z, r.w};
    (*env)->SetFloatArrayRegion(env, q, 0, 4, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetIdentity(JNIEnv* env, jobject self) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    TVE_SetIdentity(e);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetGyrOld(JNIEnv* env, jobject self,
                                                           jfloatArray out) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf r = TVE_GetGyrOld_f(e);
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetLastState(JNIEnv* env, jobject self,
                                                              jfloatArray record) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const Statef r = TVE_GetLastState_f(e);
    put_record(env, record, &r);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetAccIdentity(JNIEnv* env, jobject self,
                                                                jfloatArray out) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf r = TVE_GetAccIdentity_f(e);
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetMagIdentity(JNIEnv* env, jobject self,
                                                                jfloatArray out) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf r = TVE_GetMagIdentity_f(e);
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetAccIdentity(JNIEnv* env, jobject self,
                                                                jdouble x, jdouble y, jdouble z) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vec v = {x, y, z};
    TVE_SetAccIdentity(e, v);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetMagIdentity(JNIEnv* env, jobject self,
                                                                jdouble x, jdouble y, jdouble z) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vec v = {x, y, z};
    TVE_SetMagIdentity(e, v);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetAccOld(JNIEnv* env, jobject self,
                                                           jfloatArray out) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf r = TVE_GetAccOld_f(e);
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetMagOld(JNIEnv* env, jobject self,
                                                           jfloatArray out) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const vecf r = TVE_GetMagOld_f(e);
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nGetSecondLastState(JNIEnv* env, jobject self,
                                                                    jfloatArray record) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    const Statef r = TVE_GetSecondLastState_f(e);
    put_record(env, record, &r);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nSetIdentityAccordingToRecords(JNIEnv* env,
                                                                               jobject self) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    TVE_SetIdentityAccordingToRecords(e);
}

JNIEXPORT void JNICALL Java_org_tolvane_Tolvane_nReset(JNIEnv* env, jobject self) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return;
    TVE_Reset(e);
}

JNIEXPORT jint JNICALL Java_org_tolvane_Tolvane_nRecordCount(JNIEnv* env, jobject self) {
    TVE_Estimator* e = estimator(env, self);
    if (e == NULL) return 0;
    return TVE_RecordCount(e);
}
// clang-format on
/* END GENERATED jni.natives */
