// The Unity helper and its sample through an app's life: scripted frames
// (30 fps with jitter, sensor noise, Unity's units) drive the package's
// TolvaneOrientation script on the engine stand-in, and each case of the
// table checks the object's rotation against the simulated device's true
// pose, in degrees.
//
// Usage: mono UnityHelperTest.exe           every case, each in a process of its
//                                           own (libTolvane.so and
//                                           libtolvane_estimator.so on
//                                           LD_LIBRARY_PATH)
//        mono UnityHelperTest.exe case K    case K alone
// Prints each case's figure, one line per failure and a closing
// "N passed, M failed" line.

using System;
using System.Diagnostics;
using System.Reflection;
using Tolvane;
using UnityEngine;

// The sample script in a scene: its messages called as the engine calls them.
sealed class Scene
{
    public readonly SimulatedDevice Device = new SimulatedDevice();
    public readonly TolvaneOrientation Script = new TolvaneOrientation();
    public double Fps = 30.0;
    double time;  // seconds since the start
    readonly System.Random jitter = new System.Random(7);

    public Scene(bool useCompass, TolvaneSettingsChoice settings = TolvaneSettingsChoice.Documented)
    {
        Device.HasCompass = useCompass;
        typeof(TolvaneOrientation).GetField("useCompass").SetValue(Script, useCompass);
        typeof(TolvaneOrientation).GetField("settings").SetValue(Script, settings);
        Send("OnEnable");
        Send("Start");
    }

    public void Send(string message, params object[] args)
    {
        MethodInfo m = typeof(TolvaneOrientation).GetMethod(message, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
        if (m != null) m.Invoke(Script, args);
    }

    public double Error { get { return Device.ErrorDeg(Script.transform.rotation); } }

    // One frame: the device moves for the frame's time, then the script reads the sensors.
    public void Frame(double? deltaTime = null)
    {
        double dt = deltaTime ?? (1.0 + 0.1 * (2.0 * jitter.NextDouble() - 1.0)) / Fps;
        if (!double.IsInfinity(dt) && !double.IsNaN(dt) && dt < 60.0) {
            Device.Advance(dt);
            time += dt;
        }
        StubDevice.acceleration = Device.Acceleration();
        StubDevice.rotationRateUnbiased = Device.RotationRate();
        StubDevice.compassRawVector = Device.Compass();
        StubDevice.unscaledDeltaTime = (float)dt;
        Send("Update");
        Send("OnGUI");
    }

    public void Rest(double seconds)
    {
        Device.Rate = new double[3];
        for (int n = (int)Math.Round(seconds * Fps); n > 0; --n) Frame();
    }

    // Held in a hand: a sway of about 2 deg about the device's x and z.
    public void Hold(double seconds)
    {
        const double a = 2.0 * Math.PI / 180.0, w = 2.0 * Math.PI;
        for (int n = (int)Math.Round(seconds * Fps); n > 0; --n) {
            Device.Rate = new[] { a * w * Math.Cos(w * time), 0.0, a * 1.3 * w * Math.Cos(1.3 * w * time) };
            Frame();
        }
        Device.Rate = new double[3];
    }

    // The first frame after a resume: its time covers the pause, and the
    // gyroscope still hands over its reading from before the pause.
    public void ResumeFrame(double pauseSeconds)
    {
        StubDevice.acceleration = Device.Acceleration();
        StubDevice.compassRawVector = Device.Compass();
        StubDevice.unscaledDeltaTime = (float)pauseSeconds;
        Send("Update");
    }

    // A turn about the device's own axis at a constant rate; returns the largest error during it.
    public double Turn(int axis, double degrees, double seconds)
    {
        Device.Rate = new double[3];
        Device.Rate[axis] = degrees * Math.PI / 180.0 / seconds;
        double worst = 0.0;
        for (int n = (int)Math.Round(seconds * Fps); n > 0; --n) {
            Frame();
            worst = Math.Max(worst, Error);
        }
        Device.Rate = new double[3];
        return worst;
    }
}

static class UnityHelperTest
{
    const int Z = 2;  // the device's z: the vertical while it lies flat

    // One case: what it does, the largest error allowed, and the run, which
    // returns the error it measured.
    sealed class Case
    {
        public string Name;
        public double MaxErrorDeg;
        public Func<double> Run;
        public bool WithoutLibrary;
    }

