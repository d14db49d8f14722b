// Stand-in for the engine types a scene script uses (MonoBehaviour, Input,
// Time, touches), next to the vector and quaternion stand-in, so the package's
// sample compiles under Mono. Only compilation is tested: the members do
// nothing an engine would.
using System;

namespace UnityEngine
{
    public class TooltipAttribute : Attribute
    {
        public TooltipAttribute(string tooltip) { Tooltip = tooltip; }
        public string Tooltip { get; private set; }
    }

    public class Transform
    {
        public Quaternion rotation { get; set; }
    }

    public class MonoBehaviour
    {
        readonly Transform ownTransform = new Transform();
        public Transform transform { get { return ownTransform; } }
    }

    public class Gyroscope
    {
        public bool enabled { get; set; }
        public Vector3 rotationRateUnbiased { get { return new Vector3(0f, 0f, 0f); } }
    }

    public class Compass
    {
        public bool enabled { get; set; }
        public Vector3 rawVector { get { return new Vector3(0f, 0f, 0f); } }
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
        public static Vector3 acceleration { get { return new Vector3(0f, -1f, 0f); } }
        public static int touchCount { get { return 0; } }
        public static Touch GetTouch(int index) { return new Touch(); }
    }

    public static class Time
    {
        public static float unscaledDeltaTime { get { return 0.01f; } }
    }
}
