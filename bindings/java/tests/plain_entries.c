/* Made by python3 bindings/glue/generate.py from the lists of exported entries; edit those, not this.
 *
 * Test helper: the library's plain entries (its default estimator, in its
 * globals) for org.tolvane.PlainEntries, so that a test can interleave plain
 * calls, as native code in the same app makes them, with Tolvane objects.
 * Entries of ordinary linkage are bound by their exported symbols. */
#include <jni.h>

#include "tolvane/tolvane.h"

// clang-format off
extern vecf plain_GetAccOld_f(void) __asm__("_Z11GetAccOld_fv");
// The label carries the C++ mangled name, since C would look for a plain symbol: 11 is the length
// of GetMagOld_f and the final v means no parameters. The return type is not part of such a name,
// so linking cannot catch a wrong one here.
extern vecf plain_GetMagOld_f(void) __asm__("_Z11GetMagOld_fv");
extern Statef plain_GetSecondLastState_f(void) __asm__("_Z20GetSecondLastState_fv");
extern void plain_SetIdentityAccordingToRecords(void) __asm__("_Z29SetIdentityAccordingToRecordsv");

// Copies the record as raw memory, so the 27 is tied to the layout of Statef: reserved0 fills
// elements 0 and 1 as a 64-bit integer, acc starts at 2, accFiltered at 5, reserved1 is 8, gyr
// starts at 9, mag at 12, magFiltered at 15, q at 18, qSmoothed at 22, and variance is 26. The
// first two elements are integer bits, not float values. An array shorter than 27 leaves a Java
// exception pending and receives nothing.
static void put_record(JNIEnv* env, jfloatArray out, const Statef* s) {
    (*env)->SetFloatArrayRegion(env, out, 0, 27, (const jfloat*)(const void*)s);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nUpdate(JNIEnv* env, jobject self, jfloat ax,
                                                             jfloat ay, jfloat az, jfloat gx,
                                                             jfloat gy, jfloat gz, jfloat mx,
                                                             jfloat my, jfloat mz, jlong timeGap,
                                                             jfloatArray q) {
    (void)self;
    const vecf acc = {ax, ay, az};
    const vecf gyr = {gx, gy, gz};
    const vecf mag = {mx, my, mz};
    // The gap goes through unchanged, zero and negative included. The update refuses such a sample
    // but still returns an orientation, so q is filled either way.
    const quatf r = TV_Update_f(acc, gyr, mag, timeGap);
    // Copied by member, which fixes the Java order as x, y, z, w with the scalar last.
    const jfloat f[4] = {r.x, r.y, r.z, r.w};
    (*env)->SetFloatArrayRegion(env, q, 0, 4, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nSetIdentity(JNIEnv* env, jobject self) {
    (void)env, (void)self;
    TV_SetIdentity();
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetGyrOld(JNIEnv* env, jobject self,
                                                                jfloatArray out) {
    (void)self;
    const vecf r = TV_GetGyrOld_f();
    // Unlike put_record, this does not depend on how the struct is laid out.
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetLastState(JNIEnv* env, jobject self,
                                                                   jfloatArray record) {
    (void)self;
    const Statef r = TV_GetLastState_f();
    put_record(env, record, &r);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetAccIdentity(JNIEnv* env, jobject self,
                                                                     jfloatArray out) {
    (void)self;
    // The result is single precision although the setter takes doubles, so a value can come back
    // rounded: 16777217.0 reads as 16777216.
    const vecf r = TV_GetAccIdentity_f();
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetMagIdentity(JNIEnv* env, jobject self,
                                                                     jfloatArray out) {
    (void)self;
    const vecf r = TV_GetMagIdentity_f();
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nSetAccIdentity(JNIEnv* env, jobject self,
                                                                     jdouble x, jdouble y,
                                                                     jdouble z) {
    (void)env, (void)self;
    const vec v = {x, y, z};
    // No refresh call has to follow: the fusion step compares both references bit for bit with its
    // cached ones and recomputes when either differs.
    TV_SetAccIdentity(v);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nSetMagIdentity(JNIEnv* env, jobject self,
                                                                     jdouble x, jdouble y,
                                                                     jdouble z) {
    (void)env, (void)self;
    const vec v = {x, y, z};
    TV_SetMagIdentity(v);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetAccOld(JNIEnv* env, jobject self,
                                                                jfloatArray out) {
    (void)self;
    const vecf r = plain_GetAccOld_f();
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetMagOld(JNIEnv* env, jobject self,
                                                                jfloatArray out) {
    (void)self;
    const vecf r = plain_GetMagOld_f();
    const jfloat f[3] = {r.x, r.y, r.z};
    (*env)->SetFloatArrayRegion(env, out, 0, 3, f);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nGetSecondLastState(JNIEnv* env, jobject self,
                                                                         jfloatArray record) {
    (void)self;
    const Statef r = plain_GetSecondLastState_f();
    // Same layout as nGetLastState, so the two arrays can be compared element by element.
    put_record(env, record, &r);
}

JNIEXPORT void JNICALL Java_org_tolvane_PlainEntries_nSetIdentityAccordingToRecords(JNIEnv* env,
                                                                                    jobject self) {
    (void)env, (void)self;
    // Takes its references from the records already held, so the result depends on the updates
    // made before it.
    plain_SetIdentityAccordingToRecords();
}
// clang-format on
