// What the page needs to know from the replay options and the replay's log:
// reference vectors before and after a calibration call and the row from
// which the calibrated ones hold, the time unit, the vertical axis and the
// truth lag. Every other option is left to the replay tool.
import { nearestAxis } from "../src/rotation.js";

// The library's references when none are given.
const DEFAULT_ACC_REF = [0, -1, 0];
const DEFAULT_MAG_REF = [-0.4472135955, 0.894427191, 0];
const TICKS = { ns: 1e9, us: 1e6, ms: 1e3, s: 1 };
const FINAL_REFERENCES = /references after the replay: acc (\S+) mag (\S+) \(vertical ([xyz])\)/;

function valueOf(args, name) {
    const at = args.lastIndexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : null;
}

function vector(text, name) {
    const v = text.split(",").map(Number);
    if (v.length !== 3 || !v.every(Number.isFinite)) throw new Error(`${name}: expected X,Y,Z, got '${text}'`);
    return v;
}

// Ticks per second: --time-unit, else a unit the timestamp column's name
// ends in (t_us), else milliseconds.
function ticksPerSecond(args, timeName) {
    const unit = valueOf(args, "--time-unit") ?? timeName.match(/(?:^|_)(ns|us|ms|s)$/)?.[1] ?? "ms";
    const ticks = TICKS[unit] ?? Number(unit);
    if (!(ticks > 0)) throw new Error(`--time-unit: expected ns, us, ms, s or a positive number, got '${unit}'`);
    return ticks;
}

// First row whose estimate is measured against calibrated references, or null.
function calibrationRow(args, times) {
    const atRow = valueOf(args, "--identity-at-row") ?? valueOf(args, "--identity-from-records");
    const atTime = valueOf(args, "--identity-at-time");
    let row = null;
    if (atRow !== null) row = Number(atRow);
    else if (atTime !== null) {
        const k = times.findIndex((t) => t >= Number(atTime));
        if (k >= 0) row = k + 1;
    }
    return row !== null && row < times.length ? row : null;
}

// args: the replay options; times: the rows' timestamps; log: what the
// replay tool printed ("" when not known).
export function pageOptions(args, times, timeName, log) {
    const accRef = valueOf(args, "--acc-ref") ? vector(valueOf(args, "--acc-ref"), "--acc-ref") : DEFAULT_ACC_REF;
    const magRef = valueOf(args, "--mag-ref") ? vector(valueOf(args, "--mag-ref"), "--mag-ref") : DEFAULT_MAG_REF;
    const final = log.match(FINAL_REFERENCES);
    const axis = valueOf(args, "--vertical") ?? final?.[3] ?? null;
    const vertical = axis === null ? nearestAxis(accRef) : "xyz".indexOf(axis);
    if (vertical < 0) throw new Error(`--vertical: expected x, y or z, got '${axis}'`);
    const truthLag = Number(valueOf(args, "--truth-lag") ?? 0);
    if (!(Number.isInteger(truthLag) && truthLag >= 0)) throw new Error("--truth-lag: expected a count >= 0");
    const calibratedFrom = calibrationRow(args, times);
    const calibratedReferences =
        calibratedFrom !== null && final ? { acc: vector(final[1], "log acc"), mag: vector(final[2], "log mag") } : null;
    return { ticksPerSecond: ticksPerSecond(args, timeName), accRef, magRef, vertical, truthLag, calibratedFrom, calibratedReferences };
}
