using Tolvane;
using UnityEngine;

/// <summary>
/// Turns its object with the device: put it on an object in front of a camera
/// that looks along +z. With the compass the heading is magnetic; without one
/// (none on the phone, or useCompass off) it is tilt plus a gyroscope heading,
/// relative to the pose of the last re-centring and drifting with the
/// gyroscope's bias. A touch re-centres.
/// </summary>
public class TolvaneOrientation : MonoBehaviour
{
    [Tooltip("Feed the compass for a magnetic heading; off: heading relative to the re-centred pose.")]
    public bool useCompass = true;

#if UNITY_ANDROID && !UNITY_EDITOR
    bool calibrated;
    bool headingIsMagnetic;

    void Start()
    {
        Input.gyro.enabled = true;
        Input.compass.enabled = useCompass;
    }

    void Update()
    {
        Vector3 compass = useCompass ? Input.compass.rawVector : new Vector3(0f, 0f, 0f);
        transform.rotation = TolvaneUnity.Update(Input.acceleration, Input.gyro.rotationRateUnbiased,
                                                 compass, Time.unscaledDeltaTime);  // one sample behind

        // Calibrate once; again when the compass delivers its first field (it
        // reads zero for the first frames after it is enabled, and always on a
        // phone without one); and on every new touch. Calibrating every frame
        // while no field comes would freeze the heading.
        bool touched = Input.touchCount > 0 && Input.GetTouch(0).phase == TouchPhase.Began;
        bool fieldArrived = useCompass && !headingIsMagnetic &&
                            compass.x * compass.x + compass.y * compass.y + compass.z * compass.z > 0f;
        if (!calibrated || fieldArrived || touched)
        {
            headingIsMagnetic = TolvaneUnity.Calibrate(compass);
            calibrated = true;
        }
    }
#endif
}
