// Runs the Kotlin example of docs/java.md (compiled next to this file) on a
// stand-in device turning about its z axis. Prints failures and a summary line.
import android.hardware.Sensor
import android.hardware.SensorManager
import android.view.Surface
import kotlin.system.exitProcess

fun main() {
    var passed = 0
    var failed = 0
    fun check(ok: Boolean, what: String) {
        if (ok) passed++ else { failed++; println("FAIL: $what") }
    }

    val device = SensorManager(Sensor.TYPE_ACCELEROMETER, Sensor.TYPE_GYROSCOPE, Sensor.TYPE_MAGNETIC_FIELD)
    val orientation = DeviceOrientation(device)
    check(orientation.start(), "start() registers for the three sensors")
    check(!orientation.calibrate(), "calibrate() before the first sample changes nothing")

    // 0.5 s at 100 Hz, lying flat and turning at 1 rad/s about z.
    fun turn(from: Long) {
        for (i in 0 until 50) {
            val t = from + i * 10_000_000L
            val a = i * 0.01
            device.deliver(Sensor.TYPE_ACCELEROMETER, t, 0f, 0f, 9.8f)
            device.deliver(Sensor.TYPE_MAGNETIC_FIELD, t, (30 * Math.cos(a)).toFloat(), (-30 * Math.sin(a)).toFloat(), -40f)
            device.deliver(Sensor.TYPE_GYROSCOPE, t, 0f, 0f, 1f)
        }
    }
    turn(1_000_000_000L)
    val q = orientation.current()
    val length = Math.sqrt((q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]).toDouble())
    check(Math.abs(length - 1) < 1e-5, "current() is a unit quaternion: ${q.toList()}")
    check(q[3] < 0.9999f, "the samples reached the estimator: ${q.toList()}")
    check(orientation.calibrate(), "calibrate() after the samples")
    check(orientation.variance() < 1e-6f, "a calibration leaves a small variance: ${orientation.variance()}")

    // Landscape: the screen's axes are the device's y and -x.
    val upright = FloatArray(9)
    val landscape = FloatArray(9)
    orientation.rotationMatrix(Surface.ROTATION_0, upright)
    orientation.rotationMatrix(Surface.ROTATION_90, landscape)
    var same = true
    for (i in 0 until 3) {
        same = same && Math.abs(landscape[3 * i] - upright[3 * i + 1]) < 1e-6f &&
            Math.abs(landscape[3 * i + 1] + upright[3 * i]) < 1e-6f
    }
    check(same, "rotationMatrix remaps for a landscape screen: ${upright.toList()} ${landscape.toList()}")

    orientation.useEastNorthUp(48.1f, 11.6f, 500f)
    var refused = false
    try {
        orientation.calibrate()
    } catch (e: IllegalStateException) {
        refused = true
    }
    check(refused, "calibrate() is refused in east-north-up")
    orientation.stop()
    check(device.registered.isEmpty(), "stop() unregisters")

    println("$passed passed, $failed failed")
    exitProcess(if (failed == 0) 0 else 1)
}
