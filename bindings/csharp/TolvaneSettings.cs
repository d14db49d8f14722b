// Settings of an estimator's fusion step (tolvane_estimator.h, TVE_Settings):
// a new TolvaneEstimator runs the documented algorithm, bit for bit as the
// plain entries; the "tracking" preset limits the correction, leaves the
// accelerometer's length out of its rating and smooths the magnetometer over
// one sample.

using System;
using System.Runtime.InteropServices;

namespace Tolvane
{
    /// <summary>
    /// TVE_Settings, 24 bytes. correctionLimit is in degrees per unit of the
    /// time gap (0: no limit); windows 1 to 5 (accelerometer, documented 5)
    /// and 1 to 10 (magnetometer, documented 10) samples. Take one from
    /// <see cref="Documented"/>, <see cref="Tracking"/> or
    /// <see cref="TolvaneEstimator.Settings"/> and change its fields.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct EstimatorSettings
    {
        /// <summary>The size this version takes (TVE_SETTINGS_SIZE).</summary>
        public const uint Size = 24;

        public uint size;
        /// <summary>1: the accelerometer's length is rated (documented); 0: left out.</summary>
        public int accLengthTerm;
        /// <summary>Degrees per unit of the time gap a step may turn toward the references; 0: no limit (documented).</summary>
        public double correctionLimit;
        public int accWindow;
        public int magWindow;

        /// <summary>The documented algorithm's settings, which a new estimator has.</summary>
        public static EstimatorSettings Documented()
        {
            var s = new EstimatorSettings { size = Size };
            TolvaneEstimatorNative.TVE_DocumentedSettings(ref s);
            return s;
        }

        /// <summary>
        /// The tracking preset: the correction limited to 5.7 degrees per
        /// second, the accelerometer's length left out, a magnetometer window
        /// of one sample. The library does not know the unit of the time gap:
        /// give the host's ticks per second (1e6 for microseconds).
        /// </summary>
        public static EstimatorSettings Tracking(double ticksPerSecond)
        {
            var s = new EstimatorSettings { size = Size };
            if (TolvaneEstimatorNative.TVE_TrackingSettings(ref s, ticksPerSecond) != TolvaneEstimatorNative.TVE_OK)
                throw new ArgumentOutOfRangeException("ticksPerSecond", ticksPerSecond, "expected a finite number > 0");
            return s;
        }

        public override string ToString()
        {
            return "accLengthTerm " + accLengthTerm + ", correctionLimit " + correctionLimit.ToString("R") +
                   ", accWindow " + accWindow + ", magWindow " + magWindow;
        }
    }

    public static partial class TolvaneEstimatorNative
    {
        /// <summary>Results of the settings entries.</summary>
        public const int TVE_OK = 0, TVE_ERROR_HANDLE = -1, TVE_ERROR_SIZE = -2, TVE_ERROR_VALUE = -3;

        /// <summary>Gives e the settings s; a refusal changes nothing.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TVE_SetSettings(IntPtr e, ref EstimatorSettings s);

        /// <summary>Writes e's settings into s (s.size at least EstimatorSettings.Size).</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TVE_GetSettings(IntPtr e, ref EstimatorSettings s);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TVE_DocumentedSettings(ref EstimatorSettings s);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TVE_TrackingSettings(ref EstimatorSettings s, double ticksPerSecond);
    }

    public sealed partial class TolvaneEstimator
    {
        /// <summary>
        /// The settings the estimator runs with; they may be changed between
        /// updates, and <see cref="Reset"/> keeps them. Setting a field out of
        /// its range throws ArgumentException and changes nothing. Changing a
        /// window's size empties that window.
        /// </summary>
        public EstimatorSettings Settings
        {
            get
            {
                var s = new EstimatorSettings { size = EstimatorSettings.Size };
                lock (gate) TolvaneEstimatorNative.TVE_GetSettings(Live(), ref s);
                return s;
            }
            set
            {
                value.size = EstimatorSettings.Size;
                int r;
                lock (gate) r = TolvaneEstimatorNative.TVE_SetSettings(Live(), ref value);
                if (r != TolvaneEstimatorNative.TVE_OK) throw new ArgumentException("the estimator refused the settings " + value + " (" + r + ")");
            }
        }

        /// <summary>Gives the estimator the tracking preset for time gaps of ticksPerSecond (1e6 for microseconds).</summary>
        public void SetTracking(double ticksPerSecond) { Settings = EstimatorSettings.Tracking(ticksPerSecond); }
    }

#if UNITY_5_3_OR_NEWER
    /// <summary>The settings an Inspector offers: the documented algorithm, or the tracking preset.</summary>
    public enum TolvaneSettingsChoice
    {
        Documented,
        Tracking,
    }

    public static partial class TolvaneUnity
    {
        /// <summary>Ticks per second of the time gaps the helper feeds (microseconds).</summary>
        public const double GapTicksPerSecond = MicrosecondsPerSecond;

        /// <summary>Gives estimator the documented settings or the tracking preset for the helper's time gaps.</summary>
        public static void UseSettings(TolvaneEstimator estimator, TolvaneSettingsChoice choice)
        {
            if (estimator == null) throw new ArgumentNullException("estimator");
            estimator.Settings = choice == TolvaneSettingsChoice.Tracking ? EstimatorSettings.Tracking(GapTicksPerSecond)
                                                                          : EstimatorSettings.Documented();
        }
    }
#endif
}
