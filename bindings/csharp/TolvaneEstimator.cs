// Tolvane estimators for C#: several estimator states in one process, safe
// to use from any thread. Needs libtolvane_estimator.so next to libTolvane.so
// (in Unity the package com.tolvane.orientation carries both; by hand, both go
// to Assets/Plugins/Android/libs/arm64-v8a/).
//
// Each TolvaneEstimator holds a whole estimator state of its own. A call
// takes a process-wide C# lock and the estimator library's lock (which every
// other binding in the process takes too), swaps the object's state into the
// library when another estimator used it last, and calls the entry point.
// Code that calls TolvaneNative directly acts on whichever state is live and
// takes no lock: use one or the other.

using System;
using System.Runtime.InteropServices;
using System.Threading;

#if UNITY_5_3_OR_NEWER
using TvVecf = UnityEngine.Vector3;
using TvQuatf = UnityEngine.Quaternion;
#else
using TvVecf = Tolvane.vecf;
using TvQuatf = Tolvane.quatf;
#endif

namespace Tolvane
{
    /// <summary>The C entry points of libtolvane_estimator (see tolvane_estimator.h).</summary>
    public static class TolvaneEstimatorNative
    {
        const string Library = "tolvane_estimator";

        /// <summary>A new estimator in the state of a freshly loaded library; zero when out of memory.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr TVE_Create();

        /// <summary>Frees an estimator; zero is allowed.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Destroy(IntPtr e);

        /// <summary>Makes e's state the library's live state. Call with the lock held.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Activate(IntPtr e);

        /// <summary>Puts e back to the state of a freshly loaded library.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Reset(IntPtr e);

        /// <summary>Takes the process-wide (recursive) lock.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Lock();

        /// <summary>Releases the process-wide lock.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Unlock();
    }

    /// <summary>
    /// One orientation estimator with the entry points of
    /// <see cref="TolvaneNative"/> as methods (same units and results),
    /// acting on this object's own state. Dispose it to free the state.
    /// </summary>
    public sealed class TolvaneEstimator : IDisposable
    {
        static readonly object Gate = new object();
        IntPtr handle;

        /// <summary>A fresh estimator, as a newly loaded library holds it.</summary>
        public TolvaneEstimator()
        {
            handle = TolvaneEstimatorNative.TVE_Create();
            if (handle == IntPtr.Zero) throw new OutOfMemoryException("no memory for an estimator state");
        }

        ~TolvaneEstimator() { TolvaneEstimatorNative.TVE_Destroy(handle); }

        /// <summary>Frees the state; later calls throw ObjectDisposedException.</summary>
        public void Dispose()
        {
            lock (Gate) {
                TolvaneEstimatorNative.TVE_Destroy(handle);
                handle = IntPtr.Zero;
            }
            GC.SuppressFinalize(this);
        }

        // Both locks held and this estimator's state live, until disposed.
        struct Active : IDisposable
        {
            public Active(TolvaneEstimator e)
            {
                Monitor.Enter(Gate);
                bool locked = false;
                try {
                    if (e.handle == IntPtr.Zero) throw new ObjectDisposedException("TolvaneEstimator");
                    TolvaneEstimatorNative.TVE_Lock();
                    locked = true;
                    TolvaneEstimatorNative.TVE_Activate(e.handle);
                } catch {
                    if (locked) TolvaneEstimatorNative.TVE_Unlock();
                    Monitor.Exit(Gate);
                    throw;
                }
            }

            public void Dispose()
            {
                TolvaneEstimatorNative.TVE_Unlock();
                Monitor.Exit(Gate);
            }
        }

        /// <summary>Feeds one sample; see <see cref="TolvaneNative.TV_Update_f"/>.</summary>
        public TvQuatf Update(TvVecf acc, TvVecf gyr, TvVecf mag, long timeGap)
        {
            using (new Active(this)) return TolvaneNative.TV_Update_f(acc, gyr, mag, timeGap);
        }

        /// <summary>Captures the reference pose; see <see cref="TolvaneNative.TV_SetIdentity"/>.</summary>
        public void SetIdentity()
        {
            using (new Active(this)) TolvaneNative.TV_SetIdentity();
        }

        /// <summary>The angular rate of the most recent update call.</summary>
        public TvVecf GetGyrOld()
        {
            using (new Active(this)) return TolvaneNative.TV_GetGyrOld_f();
        }

        /// <summary>Copy of the newest history record.</summary>
        public Statef GetLastState()
        {
            using (new Active(this)) return TolvaneNative.TV_GetLastState_f();
        }

        /// <summary>Reference accelerometer vector, rounded to single precision.</summary>
        public TvVecf GetAccIdentity()
        {
            using (new Active(this)) return TolvaneNative.TV_GetAccIdentity_f();
        }

        /// <summary>Reference magnetometer vector, rounded to single precision.</summary>
        public TvVecf GetMagIdentity()
        {
            using (new Active(this)) return TolvaneNative.TV_GetMagIdentity_f();
        }

        /// <summary>Sets the reference accelerometer vector.</summary>
        public void SetAccIdentity(vec v)
        {
            using (new Active(this)) TolvaneNative.TV_SetAccIdentity(v);
        }

        /// <summary>Sets the reference magnetometer vector.</summary>
        public void SetMagIdentity(vec v)
        {
            using (new Active(this)) TolvaneNative.TV_SetMagIdentity(v);
        }

        /// <summary>Back to the state of a freshly loaded library.</summary>
        public void Reset()
        {
            using (new Active(this)) TolvaneEstimatorNative.TVE_Reset(handle);
        }
    }
}
