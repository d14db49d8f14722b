// The numbers of the shown row, beside the scene.
const FIELDS = [
    ["row", "row"],
    ["time", "t"],
    ["est", "est. p/y/r"],
    ["truth", "truth p/y/r"],
    ["error", "error t/h/i"],
    ["variance", "variance"],
    ["state", ""],
];

function triple(values, i) {
    return values.map((v) => (Number.isNaN(v[i]) ? "–" : v[i].toFixed(1).padStart(6))).join(" ") + "°";
}

export function makeReadout(host, meta, columns, series) {
    const cells = {};
    for (const [key, title] of FIELDS) {
        const row = document.createElement("div");
        const name = document.createElement("span");
        name.textContent = title;
        cells[key] = document.createElement("b");
        row.append(name, cells[key]);
        host.appendChild(row);
        if ((key === "truth" || key === "error") && !meta.hasTruth) row.hidden = true;
    }
    return {
        show(i) {
            cells.row.textContent = `${i + 1} / ${meta.rows}`;
            cells.time.textContent = `${series.seconds[i].toFixed(3)} s (${meta.timeName} ${columns.t[i]})`;
            cells.est.textContent = triple(series.est, i);
            cells.truth.textContent = triple(series.truth, i);
            cells.error.textContent = triple(series.error, i);
            cells.variance.textContent = columns.variance[i].toExponential(3);
            const state = [columns.accepted[i] ? "accepted" : "refused", meta.hasMoving ? (columns.moving[i] ? "moving" : "at rest") : ""];
            if (meta.calibratedFrom !== null && i >= meta.calibratedFrom)
                state.push(meta.calibratedReferences ? "calibrated references" : "calibrated references (not drawn)");
            cells.state.textContent = state.filter(Boolean).join(" · ");
        },
    };
}
