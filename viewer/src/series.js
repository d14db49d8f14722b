// Per-row quantities derived from the packed columns for the charts and the
// readout: seconds from the first row, the three angles of the estimate and
// of the truth (yaw about the vertical), the error against the truth (NaN
// where there is none) and the variance.
import { anglesAbout, errorAngles } from "./rotation.js";

export function quaternionAt(column, i) {
    return [column[4 * i], column[4 * i + 1], column[4 * i + 2], column[4 * i + 3]];
}

export function hasTruthAt(columns, i) {
    return !Number.isNaN(columns.truth[4 * i + 3]);
}

export function deriveSeries(meta, columns) {
    const n = meta.rows;
    const seconds = new Float64Array(n);
    const est = [0, 1, 2].map(() => new Float32Array(n));
    const truth = [0, 1, 2].map(() => new Float32Array(n).fill(NaN));
    const error = [0, 1, 2].map(() => new Float32Array(n).fill(NaN));
    const t0 = n > 0 ? columns.t[0] : 0;
    for (let i = 0; i < n; i++) {
        seconds[i] = (columns.t[i] - t0) / meta.ticksPerSecond;
        const q = quaternionAt(columns.q, i);
        anglesAbout(q, meta.vertical).forEach((a, k) => (est[k][i] = a));
        if (!hasTruthAt(columns, i)) continue;
        const qt = quaternionAt(columns.truth, i);
        anglesAbout(qt, meta.vertical).forEach((a, k) => (truth[k][i] = a));
        errorAngles(q, qt, meta.vertical).forEach((a, k) => (error[k][i] = a));
    }
    return { seconds, est, truth, error, variance: columns.variance };
}

// Runs of consecutive moving rows as [first, last] row pairs.
export function movingRuns(moving) {
    const runs = [];
    for (let i = 0; i < moving.length; i++) {
        if (!moving[i]) continue;
        const first = i;
        while (i + 1 < moving.length && moving[i + 1]) i++;
        runs.push([first, i]);
    }
    return runs;
}
