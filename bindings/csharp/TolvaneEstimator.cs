// Tolvane estimators for C#: independent estimators in one process, safe to
// use from any thread. Needs libtolvane_estimator.so (in Unity the package
// com.tolvane.orientation carries it; by hand, it goes to
// Assets/Plugins/Android/libs/arm64-v8a/).
//
// Each TolvaneEstimator owns a whole estimator state in the estimator library
// and calls that object's TVE_ entries. No call touches the state of the plain
// TV_ entries (TolvaneNative), which stay a separate default estimator.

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
    /// <summary>
    /// The C entry points of libtolvane_estimator (see tolvane_estimator.h):
    /// the library's entries of the same name without TVE_, on the object
    /// given first. A handle that is not live (zero, destroyed) changes
    /// nothing and gives all-zero results; TVE_RecordCount then gives -1.
    /// </summary>
    public static partial class TolvaneEstimatorNative
    {
        const string Library = "tolvane_estimator";

        // BEGIN GENERATED csharp.object-imports by bindings/glue/generate.py from the lists; edit those
        /// <summary>
        /// A new estimator holding the state of a freshly loaded library; NULL when
        /// out of memory.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr TVE_Create();

        /// <summary>Frees e. NULL, a destroyed or an unknown handle is ignored.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Destroy(IntPtr e);

        /// <summary>Puts e back to the state of a freshly loaded library; its settings stay.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_Reset(IntPtr e);

        /// <summary>
        /// The number of history records (0 to 200): an update that was accepted
        /// raises it until the ring is full, so comparing it before and after an
        /// update tells whether the library took the sample. The C entry gives -1 for
        /// a handle that is not live.
        /// </summary>
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TVE_RecordCount(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern vec TVE_GetAccOld(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern vec TVE_GetGyrOld(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern vec TVE_GetMagOld(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvQuatf TVE_Update_f(IntPtr e, TvVecf acc, TvVecf gyr, TvVecf mag, long timeGap);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern Statef TVE_GetLastState_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern Statef TVE_GetSecondLastState_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TVE_GetAccOld_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TVE_GetGyrOld_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TVE_GetMagOld_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetIdentity(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetIdentityAccordingToRecords(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern vec TVE_GetAccIdentity(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern vec TVE_GetMagIdentity(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetAccIdentity(IntPtr e, vec v);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetMagIdentity(IntPtr e, vec v);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TVE_GetAccIdentity_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern TvVecf TVE_GetMagIdentity_f(IntPtr e);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetAccIdentity_f(IntPtr e, TvVecf v);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TVE_SetMagIdentity_f(IntPtr e, TvVecf v);
        // END GENERATED csharp.object-imports
    }

    /// <summary>
    /// One orientation estimator with the entry points of
    /// <see cref="TolvaneNative"/> as methods (same units and results),
    /// acting on this object's own state. Any thread may call; calls on one
    /// object run one at a time, different objects in parallel. Dispose it to
    /// free the state; a disposed object throws ObjectDisposedException.
    /// </summary>
    public sealed partial class TolvaneEstimator : IDisposable
    {
        // About what an estimator holds in native memory (200 records of 208
        // bytes, the filters and the rest), reported to the collector so that
        // undisposed estimators are collected in time.
        const long NativeBytes = 43 * 1024;

        // Serialises the calls with Dispose, so that no call can reach a
        // handle after it has been freed (or reused by a new estimator).
        readonly object gate = new object();
        IntPtr handle;

        /// <summary>
        /// A fresh estimator, as a newly loaded library holds it. Throws
        /// DllNotFoundException when libtolvane_estimator cannot be loaded
        /// (the Editor, a 32-bit device): see <see cref="IsAvailable"/>.
        /// </summary>
        public TolvaneEstimator()
        {
            handle = TolvaneEstimatorNative.TVE_Create();
            if (handle == IntPtr.Zero) throw new OutOfMemoryException("no memory for an estimator state");
            GC.AddMemoryPressure(NativeBytes);
        }

        // Also runs for an object whose constructor threw: then there is
        // nothing to free, and the library (perhaps missing) is not called.
        ~TolvaneEstimator() { Free(); }

        static bool? available;

        /// <summary>Whether libtolvane_estimator loads in this process (false in the Editor and on a 32-bit device).</summary>
        public static bool IsAvailable
        {
            get
            {
                if (!available.HasValue) {
                    try {
                        TolvaneEstimatorNative.TVE_RecordCount(IntPtr.Zero);
                        available = true;
                    } catch (Exception e) {
                        if (!(e is DllNotFoundException || e is EntryPointNotFoundException || e is BadImageFormatException)) throw;
                        available = false;
                    }
                }
                return available.Value;
            }
        }

        /// <summary>Frees the state; later calls throw ObjectDisposedException.</summary>
        public void Dispose()
        {
            lock (gate) Free();
            GC.SuppressFinalize(this);
        }

        void Free()
        {
            if (handle == IntPtr.Zero) return;
            TolvaneEstimatorNative.TVE_Destroy(handle);
            handle = IntPtr.Zero;
            GC.RemoveMemoryPressure(NativeBytes);
        }

        // The handle of a live estimator; call with the gate held.
        IntPtr Live()
        {
            if (handle == IntPtr.Zero) throw new ObjectDisposedException("TolvaneEstimator");
            return handle;
        }

        // BEGIN GENERATED csharp.object-methods by bindings/glue/generate.py from the lists; edit those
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
        public TvQuatf Update(TvVecf acc, TvVecf gyr, TvVecf mag, long timeGap)
        {
            lock (gate) return TolvaneEstimatorNative.TVE_Update_f(Live(), acc, gyr, mag, timeGap);
        }

        /// <summary>
        /// Captures the reference pose from the readings of the most recent update
        /// call and re-anchors the newest record's orientation. With a zero
        /// magnetometer reading it re-centres and keeps the field reference.
        /// </summary>
        public void SetIdentity()
        {
            lock (gate) TolvaneEstimatorNative.TVE_SetIdentity(Live());
        }

        /// <summary>
        /// The angular rate passed to the most recent update call, degrees per
        /// time-gap unit.
        /// </summary>
        public TvVecf GetGyrOld()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetGyrOld_f(Live());
        }

        /// <summary>
        /// Copy of the newest history record; all zeros before the first accepted
        /// update.
        /// </summary>
        public Statef GetLastState()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetLastState_f(Live());
        }

        /// <summary>Reference accelerometer vector, rounded to single precision.</summary>
        public TvVecf GetAccIdentity()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetAccIdentity_f(Live());
        }

        /// <summary>Reference magnetometer vector, rounded to single precision.</summary>
        public TvVecf GetMagIdentity()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetMagIdentity_f(Live());
        }

        /// <summary>Sets the reference accelerometer vector (double precision, stored unchanged).</summary>
        public void SetAccIdentity(vec v)
        {
            lock (gate) TolvaneEstimatorNative.TVE_SetAccIdentity(Live(), v);
        }

        /// <summary>Sets the reference magnetometer vector (double precision, stored unchanged).</summary>
        public void SetMagIdentity(vec v)
        {
            lock (gate) TolvaneEstimatorNative.TVE_SetMagIdentity(Live(), v);
        }

        /// <summary>The accelerometer reading of the most recent update call.</summary>
        public TvVecf GetAccOld()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetAccOld_f(Live());
        }

        /// <summary>The magnetometer reading of the most recent update call.</summary>
        public TvVecf GetMagOld()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetMagOld_f(Live());
        }

        /// <summary>Copy of the second-newest history record.</summary>
        public Statef GetSecondLastState()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_GetSecondLastState_f(Live());
        }

        /// <summary>Sets the references to the mean raw readings of the stored history.</summary>
        public void SetIdentityAccordingToRecords()
        {
            lock (gate) TolvaneEstimatorNative.TVE_SetIdentityAccordingToRecords(Live());
        }

        /// <summary>Puts e back to the state of a freshly loaded library; its settings stay.</summary>
        public void Reset()
        {
            lock (gate) TolvaneEstimatorNative.TVE_Reset(Live());
        }

        /// <summary>
        /// The number of history records (0 to 200): an update that was accepted
        /// raises it until the ring is full, so comparing it before and after an
        /// update tells whether the library took the sample. The C entry gives -1 for
        /// a handle that is not live.
        /// </summary>
        public int RecordCount()
        {
            lock (gate) return TolvaneEstimatorNative.TVE_RecordCount(Live());
        }
        // END GENERATED csharp.object-methods

        /// <summary>
        /// Sets references for east-north-up (x east, y north, z up): the
        /// output then carries the device's vectors into that frame. The
        /// accelerometer reference is what the readings fed read at rest in
        /// the pose of the identity (lying flat, screen up, top to true
        /// north): +9.8 for specific force (most IMUs, Android's sensor
        /// events), -9.8 for gravity (Unity's Input.acceleration times 9.8).
        /// The field reference is the unit field of that place,
        /// (cos I sin D, cos I cos D, -sin I).
        /// </summary>
        /// <param name="inclinationDeg">Inclination I of the local field, degrees, positive downward.</param>
        /// <param name="declinationDeg">Declination D, degrees, positive east of true north.</param>
        /// <param name="accelerationUp">The accelerometer's reading along up at rest: 9.8 or -9.8.</param>
        public void SetEastNorthUp(double inclinationDeg, double declinationDeg, double accelerationUp)
        {
            double i = inclinationDeg * Math.PI / 180.0, d = declinationDeg * Math.PI / 180.0;
            lock (gate) {
                IntPtr e = Live();
                TolvaneEstimatorNative.TVE_SetAccIdentity(e, new vec(0.0, 0.0, accelerationUp));
                TolvaneEstimatorNative.TVE_SetMagIdentity(e, new vec(Math.Cos(i) * Math.Sin(d), Math.Cos(i) * Math.Cos(d), -Math.Sin(i)));
            }
        }
    }
}
