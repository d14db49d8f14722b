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
        "Frames: the scene's x, y, z are the library's reference-frame x, y, z unchanged, and " +
        "orientations (x, y, z, w) are applied as they are: a sensor-frame vector v is drawn at " +
        "qvrot(q, v). The device model sits in its sensor frame: +x right edge, +y top edge " +
        `(orange), +z out of the screen (blue). The camera keeps +${AXIS_NAMES[vertical]}, the axis ` +
        "nearest the accelerometer reference, pointing up. A recording with left-handed axes " +
        "appears mirrored."
    );
}
