// Stand-in for the engine types a scene script uses (MonoBehaviour, Input,
// Time, touches, SystemInfo, an on-screen label), next to the vector and
// quaternion stand-in, so the package's sample compiles under Mono and a test
// can drive it frame by frame: the readings come from StubDevice, which the
// engine does not have, and the test calls the script's messages itself.
using System;

namespace UnityEngine
{
    /// <summary>What the stand-in's Input, Time and SystemInfo report; set by a test.</summary>
    public static class StubDevice
    {
        public static Vector3 acceleration = new Vector3(0f, -1f, 0f);
        public static Vector3 rotationRateUnbiased = new Vector3(0f, 0f, 0f);
        public static Vector3 compassRawVector = new Vector3(0f, 0f, 0f);
        public static float unscaledDeltaTime = 0.01f;
        public static bool supportsGyroscope = true;
        public static int touchCount;
        public static string label;  // the last text drawn with GUI.Label
    }

    public class TooltipAttribute : Attribute
    {
        public TooltipAttribute(string tooltip) { Tooltip = tooltip; }
        public string Tooltip { get; private set; }
    }

    public class Transform
    {
        Quaternion current = new Quaternion(0f, 0f, 0f, 1f);
        public Quaternion rotation { get { return current; } set { current = value; } }
    }

    public class MonoBehaviour
    {
        readonly Transform ownTransform = new Transform();
        public Transform transform { get { return ownTransform; } }
    }

    public class Gyroscope
    {
        public bool enabled { get; set; }
        public Vector3 rotationRateUnbiased { get { return StubDevice.rotationRateUnbiased; } }
    }

    public class Compass
    {
        public bool enabled { get; set; }
        public Vector3 rawVector { get { return StubDevice.compassRawVector; } }
    }

    public enum TouchPhase { Began, Moved, Stationary, Ended, Canceled }

    public struct Touch
    {
        public TouchPhase phase { get; set; }
    }

    public static class Input
    {
        static readonly Gyroscope gyroscope = new Gyroscope();
        static readonly Compass compassSensor = new Compass();
        public static Gyroscope gyro { get { return gyroscope; } }
        public static Compass compass { get { return compassSensor; } }
        public static Vector3 acceleration { get { return StubDevice.acceleration; } }
        public static int touchCount { get { return StubDevice.touchCount; } }
        public static Touch GetTouch(int index) { return new Touch(); }
    }

    public static class Time
    {
        public static float unscaledDeltaTime { get { return StubDevice.unscaledDeltaTime; } }
    }

    public static class SystemInfo
    {
        public static bool supportsGyroscope { get { return StubDevice.supportsGyroscope; } }
    }

    public static class Screen
    {
        public static int width { get { return 1080; } }
        public static int height { get { return 2400; } }
    }

    public struct Rect
    {
        public float x, y, width, height;
        public Rect(float x, float y, float width, float height)
        {
            this.x = x;
            this.y = y;
            this.width = width;
            this.height = height;
        }
    }

    public static class GUI
    {
        public static void Label(Rect position, string text) { StubDevice.label = text; }
    }
}
