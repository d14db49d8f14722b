// The one mapping between the library's frames and the scene's. The library
// rotates with the right-handed Hamilton product; three.js is right-handed
// with +Y up. So reference-frame coordinates are drawn unchanged as scene
// coordinates, and the device model is built in the sensor frame: +X its
// right edge, +Y its top edge, +Z out of its screen.
import { Quaternion, Vector3 } from "three";

export const AXIS_NAMES = ["X", "Y", "Z"];

export function sceneVector([x, y, z]) {
    return new Vector3(x, y, z);
}

export function sceneQuaternion([x, y, z, w]) {
    return new Quaternion(x, y, z, w);
}

// Back from the scene to the library's x, y, z, w.
export function libraryQuaternion(q) {
    return [q.x, q.y, q.z, q.w];
}

// The note shown on the page; vertical is the axis the camera keeps up.
export function frameNote(vertical) {
    return (
        "Frames: scene x, y, z = the library's reference-frame x, y, z; orientations (x, y, z, w) are " +
        "applied unchanged, so a sensor-frame vector v is drawn at qvrot(q, v). The model sits in its " +
        "sensor frame: +x right, +y top edge (orange), +z out of the screen (blue). Camera up: " +
        `+${AXIS_NAMES[vertical]}, the axis nearest the accelerometer reference. Recordings with ` +
        "left-handed axes appear mirrored."
    );
}
