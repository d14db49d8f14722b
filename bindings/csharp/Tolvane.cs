// Tolvane: nine-axis orientation estimation, C# binding for Unity and .NET.
//
// Drop this file into a project next to libTolvane.so (in Unity:
// Assets/Plugins/Android/libs/arm64-v8a/libTolvane.so). Under Unity the
// single-precision vector and quaternion types are UnityEngine.Vector3 and
// UnityEngine.Quaternion, which have the same layout as the library's vecf
// and quatf; elsewhere the binding declares its own vecf and quatf.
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
    /// The eight C-linkage entry points of libTolvane. Units: accelerometer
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
}
