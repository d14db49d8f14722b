// Tolvane: nine-axis orientation estimation, C# binding for Unity and .NET.
//
// Drop this file into a project next to libTolvane.so (in Unity the package
// com.tolvane.orientation carries both; by hand, the library goes to
// Assets/Plugins/Android/libs/arm64-v8a/libTolvane.so). Under Unity the
// single-precision vector and quaternion types are UnityEngine.Vector3 and
// UnityEngine.Quaternion, which have the same layout as the library's vecf
// and quatf; elsewhere the binding declares its own vecf and quatf. Under
// Unity, TolvaneUnity also converts Unity's sensor readings to the library's
// units and the library's rotations to Unity's left-handed scene.
//
// The library holds one estimator in global data: no handles, no
// initialisation. Call every entry point from one thread at a time.

using System;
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
    /// The C-linkage entry points of libTolvane. Units: accelerometer
    /// with gravity of magnitude 9.8, magnetometer of magnitude 1, angular
    /// rate in degrees per unit of the time gap, time gap a signed 64-bit
    /// count in the caller's unit (for example microseconds). Quaternions are
    /// x, y, z, w in the engine's conventions (forward +Z, up +Y).
    /// </summary>
    public static class TolvaneNative
    {
        const string Library = "Tolvane";

        /// <summary>
        /// Feeds one sample and returns the fused orientation. The result
        /// lags one sample: it is built from the previous call's accelerometer
        /// and magnetometer readings and integrates the angular rate over the
        /// previous call's time gap. A time gap of 0 or less, or a reading
        /// that is not finite or beyond 1e30 in magnitude, is refused: the
        /// result is then the identity, or from the second record on the
        /// second-newest record's orientation.
        /// </summary>
        /// <param name="acc">Accelerometer, gravity of magnitude 9.8.</param>
        /// <param name="gyr">Angular rate, degrees per unit of <paramref name="timeGap"/>.</param>
        /// <param name="mag">Magnetometer, magnitude 1.</param>
        /// <param name="timeGap">Time since the previous sample, in the caller's unit.</param>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvQuatf TV_Update_f(TvVecf acc, TvVecf gyr, TvVecf mag, long timeGap);

        /// <summary>
        /// Captures the reference pose from the readings of the most recent
        /// update call and re-anchors the newest record's orientation.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TV_SetIdentity();

        /// <summary>The angular rate passed to the most recent update call, degrees per time-gap unit.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TV_GetGyrOld_f();

        /// <summary>Copy of the newest history record; all zeros before the first accepted update.</summary>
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
    }

#if UNITY_5_3_OR_NEWER
    /// <summary>
    /// The library's rotations in Unity's scene, and Unity's sensor readings
    /// in the library's units (time gaps in microseconds).
    /// </summary>
    public static class TolvaneUnity
    {
        const float Gravity = 9.8f;
        const double MicrosecondsPerSecond = 1e6;
        const double DegreesPerMicrosecondPerRadianPerSecond = 180.0 / Math.PI / MicrosecondsPerSecond;

        /// <summary>
        /// The rotation as Unity must apply it to an object that stands for
        /// the device, the device's x, y and z laid onto Unity's x, y and -z
        /// (the screen faces a camera that looks along +z).
        /// </summary>
        /// <param name="deviceRotation">A rotation returned by the library.</param>
        public static TvQuatf ToUnityRotation(TvQuatf deviceRotation)
        {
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
        /// Feeds one sample of Unity's readings and returns the fused
        /// orientation in Unity's scene (one sample behind, as
        /// <see cref="TolvaneNative.TV_Update_f"/>). The readings are taken in
        /// the device's axes as Unity hands them over from the sensors;
        /// only their units change.
        /// </summary>
        /// <param name="acceleration">Input.acceleration: gravity in g, (0, -1, 0) held upright.</param>
        /// <param name="rotationRate">Input.gyro.rotationRateUnbiased, radians per second.</param>
        /// <param name="compassRawVector">Input.compass.rawVector, microtesla.</param>
        /// <param name="deltaTime">Seconds since the previous sample, for example Time.unscaledDeltaTime.</param>
        public static TvQuatf Update(TvVecf acceleration, TvVecf rotationRate, TvVecf compassRawVector, float deltaTime)
        {
            var acc = new TvVecf(acceleration.x * Gravity, acceleration.y * Gravity, acceleration.z * Gravity);
            const double k = DegreesPerMicrosecondPerRadianPerSecond;
            var gyr = new TvVecf((float)(rotationRate.x * k), (float)(rotationRate.y * k), (float)(rotationRate.z * k));
            long gap = (long)Math.Round(deltaTime * MicrosecondsPerSecond);
            return ToUnityRotation(TolvaneNative.TV_Update_f(acc, gyr, UnitLength(compassRawVector), gap));
        }

        /// <summary>
        /// Makes the current pose the reference: tilt is measured from the
        /// vertical, heading from this pose. Pass the compass reading given
        /// to the latest <see cref="Update"/>. Returns whether the field
        /// reference was taken too: true when that reading is a field, and
        /// heading is then measured against it; false when it is zero (no
        /// compass, the compass off, or one that has not delivered yet), and
        /// heading is then relative to this pose, carried by the gyroscope
        /// alone. A reading that is not finite made the library refuse that
        /// update: nothing is calibrated and the result is false. The library
        /// also changes nothing while the latest accelerometer reading is zero.
        /// </summary>
        public static bool Calibrate(TvVecf compassRawVector)
        {
            double length = Length(compassRawVector);
            if (double.IsNaN(length) || double.IsInfinity(length)) return false;
            TolvaneNative.TV_SetIdentity();
            return length > 0.0;
        }

        static double Length(TvVecf v) { return Math.Sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }

        static bool IsField(double length) { return length > 0.0 && !double.IsInfinity(length); }

        // Zero and non-finite readings pass unchanged: the library treats
        // them as a missing field or refuses them.
        static TvVecf UnitLength(TvVecf v)
        {
            double m = Length(v);
            if (!IsField(m)) return v;
            return new TvVecf((float)(v.x / m), (float)(v.y / m), (float)(v.z / m));
        }
    }
#endif
}
