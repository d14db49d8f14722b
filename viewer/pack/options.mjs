// What the page needs to know from the replay options: reference vectors,
// time unit, vertical axis, truth lag and where a calibration call changes
// the references. Every other option is left to the replay tool.
import { nearestAxis } from "../src/rotation.js";

// The library's references when none are given.
const DEFAULT_ACC_REF = [0, -1, 0];
const DEFAULT_MAG_REF = [-0.4472135955, 0.894427191, 0];
const TICKS = { ns: 1e9, us: 1e6, ms: 1e3, s: 1 };

function valueOf(args, name) {
    const at = args.lastIndexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : null;
}

function vector(text, name) {
    const v = text.split(",").map(Number);
    if (v.length !== 3 || !v.every(Number.isFinite)) throw new Error(`${name}: expected X,Y,Z, got '${text}'`);
    return v;
}

// times: the timestamps of the rows, for --identity-at-time.
export function pageOptions(args, times) {
    const unit = valueOf(args, "--time-unit") ?? "ms";
    const ticksPerSecond = TICKS[unit] ?? Number(unit);
    if (!(ticksPerSecond > 0)) throw new Error(`--time-unit: expected ns, us, ms, s or a positive number, got '${unit}'`);
    const accRef = valueOf(args, "--acc-ref") ? vector(valueOf(args, "--acc-ref"), "--acc-ref") : DEFAULT_ACC_REF;
    const magRef = valueOf(args, "--mag-ref") ? vector(valueOf(args, "--mag-ref"), "--mag-ref") : DEFAULT_MAG_REF;
    const axis = valueOf(args, "--vertical");
    const vertical = axis === null ? nearestAxis(accRef) : "xyz".indexOf(axis);
    if (vertical < 0) throw new Error(`--vertical: expected x, y or z, got '${axis}'`);
    const truthLag = Number(valueOf(args, "--truth-lag") ?? 0);
    if (!(Number.isInteger(truthLag) && truthLag >= 0)) throw new Error("--truth-lag: expected a count >= 0");

    // First row whose estimate is measured against calibrated references.
    let calibratedFrom = null;
    const atRow = valueOf(args, "--identity-at-row") ?? valueOf(args, "--identity-from-records");
    const atTime = valueOf(args, "--identity-at-time");
    if (atRow !== null) calibratedFrom = Number(atRow);
    else if (atTime !== null) {
        const k = times.findIndex((t) => t >= Number(atTime));
        if (k >= 0) calibratedFrom = k + 1;
    }
    if (calibratedFrom !== null && calibratedFrom >= times.length) calibratedFrom = null;
    return { ticksPerSecond, accRef, magRef, vertical, truthLag, calibratedFrom };
}