    static readonly Case[] Cases = {
        new Case {
            Name = "with the compass, the accelerometer reads zero for the first frames; a 90 deg turn",
            MaxErrorDeg = 2.0,
            Run = () => {
                var s = new Scene(true);
                s.Device.AccelerometerDelivers = false;
                for (int n = 0; n < 5; ++n) s.Frame();
                s.Device.AccelerometerDelivers = true;
                s.Rest(1.0);
                s.Turn(Z, 90.0, 1.0);
                s.Rest(1.0);
                return s.Error;
            } },
        new Case {
            Name = "held in a hand, a 60 uT magnet beside it for 2 s, and 4 s after it has gone",
            MaxErrorDeg = 4.0,  // 1.3 from the sway alone
            Run = () => {
                var s = new Scene(true);
                s.Hold(3.0);
                s.Device.Magnet = new[] { 60.0, 0.0, 0.0 };  // the field is then 89 uT strong
                s.Hold(2.0);
                double during = s.Error;
                s.Device.Magnet = new double[3];
                s.Hold(4.0);
                return Math.Max(during, s.Error);
            } },
        new Case {
            Name = "a plug-in uses a TolvaneEstimator of its own beside the scene",
            MaxErrorDeg = 1.5,
            Run = () => {
                var s = new Scene(false);
                s.Rest(1.0);
                var plugin = new TolvaneEstimator();
                for (int n = 0; n < 50; ++n)
                    plugin.Update(new Vector3(9.8f, 0f, 0f), new Vector3(0f, 0f, 1e-4f), new Vector3(0f, 1f, 0f), 10000);
                plugin.SetIdentity();
                s.Turn(Z, 90.0, 1.0);
                s.Rest(1.0);
                GC.KeepAlive(plugin);
                return s.Error;
            } },
        new Case {
            Name = "paused for 30 s at the end of a turn, then resumed",
            MaxErrorDeg = 1.5,
            Run = () => {
                var s = new Scene(false);
                s.Rest(1.0);
                // 90 deg and back to the start, still turning when the app
                // goes to the background (even frames: the pose at the pause
                // is the one at the start, whatever a calibration takes).
                foreach (double rate in new[] { Math.PI / 2, -Math.PI / 2 }) {
                    s.Device.Rate[Z] = rate;
                    for (int n = (int)s.Fps; n > 0; --n) s.Frame(1.0 / s.Fps);
                }
                s.Send("OnApplicationPause", true);
                s.Device.Rate = new double[3];
                s.Send("OnApplicationPause", false);
                s.ResumeFrame(30.0);
                s.Rest(2.0);
                return s.Error;
            } },
        new Case {
            Name = "one frame time of +Inf, one of NaN and one of 10^6 s",
            MaxErrorDeg = 1.0,
            Run = () => {
                var s = new Scene(false);
                s.Rest(1.0);
                s.Device.Rate[Z] = 0.2;  // a slow turn meanwhile, so that a wrong gap shows
                s.Frame(double.PositiveInfinity);
                s.Frame();
                s.Frame(double.NaN);
                s.Frame();
                s.Frame(1e6);
                s.Rest(1.0);
                return s.Error;
            } },
        new Case {
            Name = "the newest record of an empty history, in Unity",
            MaxErrorDeg = 0.0,
            Run = () => {
                using (var e = new TolvaneEstimator())
                    return Geometry.ErrorDeg(TolvaneUnity.ToUnityRotation(e.GetLastState().q), Geometry.AxisRotation(0, 0.0));
            } },
        Lag(30.0), Lag(60.0), Lag(100.0),
        new Case {
            // Documented, the compass costs about four frames of lag (12.7 deg here).
            Name = "the sample with the compass and tracking settings at 30 fps, largest lag in a 90 deg/s turn",
            MaxErrorDeg = 1.6 * 90.0 / 30.0,  // about one frame
            Run = () => {
                var s = new Scene(true, TolvaneSettingsChoice.Tracking);
                EstimatorSettings held = TolvaneUnity.Estimator.Settings, tracking = EstimatorSettings.Tracking(1e6);
                Checks.Check(held.ToString() == tracking.ToString(), "the helper's estimator runs tracking for microseconds: " + held);
                s.Rest(2.0);
                return s.Turn(Z, 90.0, 1.0);
            } },
        new Case {
            Name = "east-north-up from lying flat facing 120 deg off north: 2 s after the start, 1 s after a 90 deg turn",
            MaxErrorDeg = 0.5,
            Run = () => {
                var d = new SimulatedDevice();  // its world: x east, y up, z south
                d.Pose = Geometry.Mul(Geometry.AxisRotation(1, -120.0 * Math.PI / 180.0), SimulatedDevice.Flat);
                double[] f = d.Field;
                double inclination = Math.Asin(-f[1] / Math.Sqrt(Geometry.Dot(f, f))) * 180.0 / Math.PI;
                double declination = Math.Atan2(f[0], -f[2]) * 180.0 / Math.PI;
                var e = new TolvaneEstimator();
                TolvaneUnity.UseEastNorthUp(e, (float)inclination, (float)declination);
                const double dt = 1.0 / 30.0;
                Quaternion q = new Quaternion(0f, 0f, 0f, 1f);
                Action<double> feed = seconds => {
                    for (int n = (int)Math.Round(seconds / dt); n > 0; --n) {
                        d.Advance(dt);
                        q = TolvaneUnity.Update(e, d.Acceleration(), d.RotationRate(), d.Compass(), (float)dt);
                    }
                };
                feed(2.0);
                double start = d.ErrorDeg(q);
                d.Rate[Z] = Math.PI / 2;
                feed(1.0);
                d.Rate[Z] = 0.0;
                feed(1.0);
                bool refused = false;
                try {
                    bool magnetic;
                    TolvaneUnity.Calibrate(e, out magnetic);
                } catch (InvalidOperationException) {
                    refused = true;
                }
                Checks.Check(refused, "Calibrate is refused in east-north-up");
                return Math.Max(start, d.ErrorDeg(q));
            } },
        new Case {
            Name = "the library cannot load: the estimator, its finalizer and the sample",
            MaxErrorDeg = 0.0,
            WithoutLibrary = true,
            Run = () => {
                bool refused = false;
                try {
                    new TolvaneEstimator();
                } catch (DllNotFoundException) {
                    refused = true;
                }
                GC.Collect();
                GC.WaitForPendingFinalizers();  // the half-made estimator's finalizer
                StubDevice.label = null;
                var s = new Scene(false);
                s.Frame();
                Checks.Check(refused, "a new TolvaneEstimator throws DllNotFoundException");
                Checks.Check(!string.IsNullOrEmpty(StubDevice.label), "the sample shows why it does not run");
                Checks.Check(!TolvaneEstimator.IsAvailable && !TolvaneUnity.IsAvailable, "IsAvailable says false");
                // Not turned by anything: the identity, the upright pose.
                return Geometry.ErrorDeg(s.Script.transform.rotation, Geometry.AxisRotation(0, 0.0));
            } },
    };

