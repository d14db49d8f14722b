"""Orientations in other forms: the engine's three angles, and scipy rotations."""
from typing import Any

import numpy as np


def euler_zxy(q: Any) -> np.ndarray:
    """The three angles of orientations q (x, y, z, w; one, or N x 4) in
    degrees, in the order (about X, about Y, about Z): pitch, yaw and roll of
    q = Ry(yaw) Rx(pitch) Rz(roll), the engine's order (turn about Z first,
    then X, then Y) and the replay tool's pitch,yaw,roll columns. Pitch lies
    in [-90, 90], yaw and roll in (-180, 180]; at pitch +-90 roll is 0. q
    need not be of unit length; a zero q counts as the identity."""
    q = np.asarray(q, dtype=np.float64)
    if q.shape[-1:] != (4,):
        raise ValueError("q: expected (x, y, z, w) or N x 4, got shape %s" % (q.shape,))
    n = np.sqrt(q[..., 0] * q[..., 0] + q[..., 1] * q[..., 1] + q[..., 2] * q[..., 2] + q[..., 3] * q[..., 3])
    usable = n > 0.0
    unit = np.where(usable[..., None], q / np.where(usable, n, 1.0)[..., None], [0.0, 0.0, 0.0, 1.0])
    x, y, z, w = (unit[..., k] for k in range(4))
    r00 = 1.0 - 2.0 * (y * y + z * z)
    r02 = 2.0 * (x * z + w * y)
    r10 = 2.0 * (x * y + w * z)
    r11 = 1.0 - 2.0 * (x * x + z * z)
    r12 = 2.0 * (y * z - w * x)
    r20 = 2.0 * (x * z - w * y)
    r22 = 1.0 - 2.0 * (x * x + y * y)
    sp = np.clip(-r12, -1.0, 1.0)
    upright = np.abs(sp) < 1.0 - 1e-12
    pitch = np.degrees(np.arcsin(sp))
    yaw = np.degrees(np.where(upright, np.arctan2(r02, r22), np.arctan2(-r20, r00)))
    roll = np.where(upright, np.degrees(np.arctan2(r10, r11)), 0.0)
    return np.stack([pitch, yaw, roll], axis=-1)


def to_scipy(q: Any) -> Any:
    """Orientations q (x, y, z, w; one, or N x 4) as a
    scipy.spatial.transform.Rotation, which uses the same component order
    and rotates as the library does: rotation.apply(v) is where the sensor
    vector v points in the reference frame. Needs scipy; a zero q (a record
    never written) is refused by scipy."""
    try:
        from scipy.spatial.transform import Rotation  # type: ignore[import]
    except ImportError:
        raise ImportError("to_scipy needs scipy (Debian: apt-get install python3-scipy)") from None
    return Rotation.from_quat(np.asarray(q, dtype=np.float64))
