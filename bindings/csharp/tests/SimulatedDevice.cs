// A simulated phone for the Unity tests: its pose in a world with y up, kept
// as plain right-handed matrices apart from any quaternion code, and what its
// sensors read in the units Unity hands over (Input.acceleration in g as
// gravity, the rate in rad/s, the compass in µT), with a little noise from a
// fixed seed. A device vector v is (v.x, v.y, -v.z) in Unity.

using System;
using UnityEngine;

static class Geometry
{
    public static double[] Scale(double[] v, double s) { return new[] { v[0] * s, v[1] * s, v[2] * s }; }
    public static double[] Add(double[] a, double[] b) { return new[] { a[0] + b[0], a[1] + b[1], a[2] + b[2] }; }
    public static double Dot(double[] a, double[] b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    public static double[] Unit(double[] v) { return Scale(v, 1.0 / Math.Sqrt(Dot(v, v))); }

    // Right-handed turn by the angle about the basis axis: counterclockwise
    // seen from the axis's positive end.
    public static double[,] AxisRotation(int axis, double radians)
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

    public static double[,] Mul(double[,] a, double[,] b)
    {
        var r = new double[3, 3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i, j] += a[i, k] * b[k, j];
        return r;
    }

    public static double[] Column(double[,] m, int j) { return new[] { m[0, j], m[1, j], m[2, j] }; }

    public static Vector3 InUnity(double[] v) { return new Vector3((float)v[0], (float)v[1], (float)-v[2]); }

    public static double AngleDeg(Vector3 a, Vector3 b)
    {
        double d = (double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z;
        double m = Math.Sqrt(((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z) *
                             ((double)b.x * b.x + (double)b.y * b.y + (double)b.z * b.z));
        return Math.Acos(Math.Max(-1.0, Math.Min(1.0, d / m))) * 180.0 / Math.PI;
    }

    // Largest angle between where a Unity rotation puts the object's right,
    // up and screen-normal axes (the device's x, y, z laid onto Unity's x, y,
    // -z) and where the world rotation `pose` puts the device's axes, in
    // Unity's coordinates; 180 for a rotation that is not a unit quaternion.
    public static double ErrorDeg(Quaternion rotation, double[,] pose)
    {
        double n = (double)rotation.x * rotation.x + (double)rotation.y * rotation.y +
                   (double)rotation.z * rotation.z + (double)rotation.w * rotation.w;
        if (!(Math.Abs(n - 1.0) < 1e-3)) return 180.0;
        var objectAxes = new[] { new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(0, 0, -1) };
        double worst = 0.0;
        for (int i = 0; i < 3; ++i) worst = Math.Max(worst, AngleDeg(rotation * objectAxes[i], InUnity(Column(pose, i))));
        return worst;
    }
}

sealed class SimulatedDevice
{
    public static readonly double[] Gravity = { 0.0, -1.0, 0.0 };  // g, as Input.acceleration reads it
    /// <summary>Lying flat, screen up, top pointing away from the user (along the world's -z).</summary>
    public static double[,] Flat { get { return Geometry.AxisRotation(0, -Math.PI / 2); } }

    public double[,] Pose = Flat;
    public double[] Field = Geometry.Scale(Geometry.Unit(new[] { 0.35, -0.55, -0.76 }), 48.0);  // µT
    public double[] Magnet = { 0.0, 0.0, 0.0 };  // µT: a magnet's field near the device, in the world
    public bool HasCompass = true;
    public bool AccelerometerDelivers = true;  // false: it reads zero, as in the first frames after start
    public double[] Rate = { 0.0, 0.0, 0.0 };  // rad/s about the device's own axes
    // Noise amplitudes: g, rad/s, µT.
    public double AccNoise = 0.004, RateNoise = 0.003, FieldNoise = 0.3;
    readonly System.Random random = new System.Random(29);

    double Noise(double amplitude) { return amplitude * (2.0 * random.NextDouble() - 1.0); }

    Vector3 InDevice(double[] w, double noise)
    {
        return new Vector3((float)(Geometry.Dot(Geometry.Column(Pose, 0), w) + Noise(noise)),
                           (float)(Geometry.Dot(Geometry.Column(Pose, 1), w) + Noise(noise)),
                           (float)(Geometry.Dot(Geometry.Column(Pose, 2), w) + Noise(noise)));
    }

    public Vector3 Acceleration() { return AccelerometerDelivers ? InDevice(Gravity, AccNoise) : new Vector3(0, 0, 0); }
    public Vector3 Compass() { return HasCompass ? InDevice(Geometry.Add(Field, Magnet), FieldNoise) : new Vector3(0, 0, 0); }
    public Vector3 RotationRate()
    {
        return new Vector3((float)(Rate[0] + Noise(RateNoise)), (float)(Rate[1] + Noise(RateNoise)), (float)(Rate[2] + Noise(RateNoise)));
    }

    /// <summary>Turns the device for dt seconds at Rate.</summary>
    public void Advance(double dt)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (Rate[axis] != 0.0) Pose = Geometry.Mul(Pose, Geometry.AxisRotation(axis, Rate[axis] * dt));
    }

    public double ErrorDeg(Quaternion rotation) { return Geometry.ErrorDeg(rotation, Pose); }
}
