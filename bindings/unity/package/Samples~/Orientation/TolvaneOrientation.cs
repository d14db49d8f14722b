using Tolvane;
using UnityEngine;

/// <summary>
/// Turns its object with the device: put it on an object in front of a camera
/// that looks along +z. Without the compass (the default) it shows tilt plus a
/// gyroscope heading, relative to the pose of the last re-centring and
/// drifting slowly with the gyroscope's bias; with it the heading is
/// magnetic. A touch re-centres. Where it cannot run (the Editor, no
/// gyroscope, the library missing) it says so on the screen.
/// </summary>
public class TolvaneOrientation : MonoBehaviour
{
    // Off by default: in a turn the output trails the device by about one
    // frame without the compass and by about four with it (at 30 fps and
    // 90 degrees per second, 3 against 13 degrees), which a game feels. Turn
    // it on for a heading that must stay magnetic over a long session.
    [Tooltip("Feed the compass: a magnetic heading that does not drift, but about four frames of lag in a turn instead of one. Off: heading relative to the re-centred pose.")]
    public bool useCompass = false;

    [Tooltip("Documented: the library's documented algorithm. Tracking: a correction limited to 5.7 degrees per second, for a device that really moves (games, handheld motion): with the compass about one frame of lag in a turn instead of four; a little less smooth at rest.")]
    public TolvaneSettingsChoice settings = TolvaneSettingsChoice.Documented;

    string message;  // why the orientation does not run; drawn on the screen

    void OnGUI()
    {
        if (message != null) GUI.Label(new Rect(20f, 20f, Screen.width - 40f, 200f), message);
    }

#if UNITY_ANDROID && !UNITY_EDITOR
    bool running;
    bool calibrated;
    bool headingIsMagnetic;
    bool skipFrame;

    void OnEnable()
    {
        running = false;
        if (!SystemInfo.supportsGyroscope) {
            message = "Tolvane: this device has no gyroscope, which the orientation needs.";
            return;
        }
        if (!TolvaneUnity.IsAvailable) {
            message = "Tolvane: the native libraries did not load (the player needs ARM64: Player Settings, Other Settings, Target Architectures).";
            return;
        }
        message = null;
        TolvaneUnity.UseSettings(TolvaneUnity.Estimator, settings);
        Input.gyro.enabled = true;
        Input.compass.enabled = useCompass;
        calibrated = false;  // the device may have moved while the script was off
        running = true;
    }

    void OnDisable()
    {
        if (!running) return;
        Input.gyro.enabled = false;
        Input.compass.enabled = false;
        running = false;
    }

    void OnApplicationPause(bool paused)
    {
        if (paused) return;
        // The first frame's time after a resume covers the whole pause, and
        // the device may have moved meanwhile: skip that frame, calibrate again.
        skipFrame = true;
        calibrated = false;
        headingIsMagnetic = false;
    }

    void Update()
    {
        if (!running) return;
        if (skipFrame) {
            skipFrame = false;
            return;
        }
        Vector3 compass = useCompass ? Input.compass.rawVector : new Vector3(0f, 0f, 0f);
        transform.rotation = TolvaneUnity.Update(Input.acceleration, Input.gyro.rotationRateUnbiased,
                                                 compass, Time.unscaledDeltaTime);  // one sample behind

        // Calibrate once the accelerometer delivers (Calibrate says false
        // before); again when the compass feeds its first field (it reads
        // zero for the first frames after it is enabled, and always on a
        // phone without one); and on every new touch. Calibrating every frame
        // while no field comes would freeze the heading.
        bool touched = Input.touchCount > 0 && Input.GetTouch(0).phase == TouchPhase.Began;
        Vector3 fed = TolvaneUnity.Estimator.GetMagOld();
        bool fieldArrived = useCompass && !headingIsMagnetic && fed.x * fed.x + fed.y * fed.y + fed.z * fed.z > 0f;
        bool magnetic;
        if ((!calibrated || fieldArrived || touched) && TolvaneUnity.Calibrate(out magnetic)) {
            calibrated = true;
            headingIsMagnetic = magnetic;
        }
    }
#else
    void OnEnable()
    {
        message = "Tolvane runs in an Android player on a 64-bit Arm device; the Editor and this platform have no library for it.";
    }
#endif
}
