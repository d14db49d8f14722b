// Angles of orientation quaternions (x, y, z, w), as the replay tool reports
// them: q = Ry(yaw) Rx(pitch) Rz(roll), degrees; and the error split into a
// turn about the vertical axis and the tilt left over.
const DEG = 180 / Math.PI;

// With the arithmetic of the tool's own (tools/replay/angles.cpp), so that the
// angles near the poles, where the last bit of the norm shows, agree.
function normalized([x, y, z, w]) {
    const n = Math.sqrt(x * x + y * y + z * z + w * w);
    return n > 0 ? [x / n, y / n, z / n, w / n] : [0, 0, 0, 1];
}

// [pitch, yaw, roll] in degrees; at pitch +-90 roll is reported as 0.
export function toAngles(q) {
    const [x, y, z, w] = normalized(q);
    const r00 = 1 - 2 * (y * y + z * z);
    const r02 = 2 * (x * z + w * y);
    const r10 = 2 * (x * y + w * z);
    const r11 = 1 - 2 * (x * x + z * z);
    const r12 = 2 * (y * z - w * x);
    const r20 = 2 * (x * z - w * y);
    const r22 = 1 - 2 * (x * x + y * y);
    const sp = Math.min(1, Math.max(-1, -r12));
    if (Math.abs(sp) < 1 - 1e-12) return [Math.asin(sp) * DEG, Math.atan2(r02, r22) * DEG, Math.atan2(r10, r11) * DEG];
    return [Math.asin(sp) * DEG, Math.atan2(-r20, r00) * DEG, 0];
}

// Axes of pitch, yaw and roll for a vertical axis (0, 1, 2 for X, Y, Z): the
// cyclic relabelling that takes Y to the vertical keeps the frame's hand.
export function angleAxes(vertical) {
    return [(vertical + 2) % 3, vertical, (vertical + 1) % 3];
}

// [pitch, yaw, roll] with yaw the turn about the vertical axis; for a
// vertical Y these are toAngles' angles.
export function anglesAbout(q, vertical) {
    const [p, v, r] = angleAxes(vertical);
    return toAngles([q[p], q[v], q[r], q[3]]);
}

// Error rotation e = est * truth^-1 in the reference frame: [total, heading,
// inclination] in degrees; vertical is 0, 1 or 2 for X, Y or Z.
export function errorAngles(est, truth, vertical) {
    const [ax, ay, az, aw] = normalized(est);
    const [bx, by, bz, bw] = normalized(truth).map((c, i) => (i < 3 ? -c : c));
    const ex = aw * bx + ax * bw + ay * bz - az * by;
    const ey = aw * by - ax * bz + ay * bw + az * bx;
    const ez = aw * bz + ax * by - ay * bx + az * bw;
    const ew = aw * bw - ax * bx - ay * by - az * bz;
    const ev = [ex, ey, ez][vertical];
    const absW = Math.abs(ew);
    const vec2 = ex * ex + ey * ey + ez * ez;
    return [
        2 * Math.atan2(Math.sqrt(vec2), absW) * DEG,
        2 * Math.atan2(Math.abs(ev), absW) * DEG,
        2 * Math.atan2(Math.sqrt(Math.max(0, vec2 - ev * ev)), Math.sqrt(ew * ew + ev * ev)) * DEG,
    ];
}

// Index of the coordinate axis nearest to v (ties go to Z, then Y).
export function nearestAxis([x, y, z]) {
    const ax = Math.abs(x), ay = Math.abs(y), az = Math.abs(z);
    if (az >= ax && az >= ay) return 2;
    return ay >= ax ? 1 : 0;
}
