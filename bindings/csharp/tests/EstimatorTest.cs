// TolvaneEstimator: N estimators fed N different streams, interleaved call by
// call (also with the plain entries of TolvaneNative fed one of them) and from
// N threads, give exactly what each stream gives alone through TolvaneNative
// in a fresh process, read back after each step through every reader; a fresh
// estimator equals a fresh process;
// disposal and reset; settings (EstimatorSettingsTest.cs); and the estimator
// imports against the library.
//
// Usage: mono EstimatorTest.exe alone K
//          stream K through TolvaneNative; prints the fresh state, then the stream's hash
//        mono EstimatorTest.exe check ALONE HEADER DYNSYMS
//          ALONE holds the output of "alone K" for K = 0, 1, ..., one process each;
//          HEADER is tolvane_estimator.h, DYNSYMS readelf --dyn-syms -W of its library
// "check" prints one line per failure and a closing "N passed, M failed" line.

using System;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text;
using System.Threading;
using Tolvane;

using TvVecf = Tolvane.vecf;
using TvQuatf = Tolvane.quatf;

// The calls a stream makes, on the library's live state or on an estimator,
// and what it reads back: every reader, through the plain C entries or the
// estimator's methods of the same names.
interface ITolvane
{
    TvQuatf Update(TvVecf acc, TvVecf gyr, TvVecf mag, long gap);
    void SetIdentity();
    void SetAccIdentity(vec v);
    void SetMagIdentity(vec v);
    string Snapshot();
}

static class Readers
{
    // The plain C entries that read the state: the imports that take nothing and return a value.
    static readonly MethodInfo[] plain =
        typeof(TolvaneNative).GetMethods(BindingFlags.Public | BindingFlags.Static)
            .Where(m => m.GetParameters().Length == 0 && m.ReturnType != typeof(void)).OrderBy(m => m.Name).ToArray();
    public static readonly Func<object, object[], object>[] Plain = plain.Select(Invoker.Of).ToArray();

    // The estimator's method for each: TV_GetGyrOld_f becomes GetGyrOld.
    public static readonly Func<object, object[], object>[] OfEstimator = plain.Select(m => {
        string name = m.Name.Substring("TV_".Length);
        if (name.EndsWith("_f")) name = name.Substring(0, name.Length - 2);
        MethodInfo method = typeof(TolvaneEstimator).GetMethod(name, Type.EmptyTypes);
        if (method == null) throw new MissingMethodException("TolvaneEstimator has no method " + name + " for " + m.Name);
        return Invoker.Of(method);
    }).ToArray();

    public static string Read(Func<object, object[], object>[] readers, object target)
    {
        return string.Join(" ", readers.Select(r => Tokens.Write(r(target, new object[0]))));
    }
}

sealed class Plain : ITolvane
{
    public TvQuatf Update(TvVecf a, TvVecf g, TvVecf m, long gap) { return TolvaneNative.TV_Update_f(a, g, m, gap); }
    public void SetIdentity() { TolvaneNative.TV_SetIdentity(); }
    public void SetAccIdentity(vec v) { TolvaneNative.TV_SetAccIdentity(v); }
    public void SetMagIdentity(vec v) { TolvaneNative.TV_SetMagIdentity(v); }
    public string Snapshot() { return Readers.Read(Readers.Plain, null); }
}

sealed class OnEstimator : ITolvane
{
    readonly TolvaneEstimator e;
    public OnEstimator(TolvaneEstimator e) { this.e = e; }
    public TvQuatf Update(TvVecf a, TvVecf g, TvVecf m, long gap) { return e.Update(a, g, m, gap); }
    public void SetIdentity() { e.SetIdentity(); }
    public void SetAccIdentity(vec v) { e.SetAccIdentity(v); }
    public void SetMagIdentity(vec v) { e.SetMagIdentity(v); }
    public string Snapshot() { return Readers.Read(Readers.OfEstimator, e); }
}

static partial class EstimatorTest
{
    const int Streams = 4;
    const int Steps = 260;  // more than the history ring holds

