/* Plain C client of the installed libraries: feeds a device at rest in the
 * reference pose through the C entry points and checks what comes back, then
 * does the same on estimator objects in double precision, and finds a
 * gyroscope bias with the header-only finder. */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <tolvane/frames.h>
#include <tolvane/gyro_bias.h>
#include <tolvane/tolvane.h>
#include <tolvane/tolvane_estimator.h>

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

int main(void) {
    /* The library's default references: gravity along -Y, the field in the
     * X-Y plane. */
    const vecf accRef = TV_GetAccIdentity_f();
    const vecf magRef = TV_GetMagIdentity_f();
    check(accRef.x == 0.0f && accRef.y == -1.0f && accRef.z == 0.0f, "default accelerometer reference");

    const vecf acc = {accRef.x * 9.8f, accRef.y * 9.8f, accRef.z * 9.8f};
    const vecf gyr = {0.0f, 0.0f, 0.0f};
    quatf q = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 20; ++i) q = TV_Update_f(acc, gyr, magRef, 10);

    Statef s = TV_GetLastState_f();
    check(memcmp(&s.q, &q, sizeof q) == 0, "newest record holds the returned orientation");
    check(fabsf(q.x) < 1e-6f && fabsf(q.y) < 1e-6f && fabsf(q.z) < 1e-6f && fabsf(q.w) > 0.999999f,
          "at rest in the reference pose the orientation is the identity");
    check(s.variance >= 0.0f && isfinite(s.variance), "variance is finite and not negative");

    /* A time gap of zero is refused: no record is written. */
    const quatf refused = TV_Update_f(acc, gyr, magRef, 0);
    const Statef after = TV_GetLastState_f();
    check(memcmp(&after, &s, sizeof s) == 0, "a refused call leaves the newest record alone");
    check(refused.w > 0.999999f, "a refused call returns an earlier orientation");

    const vec newRef = {0.0, 0.0, -1.0};
    TV_SetAccIdentity(newRef);
    const vecf got = TV_GetAccIdentity_f();
    check(got.x == 0.0f && got.y == 0.0f && got.z == -1.0f, "accelerometer reference round trip");

    /* The header-only east-north-up references: a field straight down. */
    TV_SetEastNorthUp(90.0, 0.0, 9.8);
    const vecf upRef = TV_GetAccIdentity_f(), downField = TV_GetMagIdentity_f();
    check(upRef.x == 0.0f && upRef.y == 0.0f && upRef.z == 9.8f, "east-north-up accelerometer reference");
    check(fabsf(downField.x) < 1e-7f && fabsf(downField.y) < 1e-7f && downField.z == -1.0f,
          "east-north-up field reference");

    printf("q = %.9g %.9g %.9g %.9g\nvariance = %.9g\n", q.x, q.y, q.z, q.w, s.variance);

    {
        /* Two objects in double precision: feeding one leaves the other fresh,
         * and a destroyed handle is refused. */
        TVE_Estimator* moving = TVE_Create();
        TVE_Estimator* idle = TVE_Create();
        const vec accD = {0.0, -9.8, 0.0}, gyrD = {0.0, 0.0, 0.0}, magD = {magRef.x, magRef.y, magRef.z};
        const vec gyrBias = {0.25, -0.125, 0.5};
        TolvaneBiasFinder finder;
        quat qd = {0.0, 0.0, 0.0, 0.0};
        State last;
        int i;
        check(moving != NULL && idle != NULL, "two estimator objects");
        TolvaneBiasFinderInit(&finder, 1.0);
        for (i = 0; i < 200; ++i) {
            qd = TVE_Update(moving, accD, gyrD, magD, 10);
            TolvaneBiasFinderAdd(&finder, accD, gyrBias, magD, 0.01);
        }
        last = TVE_GetLastState(moving);
        check(memcmp(&last.q, &qd, sizeof qd) == 0,
              "an object's newest record holds the returned orientation");
        check(TVE_RecordCount(moving) == 200 && TVE_RecordCount(idle) == 0,
              "each object counts its own records");
        check(finder.found && finder.bias.x == 0.25 && finder.bias.z == 0.5,
              "the finder takes the bias at rest");
        TVE_Destroy(moving);
        check(TVE_RecordCount(moving) == -1, "a destroyed handle is refused");
        TVE_Destroy(idle);
        printf("object q = %.17g %.17g %.17g %.17g\n", qd.x, qd.y, qd.z, qd.w);
    }
    return failures == 0 ? 0 : 1;
}
