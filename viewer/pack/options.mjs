// What the page needs to know about the replay, from the summary the replay
// tool wrote beside its output (OUTPUT.csv.json): the references before and
// after a calibration and the row from which the calibrated ones hold, the
// time unit, the vertical axis, the orientation that was scored and the
// estimator's settings. The page
// takes these as the tool read them and re-derives none of them.
import { readFileSync } from "node:fs";

const TICKS = { ns: 1e9, us: 1e6, ms: 1e3, s: 1 };

export function readSummary(file) {
    return JSON.parse(readFileSync(file, "utf8"));
}

function vector(v, name) {
    if (!(Array.isArray(v) && v.length === 3 && v.every(Number.isFinite))) throw new Error(`summary: ${name} is not X,Y,Z`);
    return v;
}

// Ticks per second: the tool's unit when one was given; otherwise the tool
// assumed milliseconds, and for the time axis alone a unit the timestamp
// column's name ends in (t_us) is taken instead.
function ticksPerSecond(summary) {
    if (summary.time_unit_given) return summary.ticks_per_second;
    const named = summary.time_column.match(/(?:^|_)(ns|us|ms|s)$/)?.[1];
    return named ? TICKS[named] : summary.ticks_per_second;
}

// The estimator's settings the replay ran with; null for a summary that names
// none (a tool without settings).
function settings(s) {
    if (s === undefined) return null;
    const ok =
        s !== null &&
        Number.isFinite(s.correction_limit_deg_per_s) &&
        typeof s.acc_length_term === "boolean" &&
        Number.isInteger(s.acc_window) &&
        Number.isInteger(s.mag_window);
    if (!ok) throw new Error(`summary: settings ${JSON.stringify(s)}`);
    return { correctionLimit: s.correction_limit_deg_per_s, accLengthTerm: s.acc_length_term, accWindow: s.acc_window, magWindow: s.mag_window };
}

// summary: the tool's summary; rows: the rows of the replay.
export function pageOptions(summary, rows) {
    const vertical = "xyz".indexOf(summary.vertical);
    if (vertical < 0) throw new Error(`summary: vertical '${summary.vertical}'`);
    const ticks = ticksPerSecond(summary);
    if (!(ticks > 0)) throw new Error(`summary: ticks per second ${ticks}`);
    const from = summary.calibrated_from_row;
    const calibratedFrom = Number.isInteger(from) && from < rows ? from : null;
    const final = summary.final_references;
    return {
        ticksPerSecond: ticks,
        accRef: vector(summary.references.acc, "references.acc"),
        magRef: vector(summary.references.mag, "references.mag"),
        vertical,
        truthLag: summary.truth_lag,
        scored: summary.scored,
        settings: settings(summary.settings),
        calibratedFrom,
        calibratedReferences:
            calibratedFrom === null ? null : { acc: vector(final.acc, "final acc"), mag: vector(final.mag, "final mag") },
    };
}
