// Tolvane: nine-axis orientation estimation, C# binding for Unity and .NET.
//
// Drop this file and TolvaneEstimator.cs into a project next to libTolvane.so
// and libtolvane_estimator.so (in Unity the package com.tolvane.orientation
// carries them; by hand, the libraries go to
// Assets/Plugins/Android/libs/arm64-v8a/). Under Unity the single-precision
// vector and quaternion types are UnityEngine.Vector3 and
// UnityEngine.Quaternion, which have the same layout as the library's vecf and
// quatf; elsewhere the binding declares its own vecf and quatf. Under Unity,
// TolvaneUnity also converts Unity's sensor readings to the library's units
// and the library's rotations to Unity's left-handed scene, on an estimator
// object of its own.
//
// TolvaneNative is the library's plain entries: one estimator in global data,
// no handles, no initialisation; call them from one thread at a time.

using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#if UNITY_5_3_OR_NEWER
using TvVecf = UnityEngine.Vector3;
using TvQuatf = UnityEngine.Quaternion;
#else
using TvVecf = Tolvane.vecf;
using TvQuatf = Tolvane.quatf;
#endif

namespace Tolvane
{
    /// <summary>Three doubles x, y, z (the reference-vector setters take this).</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct vec
    {
        public double x, y, z;

        public vec(double x, double y, double z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public override string ToString() { return "(" + x + ", " + y + ", " + z + ")"; }
    }

#if !UNITY_5_3_OR_NEWER
    /// <summary>Three floats x, y, z (UnityEngine.Vector3 under Unity).</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct vecf
    {
        public float x, y, z;

        public vecf(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public override string ToString() { return "(" + x + ", " + y + ", " + z + ")"; }
    }

    /// <summary>Quaternion of four floats x, y, z, w; w is the scalar part and
    /// the identity is (0, 0, 0, 1) (UnityEngine.Quaternion under Unity).</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct quatf
    {
        public float x, y, z, w;

        public quatf(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public override string ToString() { return "(" + x + ", " + y + ", " + z + ", " + w + ")"; }
    }
#endif

    /// <summary>
    /// Single-precision copy of one history record, 112 bytes (the last 4 are
    /// padding). The record built by an update holds the previous call's
    /// accelerometer and magnetometer samples and the mean of the previous and
    /// the current angular rate: the pipeline runs one sample behind the host.
    /// </summary>
    [StructLayout(LayoutKind.Sequential, Size = 112)]
    public struct Statef
    {
        public long reserved0;
        /// <summary>Raw accelerometer sample (gravity of magnitude 9.8).</summary>
        public TvVecf acc;
        /// <summary>Smoothed accelerometer vector.</summary>
        public TvVecf accFiltered;
        public float reserved1;
        /// <summary>Mean angular rate over the step, degrees per time-gap unit.</summary>
        public TvVecf gyr;
        /// <summary>Raw magnetometer sample (magnitude 1).</summary>
        public TvVecf mag;
        /// <summary>Smoothed magnetometer vector.</summary>
        public TvVecf magFiltered;
        /// <summary>Fused orientation: sensor frame to reference frame.</summary>
        public TvQuatf q;
        /// <summary>Smoothed orientation.</summary>
        public TvQuatf qSmoothed;
        /// <summary>Uncertainty of <see cref="q"/>; small after a calibration.</summary>
        public float variance;
    }

    /// <summary>
    /// The C-linkage entry points of libTolvane: the library's default
    /// estimator, in its global data (TolvaneEstimator objects never touch
    /// it). Units: accelerometer with gravity of magnitude 9.8, magnetometer
    /// of magnitude 1, angular rate in degrees per unit of the time gap, time
    /// gap a signed 64-bit count in the caller's unit (for example
    /// microseconds). Quaternions are x, y, z, w and carry vectors of the
    /// sensor's right-handed frame into the right-handed frame of the
    /// references; Unity's scene is left-handed, and
    /// TolvaneUnity.ToUnityRotation converts.
    /// </summary>
    public static class TolvaneNative
    {
        const string Library = "Tolvane";

        // BEGIN GENERATED csharp.plain-imports by bindings/glue/generate.py from the lists; edit those
        /// <summary>
        /// Feeds one sample and returns the fused orientation. The result lags one
        /// sample: it is built from the previous call's accelerometer and magnetometer
        /// readings and integrates the angular rate over the previous call's time gap.
        /// A time gap of 0 or less, or a reading that is not finite or beyond 1e30 in
        /// magnitude, is refused: the result is then the identity, or from the second
        /// record on the second-newest record's orientation. acc: accelerometer,
        /// gravity of magnitude 9.8; gyr: angular rate, degrees per unit of the time
        /// gap; mag: magnetometer, magnitude 1; timeGap: time since the previous
        /// sample, in the caller's unit.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvQuatf TV_Update_f(TvVecf acc, TvVecf gyr, TvVecf mag, long timeGap);

        /// <summary>
        /// Captures the reference pose from the readings of the most recent update
        /// call and re-anchors the newest record's orientation. With a zero
        /// magnetometer reading it re-centres and keeps the field reference.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TV_SetIdentity();

        /// <summary>
        /// The angular rate passed to the most recent update call, degrees per
        /// time-gap unit.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TV_GetGyrOld_f();

        /// <summary>
        /// Copy of the newest history record; all zeros before the first accepted
        /// update.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern Statef TV_GetLastState_f();

        /// <summary>Reference accelerometer vector, rounded to single precision.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TV_GetAccIdentity_f();

        /// <summary>Reference magnetometer vector, rounded to single precision.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TV_GetMagIdentity_f();

        /// <summary>Sets the reference accelerometer vector (double precision, stored unchanged).</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TV_SetAccIdentity(vec v);

        /// <summary>Sets the reference magnetometer vector (double precision, stored unchanged).</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TV_SetMagIdentity(vec v);
        // END GENERATED csharp.plain-imports
    }

#if UNITY_5_3_OR_NEWER
    /// <summary>
    /// Unity's sensor readings into an estimator, in the library's units
    /// (time gaps in microseconds), and the library's rotations in Unity's
    /// scene. The methods without an estimator use the helper's own,
    /// <see cref="Estimator"/>: a TolvaneEstimator, so that no other use of
    /// the library in the process (a plug-in, another scene, TolvaneNative)
    /// can touch it. Call from one thread (the main thread).
    /// </summary>
    public static partial class TolvaneUnity
    {
        const float Gravity = 9.8f;
        const double MicrosecondsPerSecond = 1e6;
        const double DegreesPerMicrosecondPerRadianPerSecond = 180.0 / Math.PI / MicrosecondsPerSecond;

        /// <summary>Frame times (seconds) above this are refused: such a frame is no sample (a pause, a stall).</summary>
        public const float MaxDeltaTime = 1.0f;
        /// <summary>Compass readings with a strength outside this range (µT) are fed as no field.</summary>
        public const double MinFieldMicroTesla = 10.0, MaxFieldMicroTesla = 1000.0;
        // The time over which the field strength the compass is divided by follows its readings.
        const double FieldMeanSeconds = 10.0;

        // What the helper keeps per estimator besides the estimator's state.
        sealed class Feed
        {
            public double fieldMicroTesla;  // 0 until the first field
            public bool eastNorthUp;
        }

        static readonly ConditionalWeakTable<TolvaneEstimator, Feed> feeds = new ConditionalWeakTable<TolvaneEstimator, Feed>();
        static TolvaneEstimator own;

        static Feed FeedOf(TolvaneEstimator e)
        {
            if (e == null) throw new ArgumentNullException("estimator");
            return feeds.GetOrCreateValue(e);
        }

        /// <summary>
        /// The helper's own estimator, made at first use. Throws
        /// DllNotFoundException where the library cannot load (check
        /// <see cref="IsAvailable"/> first).
        /// </summary>
        public static TolvaneEstimator Estimator
        {
            get
            {
                if (own == null) own = new TolvaneEstimator();
                return own;
            }
        }

        /// <summary>Whether the native libraries load here: false in the Editor (no Android library) and on a 32-bit device.</summary>
        public static bool IsAvailable { get { return TolvaneEstimator.IsAvailable; } }

        /// <summary>
        /// The rotation as Unity must apply it to an object that stands for
        /// the device, the device's x, y and z laid onto Unity's x, y and -z
        /// (the screen faces a camera that looks along +z). The zero
        /// quaternion of an empty history (GetLastState before the first
        /// update) becomes the identity.
        /// </summary>
        /// <param name="deviceRotation">A rotation returned by the library.</param>
        public static TvQuatf ToUnityRotation(TvQuatf deviceRotation)
        {
            if (deviceRotation.x == 0f && deviceRotation.y == 0f && deviceRotation.z == 0f && deviceRotation.w == 0f)
                return new TvQuatf(0f, 0f, 0f, 1f);
            // The library's rotation R carries vectors in the device's
            // right-handed axes (x right of the screen, y up along it, z out
            // of the screen) into the reference frame, whose axes are of the
            // same kind. Unity's scene is left-handed: a vector v of either
            // frame is M v there, with M = diag(1, 1, -1), so Unity must
            // apply M R M. For R the turn by t about the axis a, M R M is the
            // turn by t about -(M a) = (-ax, -ay, az): (x, y, z, w) becomes
            // (-x, -y, z, w).
            return new TvQuatf(-deviceRotation.x, -deviceRotation.y, deviceRotation.z, deviceRotation.w);
        }

        /// <summary>
        /// <see cref="ToUnityRotation(TvQuatf)"/> for a rotation into
        /// east-north-up (<see cref="UseEastNorthUp(float, float)"/>): Unity's
        /// x is east, y up and z north.
        /// </summary>
        public static TvQuatf EastNorthUpToUnityRotation(TvQuatf deviceRotation)
        {
            // East-north-up in Unity is (x, y, z) -> (x, z, y), which is M
            // followed by the turn of +90 degrees about x: that turn, applied
            // after M R M.
            TvQuatf u = ToUnityRotation(deviceRotation);
            const float h = 0.70710678f;
            return new TvQuatf(h * (u.w + u.x), h * (u.y - u.z), h * (u.z + u.y), h * (u.w - u.x));
        }

        static TvQuatf InUnity(Feed f, TvQuatf q) { return f.eastNorthUp ? EastNorthUpToUnityRotation(q) : ToUnityRotation(q); }

        /// <summary><see cref="Update(TolvaneEstimator, TvVecf, TvVecf, TvVecf, float)"/> on the helper's own estimator.</summary>
        public static TvQuatf Update(TvVecf acceleration, TvVecf rotationRate, TvVecf compassRawVector, float deltaTime)
        {
            return Update(Estimator, acceleration, rotationRate, compassRawVector, deltaTime);
        }

        /// <summary>
        /// Feeds one sample of Unity's readings and returns the fused
        /// orientation in Unity's scene (one sample behind, as
        /// <see cref="TolvaneNative.TV_Update_f"/>). The readings are taken in
        /// the device's axes as Unity hands them over from the sensors; only
        /// their units change: the acceleration times 9.8, the rate in
        /// degrees per microsecond, the compass divided by a running mean of
        /// its strength (over about 10 s, so that a magnet's change of
        /// strength shows as a disturbance), the frame time in microseconds.
        /// A compass reading whose strength is not within 10 to 1000 µT (zero
        /// before the compass delivers, a glitch) is fed as no field. A
        /// frame time that is not positive, not finite or above
        /// <see cref="MaxDeltaTime"/> is not fed: the newest orientation is
        /// returned unchanged.
        /// </summary>
        /// <param name="estimator">The estimator to feed.</param>
        /// <param name="acceleration">Input.acceleration: gravity in g, (0, -1, 0) held upright.</param>
        /// <param name="rotationRate">Input.gyro.rotationRateUnbiased, radians per second.</param>
        /// <param name="compassRawVector">Input.compass.rawVector, microtesla; zero without a compass.</param>
        /// <param name="deltaTime">Seconds since the previous sample, for example Time.unscaledDeltaTime.</param>
        public static TvQuatf Update(TolvaneEstimator estimator, TvVecf acceleration, TvVecf rotationRate,
                                     TvVecf compassRawVector, float deltaTime)
        {
            Feed f = FeedOf(estimator);
            // Refused before the conversion: the cast of an infinite or huge
            // time to an integer is undefined and differs between processors.
            if (!(deltaTime > 0f && deltaTime <= MaxDeltaTime)) return InUnity(f, estimator.GetLastState().q);
            var acc = new TvVecf(acceleration.x * Gravity, acceleration.y * Gravity, acceleration.z * Gravity);
            const double k = DegreesPerMicrosecondPerRadianPerSecond;
            var gyr = new TvVecf((float)(rotationRate.x * k), (float)(rotationRate.y * k), (float)(rotationRate.z * k));
            long gap = (long)Math.Round(deltaTime * MicrosecondsPerSecond);
            return InUnity(f, estimator.Update(acc, gyr, Field(f, compassRawVector, deltaTime), gap));
        }

        // The compass reading divided by the running mean of its strength.
        static TvVecf Field(Feed f, TvVecf v, float deltaTime)
        {
            double m = Length(v);
            if (!(m >= MinFieldMicroTesla && m <= MaxFieldMicroTesla)) return new TvVecf(0f, 0f, 0f);
            if (f.fieldMicroTesla == 0.0) f.fieldMicroTesla = m;
            else f.fieldMicroTesla += (m - f.fieldMicroTesla) * Math.Min(1.0, deltaTime / FieldMeanSeconds);
            double s = 1.0 / f.fieldMicroTesla;
            return new TvVecf((float)(v.x * s), (float)(v.y * s), (float)(v.z * s));
        }

        /// <summary><see cref="Calibrate(TolvaneEstimator, out bool)"/> on the helper's own estimator.</summary>
        public static bool Calibrate(out bool headingIsMagnetic) { return Calibrate(Estimator, out headingIsMagnetic); }

        /// <summary>
        /// Makes the current pose the reference: tilt is measured from the
        /// vertical, heading from this pose. Returns false, doing nothing,
        /// until an update has fed a finite non-zero acceleration (the
        /// accelerometer reads zero in the first frames): call it again
        /// on a later frame. headingIsMagnetic tells whether the field
        /// reference was taken too: true when the latest update fed a field
        /// (heading is then measured against it); false without one (no
        /// compass, the compass off or not delivering yet, a reading refused
        /// as no field), and heading is then relative to this pose, carried
        /// by the gyroscope alone. Refused with InvalidOperationException
        /// after <see cref="UseEastNorthUp(TolvaneEstimator, float, float)"/>,
        /// whose frame it would drop.
        /// </summary>
        public static bool Calibrate(TolvaneEstimator estimator, out bool headingIsMagnetic)
        {
            Feed f = FeedOf(estimator);
            if (f.eastNorthUp)
                throw new InvalidOperationException("this estimator measures against east-north-up; Calibrate would replace that frame");
            headingIsMagnetic = false;
            double a = Length(estimator.GetAccOld());
            if (!(a > 0.0) || double.IsInfinity(a)) return false;
            estimator.SetIdentity();
            headingIsMagnetic = Length(estimator.GetMagOld()) > 0.0;
            return true;
        }

        /// <summary>
        /// The form of version 1.0: calibrates as <see cref="Calibrate(out bool)"/>
        /// and returns whether the field reference was taken (false also
        /// when nothing was calibrated). The argument is not used.
        /// </summary>
        [Obsolete("use Calibrate(out bool headingIsMagnetic), which also says whether it calibrated")]
        public static bool Calibrate(TvVecf compassRawVector)
        {
            bool magnetic;
            Calibrate(out magnetic);
            return magnetic;
        }

        /// <summary><see cref="UseEastNorthUp(TolvaneEstimator, float, float)"/> on the helper's own estimator.</summary>
        public static void UseEastNorthUp(float inclinationDeg, float declinationDeg)
        {
            UseEastNorthUp(Estimator, inclinationDeg, declinationDeg);
        }

        /// <summary>
        /// Measures the orientation against east-north-up instead of a
        /// calibration pose: from then on <see cref="Update(TolvaneEstimator, TvVecf, TvVecf, TvVecf, float)"/>
        /// returns rotations in a scene whose x is east, y up and z north
        /// (true north). Needs the compass. Take the inclination and
        /// declination of the place from a model of the Earth's field (for
        /// Android's GeomagneticField, getInclination and getDeclination).
        /// The estimate starts from the identity and turns toward the truth
        /// in the first seconds.
        /// </summary>
        /// <param name="estimator">The estimator fed through this helper.</param>
        /// <param name="inclinationDeg">Inclination of the local field, degrees, positive downward.</param>
        /// <param name="declinationDeg">Declination, degrees, positive east.</param>
        public static void UseEastNorthUp(TolvaneEstimator estimator, float inclinationDeg, float declinationDeg)
        {
            Feed f = FeedOf(estimator);
            estimator.SetEastNorthUp(inclinationDeg, declinationDeg, -Gravity);  // Unity reads gravity: -9.8 along up
            f.eastNorthUp = true;
        }

        static double Length(TvVecf v) { return Math.Sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }
    }
#endif
}
