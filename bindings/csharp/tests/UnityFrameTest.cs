// A synthetic device lies flat, is calibrated, then turns by known
// right-handed rotations about each of its own axes: first with the compass
// off (the library reads a zero field and the gyroscope alone carries the
// heading), then once more after the compass delivers and a calibration takes
// the field. Its readings, in the units Unity hands over, go through
// TolvaneUnity into the library; the rotation that comes back must move the
// Unity object's axes the way the device's axes move, expressed in Unity's
// coordinates.
//
// The device side is plain matrices in right-handed coordinates with y up
// (the device's own axes when it is held upright), apart from any quaternion
// code. A device vector v is (v.x, v.y, -v.z) in Unity.
//
// Usage: mono UnityFrameTest.exe (needs libTolvane.so on the library path).

using System;
using Tolvane;
using UnityEngine;

static class UnityFrameTest
{
    const float Dt = 0.01f;          // 100 Hz
    // Allowed error at rest, and while turning the extra lag of a few samples
    // (the output runs one sample behind and the smoothed references trail
    // the turn). A mirrored axis or a wrong rate unit is off by tens of degrees.
    const double RestErrorDeg = 1.0;
    const double TurnLagSeconds = 0.08;

    static readonly double[] Gravity = { 0.0, -1.0, 0.0 };  // g, as Input.acceleration reads it
    static readonly double[] Field = Scale(Unit(new[] { 0.35, -0.55, -0.76 }), 48.0);  // µT