    // Step i of stream k; appends the bits of everything read back.
    static void Step(ITolvane t, int k, int i, StringBuilder out_)
    {
        float x = 0.01f * i, s = 0.1f * (k + 1);
        long gap = i % 53 == 17 ? 0 : 8 + (i + k) % 5;
        out_.Append(Tokens.Write(t.Update(new TvVecf(s + 0.3f * x, -9.8f + s * x, 0.2f * x * x),
                                 new TvVecf(5 * s - 0.2f, 0.3f * x - s, 0.1f * k),
                                 new TvVecf(-0.45f + s * x, 0.89f - 0.01f * x, 0.03f * k), gap)));
        if (i == 40) t.SetIdentity();
        if (i == 90 + k) t.SetAccIdentity(new vec(0.1 * k, -9.7, 0.2));
        if (i == 200) t.SetMagIdentity(new vec(-0.4, 0.9, 0.1 * k));
        out_.Append(t.Snapshot());
    }

    // FNV-1a of the text: one short line per stream.
    static string Hash(StringBuilder text)
    {
        ulong h = 0xCBF29CE484222325;
        foreach (char c in text.ToString()) {
            h ^= c;
            h *= 0x100000001B3;
        }
        return h.ToString("x16");
    }

    static string Line(int k, StringBuilder text) { return "stream " + k + " " + Hash(text); }

    static void Alone(int k)
    {
        var plain = new Plain();
        Console.WriteLine("fresh " + plain.Snapshot());
        var text = new StringBuilder();
        for (int i = 0; i < Steps; ++i) Step(plain, k, i, text);
        Console.WriteLine(Line(k, text));
    }

    // Stream k through target(k), all streams call by call in one thread.
    static string[] Interleaved(Func<int, ITolvane> target)
    {
        var targets = Enumerable.Range(0, Streams).Select(target).ToArray();
        var texts = Enumerable.Range(0, Streams).Select(_ => new StringBuilder()).ToArray();
        for (int i = 0; i < Steps; ++i)
            for (int k = 0; k < Streams; ++k) Step(targets[k], k, i, texts[k]);
        return Enumerable.Range(0, Streams).Select(k => Line(k, texts[k])).ToArray();
    }

    static string[] Threaded()
    {
        var lines = new string[Streams];
        var start = new Barrier(Streams);
        var threads = Enumerable.Range(0, Streams).Select(k => new Thread(() => {
            using (var e = new TolvaneEstimator()) {
                var t = new OnEstimator(e);
                var text = new StringBuilder();
                start.SignalAndWait();  // together, so that the calls interleave
                for (int i = 0; i < Steps; ++i) Step(t, k, i, text);
                lines[k] = Line(k, text);
            }
        })).ToArray();
        foreach (Thread thread in threads) thread.Start();
        foreach (Thread thread in threads) thread.Join();
        return lines;
    }

    // Quaternions x, y, z, w as doubles, for the east-north-up truth.
    static double[] AxisTurn(double ax, double ay, double az, double degrees)
    {
        double h = degrees * Math.PI / 360.0, n = Math.Sqrt(ax * ax + ay * ay + az * az), s = Math.Sin(h) / n;
        return new[] { ax * s, ay * s, az * s, Math.Cos(h) };
    }