    // The sample's defaults in a 90 deg turn about the vertical in 1 s: the
    // largest lag during it.
    static Case Lag(double fps)
    {
        return new Case {
            Name = "the sample's defaults at " + fps + " fps, largest lag in a 90 deg/s turn",
            MaxErrorDeg = 1.6 * 90.0 / fps,  // about one frame
            Run = () => {
                var s = new Scene((bool)typeof(TolvaneOrientation).GetField("useCompass").GetValue(new TolvaneOrientation()));
                s.Fps = fps;
                s.Rest(2.0);
                return s.Turn(Z, 90.0, 1.0);
            } };
    }

    static void RunCase(Case c)
    {
        double err;
        try {
            err = c.Run();
        } catch (Exception e) {
            Checks.Check(false, c.Name + ": " + e);
            return;
        }
        Console.WriteLine("  {0,6:F2} deg  {1}", err, c.Name);
        Checks.Check(err <= c.MaxErrorDeg, c.Name + ": " + err.ToString("F2") + " deg, allowed " + c.MaxErrorDeg.ToString("F2"));
    }

    // Each case in a process of its own (a fresh library and helper), the
    // case without the library where the loader cannot find it.
    static int RunAll()
    {
        string exe = Assembly.GetExecutingAssembly().Location;
        int passed = 0, failed = 0;
        for (int i = 0; i < Cases.Length; ++i) {
            var start = new ProcessStartInfo("mono", "\"" + exe + "\" case " + i) {
                UseShellExecute = false, RedirectStandardOutput = true,
            };
            if (Cases[i].WithoutLibrary) start.EnvironmentVariables.Remove("LD_LIBRARY_PATH");
            string last = "";
            using (Process p = Process.Start(start)) {
                string line;
                while ((line = p.StandardOutput.ReadLine()) != null) {
                    if (last != "") Console.WriteLine(last);
                    last = line;
                }
                p.WaitForExit();
            }
            string[] summary = last.Split(' ');  // "N passed, M failed"
            if (summary.Length == 4 && summary[1] == "passed,") {
                passed += int.Parse(summary[0]);
                failed += int.Parse(summary[2]);
            } else {
                if (last != "") Console.WriteLine(last);
                Console.WriteLine("FAIL: " + Cases[i].Name + ": the case's process ended without a summary");
                ++failed;
            }
        }
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }

    static int Main(string[] args)
    {
        if (args.Length == 0) return RunAll();
        RunCase(Cases[int.Parse(args[1])]);
        return Checks.Finish();
    }
}
