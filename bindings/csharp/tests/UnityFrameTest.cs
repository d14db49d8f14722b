// A simulated device lies flat, is calibrated, then turns by known
// right-handed rotations about each of its own axes: first with the compass
// off (the library reads a zero field and the gyroscope alone carries the
// heading), then once more after the compass delivers and a calibration takes
// the field; at 30, 60 and 100 frames per second. Its readings, in the units
// Unity hands over, go through TolvaneUnity into an estimator; the rotation
// that comes back must move the Unity object's axes the way the device's axes
// move, expressed in Unity's coordinates (SimulatedDevice.cs). Prints the
// largest lag in the 90 deg/s turns for each rate, with the compass and
// without.
//
// Usage: mono UnityFrameTest.exe (needs libtolvane_estimator.so on the library path).

using System;
using Tolvane;
using UnityEngine;

static class UnityFrameTest
{
    // Allowed error at rest, and while turning the lag in frames: the output
    // runs one sample behind, and with the compass the smoothed field trails
    // the turn by several samples more. A mirrored axis or a wrong rate unit
    // is off by tens of degrees.
    const double RestErrorDeg = 1.0;
    const double LagFramesWithoutCompass = 1.5, LagFramesWithCompass = 7.0;

    static SimulatedDevice device;
    static TolvaneEstimator estimator;
    static Quaternion rotation;
    static double dt;

    static void Feed()
    {
        device.Advance(dt);
        rotation = TolvaneUnity.Update(estimator, device.Acceleration(), device.RotationRate(), device.Compass(), (float)dt);
    }

    static void Rest(double seconds)
    {
        device.Rate = new double[3];
        for (int n = (int)Math.Round(seconds / dt); n > 0; --n) Feed();
    }

    static void CheckAxes(string when, double maxErrorDeg)
    {
        double err = device.ErrorDeg(rotation);
        Checks.Check(err <= maxErrorDeg, when + ": off by " + err.ToString("F2") + " deg, allowed " + maxErrorDeg.ToString("F2"));
    }

    // (axis, degrees, seconds): each a turn at a constant rate about the
    // device's own axis, checked all the way and after a rest. Returns the
    // largest error during the turns at 90 deg/s.
    static double Turns(string setting, double lagFrames)
    {
        var turns = new[] {
            new { Axis = 0, Degrees = 90.0, Seconds = 1.0 },
            new { Axis = 1, Degrees = 90.0, Seconds = 1.5 },
            new { Axis = 2, Degrees = 90.0, Seconds = 1.0 },
            new { Axis = 0, Degrees = -120.0, Seconds = 2.0 },
            new { Axis = 1, Degrees = -45.0, Seconds = 0.5 },
            new { Axis = 2, Degrees = -150.0, Seconds = 1.5 },
        };
        double lag90 = 0.0;
        foreach (var t in turns) {
            int steps = (int)Math.Round(t.Seconds / dt);
            double degPerSec = t.Degrees / t.Seconds;
            device.Rate = new double[3];
            device.Rate[t.Axis] = degPerSec * Math.PI / 180.0;
            string name = setting + ", turn " + t.Degrees + " deg about " + "xyz"[t.Axis];
            double peak = 0.0;
            for (int n = 1; n <= steps; ++n) {
                Feed();
                peak = Math.Max(peak, device.ErrorDeg(rotation));
            }
            double allowed = Math.Abs(degPerSec) * dt * lagFrames + RestErrorDeg;
            Checks.Check(peak <= allowed, name + ": " + peak.ToString("F2") + " deg behind, allowed " + allowed.ToString("F2"));
            if (Math.Abs(Math.Abs(degPerSec) - 90.0) < 1e-9) lag90 = Math.Max(lag90, peak);
            Rest(0.5);
            CheckAxes(name + ", at rest", RestErrorDeg);
        }
        return lag90;
    }

    static void AtRate(double fps)
    {
        dt = 1.0 / fps;
        string rate = fps + " fps";
        device = new SimulatedDevice();
        estimator = new TolvaneEstimator();

        // Compass off. The view has drifted by 60 deg in heading (a turn
        // about the vertical that the pose leaves out, as a gyroscope bias
        // would add it up); calibrating re-centres it but takes no field.
        device.HasCompass = false;
        Rest(1.0);
        for (int n = (int)Math.Round(0.5 / dt); n > 0; --n)
            rotation = TolvaneUnity.Update(estimator, device.Acceleration(), new Vector3(0, 0, (float)(Math.PI * 2 / 3)),
                                           device.Compass(), (float)dt);
        Rest(0.5);
        bool magnetic;
        Checks.Check(TolvaneUnity.Calibrate(estimator, out magnetic) && !magnetic, rate + ": calibration without a field takes none");
        Rest(0.5);
        CheckAxes(rate + ", no compass, flat after calibration", RestErrorDeg);
        double lagWithout = Turns(rate + ", no compass", LagFramesWithoutCompass);

        // The compass delivers: the game calibrates once more, taking the field.
        device.HasCompass = true;
        device.Pose = SimulatedDevice.Flat;
        Rest(1.0);
        Checks.Check(TolvaneUnity.Calibrate(estimator, out magnetic) && magnetic, rate + ": calibration with a field takes it");
        Rest(0.5);
        CheckAxes(rate + ", flat after calibration", RestErrorDeg);
        Statef last = estimator.GetLastState();
        Checks.Check(Math.Abs(Length(last.acc) - 9.8) < 0.1, rate + ": the library gets gravity of 9.8, got " + Length(last.acc));
        Checks.Check(Math.Abs(Length(last.mag) - 1.0) < 0.02, rate + ": the library gets a field of 1, got " + Length(last.mag));
        double lagWith = Turns(rate + ", compass", LagFramesWithCompass);
        Console.WriteLine("  {0,3} fps: largest lag in a 90 deg/s turn {1,5:F2} deg without the compass, {2,5:F2} deg with it",
                          fps, lagWithout, lagWith);

        // A compass reading that is not finite is fed as no field: the
        // update counts, and a calibration after it takes no field.
        int records = estimator.RecordCount();
        rotation = TolvaneUnity.Update(estimator, device.Acceleration(), new Vector3(0, 0, 0), new Vector3(float.NaN, 0, 0), (float)dt);
        Checks.Check(estimator.RecordCount() == Math.Min(records + 1, 200) && Length(estimator.GetMagOld()) == 0.0,
                     rate + ": a compass reading that is not finite is fed as no field");
        Checks.Check(TolvaneUnity.Calibrate(estimator, out magnetic) && !magnetic, rate + ": and a calibration after it takes none");
        estimator.Dispose();
    }

    static double Length(Vector3 v) { return Math.Sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }

    static int Main()
    {
        foreach (double fps in new[] { 30.0, 60.0, 100.0 }) AtRate(fps);
        return Checks.Finish();
    }
}