    static double[] Mul(double[] a, double[] b)
    {
        return new[] { a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                       a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2] };
    }

    // The world vector w seen in the axes of a device whose pose is q.
    static TvVecf InDevice(double[] q, double[] w)
    {
        double[] c = { -q[0], -q[1], -q[2], q[3] };
        double[] r = Mul(Mul(c, new[] { w[0], w[1], w[2], 0.0 }), q);
        return new TvVecf((float)r[0], (float)r[1], (float)r[2]);
    }

    // A z-up IMU reading specific force (exact readings), at rest tilted by 20 deg with its
    // top 120 deg off north, through SetEastNorthUp: its orientation must be
    // its pose in east-north-up.
    static double EastNorthUpErrorDeg()
    {
        const double inclination = 60.0, declination = 3.0;
        double i = inclination * Math.PI / 180.0, d = declination * Math.PI / 180.0;
        double[] field = { Math.Cos(i) * Math.Sin(d), Math.Cos(i) * Math.Cos(d), -Math.Sin(i) };
        double[] pose = Mul(AxisTurn(0, 0, 1, -120.0), AxisTurn(1, 0, 0, 20.0));
        using (var e = new TolvaneEstimator()) {
            e.SetEastNorthUp(inclination, declination, 9.8);
            TvQuatf q = new TvQuatf();
            for (int n = 0; n < 200; ++n)
                q = e.Update(InDevice(pose, new[] { 0.0, 0.0, 9.8 }), new TvVecf(0, 0, 0), InDevice(pose, field), 10000);
            double dot = Math.Abs(q.x * pose[0] + q.y * pose[1] + q.z * pose[2] + q.w * pose[3]);
            return 2.0 * Math.Acos(Math.Min(1.0, dot)) * 180.0 / Math.PI;
        }
    }

    static int Check(string[] args)
    {
        string[] alone = File.ReadAllLines(args[1]);
        string[] streams = alone.Where(l => l.StartsWith("stream ")).ToArray();
        Checks.Check(streams.Length == Streams, "the alone runs hold " + Streams + " streams");
        Checks.Check(streams.Select(l => l.Split(' ')[2]).Distinct().Count() == Streams, "the streams differ from each other");
        string freshProcess = alone.First(l => l.StartsWith("fresh ")).Substring(6);

        BindingExports.Check("tolvane_estimator", args[2], args[3]);

        // First, while the plain entries' state is still fresh: stream 0 on
        // it, the others on estimators, call by call. Neither side may see
        // the other.
        string[] mixed = Interleaved(k => k == 0 ? (ITolvane)new Plain() : new OnEstimator(new TolvaneEstimator()));
        // The plain state has been used now: the estimators must not see it.
        var plain = new Plain();
        for (int i = 0; i < 50; ++i) Step(plain, 3, i, new StringBuilder());
        using (var fresh = new TolvaneEstimator())
            Checks.Check(new OnEstimator(fresh).Snapshot() == freshProcess, "a fresh estimator equals a fresh process");

        string[] interleaved = Interleaved(k => new OnEstimator(new TolvaneEstimator()));
        string[] threaded = Threaded();
        for (int k = 0; k < Streams; ++k) {
            Checks.Check(mixed[k] == streams[k], (k == 0 ? "plain" : "estimator") + " stream interleaved with " +
                         (k == 0 ? "estimators " : "plain calls ") + mixed[k] + ", alone " + streams[k]);
            Checks.Check(interleaved[k] == streams[k], "interleaved " + interleaved[k] + ", alone " + streams[k]);
            Checks.Check(threaded[k] == streams[k], "threaded " + threaded[k] + ", alone " + streams[k]);
        }

        var used = new TolvaneEstimator();
        var onUsed = new OnEstimator(used);
        for (int i = 0; i < 30; ++i) Step(onUsed, 1, i, new StringBuilder());
        used.Reset();
        Checks.Check(onUsed.Snapshot() == freshProcess, "a reset estimator equals a fresh process");
        used.Dispose();
        used.Dispose();
        bool threw = false;
        try {
            used.SetIdentity();
        } catch (ObjectDisposedException) {
            threw = true;
        }
        Checks.Check(threw, "a disposed estimator refuses calls");

        SettingsChecks(streams, File.ReadAllText(args[2]));

        double enu = EastNorthUpErrorDeg();
        Console.WriteLine("east-north-up, a z-up IMU 2 s at rest: " + enu.ToString("F3") + " deg from the truth");
        Checks.Check(enu < 0.1, "SetEastNorthUp gives the pose in east-north-up, off by " + enu + " deg");
        return Checks.Finish();
    }

    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "alone") {
            Alone(int.Parse(args[1]));
            return 0;
        }
        if (args.Length == 4 && args[0] == "check") return Check(args);
        Console.Error.WriteLine("usage: EstimatorTest.exe alone K | check ALONE HEADER DYNSYMS");
        return 2;
    }
}