    static double[] Scale(double[] v, double s) { return new[] { v[0] * s, v[1] * s, v[2] * s }; }
    static double Dot(double[] a, double[] b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double[] Unit(double[] v) { return Scale(v, 1.0 / Math.Sqrt(Dot(v, v))); }

    // Right-handed turn by the angle about the basis axis: counterclockwise
    // seen from the axis's positive end.
    static double[,] AxisRotation(int axis, double radians)
    {
        double c = Math.Cos(radians), s = Math.Sin(radians);
        int i = (axis + 1) % 3, j = (axis + 2) % 3;
        var r = new double[3, 3];
        r[axis, axis] = 1.0;
        r[i, i] = c;
        r[i, j] = -s;
        r[j, i] = s;
        r[j, j] = c;
        return r;
    }

    static double[,] Mul(double[,] a, double[,] b)
    {
        var r = new double[3, 3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i, j] += a[i, k] * b[k, j];
        return r;
    }

    static double[] Column(double[,] m, int j) { return new[] { m[0, j], m[1, j], m[2, j] }; }

    // World vector w seen in the device's axes, pose carrying device to world.
    static Vector3 InDevice(double[,] pose, double[] w)
    {
        return new Vector3((float)Dot(Column(pose, 0), w), (float)Dot(Column(pose, 1), w), (float)Dot(Column(pose, 2), w));
    }

    static Vector3 InUnity(double[] v) { return new Vector3((float)v[0], (float)v[1], (float)-v[2]); }

    static double Length(Vector3 v) { return Math.Sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }

    static double AngleDeg(Vector3 a, Vector3 b)
    {
        double d = a.x * b.x + a.y * b.y + a.z * b.z;
        double m = Math.Sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
        return Math.Acos(Math.Max(-1.0, Math.Min(1.0, d / m))) * 180.0 / Math.PI;
    }

    static double[,] pose = AxisRotation(0, -Math.PI / 2);  // lying flat, screen up, top pointing away
    static Quaternion rotation;
    static bool compassOn;

    static Vector3 Compass() { return compassOn ? InDevice(pose, Field) : new Vector3(0, 0, 0); }

    static void Feed(Vector3 rateRadPerSec)
    {
        rotation = TolvaneUnity.Update(InDevice(pose, Gravity), rateRadPerSec, Compass(), Dt);
    }

    static void Rest(int samples)
    {
        for (int n = 0; n < samples; ++n) Feed(new Vector3(0, 0, 0));
    }

    // The object's right, up and screen-normal axes in Unity (the device's
    // x, y, z laid onto Unity's x, y, -z) against the device's axes in the world.
    static void CheckAxes(string when, double maxErrorDeg)
    {
        var objectAxes = new[] { new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(0, 0, -1) };
        for (int i = 0; i < 3; ++i) {
            double err = AngleDeg(rotation * objectAxes[i], InUnity(Column(pose, i)));
            Checks.Check(err <= maxErrorDeg, when + ": device axis " + "xyz"[i] + " off by " + err.ToString("F2") + " deg");
        }
    }

    // (axis, degrees, seconds): each a turn at a constant rate about the
    // device's own axis, checked halfway and after a rest.
    static void Turns(string setting)
    {
        var turns = new[] {
            new { Axis = 0, Degrees = 90.0, Seconds = 1.0 },
            new { Axis = 1, Degrees = 90.0, Seconds = 1.5 },
            new { Axis = 2, Degrees = 90.0, Seconds = 1.0 },
            new { Axis = 0, Degrees = -120.0, Seconds = 2.0 },
            new { Axis = 1, Degrees = -45.0, Seconds = 0.5 },
            new { Axis = 2, Degrees = -150.0, Seconds = 1.5 },
        };
        foreach (var t in turns) {
            int steps = (int)Math.Round(t.Seconds / Dt);
            double stepRad = t.Degrees * Math.PI / 180.0 / steps;
            var rate = new double[3];
            rate[t.Axis] = stepRad / Dt;
            string name = setting + ", turn " + t.Degrees + " deg about " + "xyz"[t.Axis];
            for (int n = 1; n <= steps; ++n) {
                pose = Mul(pose, AxisRotation(t.Axis, stepRad));
                Feed(new Vector3((float)rate[0], (float)rate[1], (float)rate[2]));
                if (n == steps / 2) CheckAxes(name + ", halfway", Math.Abs(t.Degrees / t.Seconds) * TurnLagSeconds);
            }
            Rest(50);
            CheckAxes(name + ", at rest", RestErrorDeg);
        }
    }

    static int Main()
    {
        // Compass off. The view has drifted by 60 deg in heading (a turn
        // about the vertical that the pose leaves out, as a gyroscope bias
        // would add it up); calibrating re-centres it but takes no field.
        Rest(100);
        for (int n = 0; n < 50; ++n) Feed(new Vector3(0, 0, (float)(Math.PI / 3 / (50 * Dt))));
        Rest(50);
        Checks.Check(!TolvaneUnity.Calibrate(Compass()), "calibration without a field says it took none");
        Rest(50);
        CheckAxes("no compass, flat after calibration", RestErrorDeg);
        Turns("no compass");

        // The compass delivers: the game calibrates once more, taking the field.
        compassOn = true;
        pose = AxisRotation(0, -Math.PI / 2);
        Rest(100);
        Checks.Check(TolvaneUnity.Calibrate(Compass()), "calibration with a field says it took it");
        Rest(50);
        CheckAxes("flat after calibration", RestErrorDeg);
        Statef last = TolvaneNative.TV_GetLastState_f();
        Checks.Check(Math.Abs(Length(last.acc) - 9.8) < 1e-5, "the library gets gravity of 9.8, got " + Length(last.acc));
        Checks.Check(Math.Abs(Length(last.mag) - 1.0) < 1e-6, "the library gets a field of 1, got " + Length(last.mag));
        Turns("compass");

        // A compass reading that is not finite: the library refuses that
        // update, and calibrating after it takes nothing.
        var nan = new Vector3(float.NaN, 0, 0);
        TolvaneUnity.Update(InDevice(pose, Gravity), new Vector3(0, 0, 0), nan, Dt);
        Quaternion before = TolvaneNative.TV_GetLastState_f().q;
        Checks.Check(!TolvaneUnity.Calibrate(nan), "calibration after a reading that is not finite says it took none");
        Quaternion after = TolvaneNative.TV_GetLastState_f().q;
        Checks.Check(before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w,
                     "calibration after a reading that is not finite leaves the orientation");
        return Checks.Finish();
    }
}
