// Packs a replay (the tool's output written with --with-readings, and its
// summary) into the page's data: a small JSON description and one
// gzip-compressed binary block of per-row columns (see src/layout.js). Every
// value is the tool's reading of the recording; the recording itself is not
// read again.
import { gzipSync } from "node:zlib";
import { COLUMNS, columnOffsets, viewColumns } from "../src/layout.js";
import { interleave } from "./csv.mjs";
import { pageOptions } from "./options.mjs";

function required(table, names) {
    const v = interleave(table, names);
    if (v === null) throw new Error(`${table.file}: needs the columns ${names.join(",")} (replay with --with-readings)`);
    return v;
}

// replay: the table from readCsv; summary: the tool's summary of the run;
// name: what the page is called.
export function packReplay(replay, summary, name) {
    const rows = replay.rows;
    if (summary.rows !== rows) throw new Error(`${replay.file} has ${rows} rows, its summary ${summary.rows}: not its summary`);
    const options = pageOptions(summary, rows);
    // The orientation the tool scored: q, or qSmoothed with --score smoothed.
    const scored = options.scored === "smoothed" ? ["sqx", "sqy", "sqz", "sqw"] : ["qx", "qy", "qz", "qw"];
    const source = {
        t: required(replay, ["time"]),
        q: required(replay, scored),
        truth: required(replay, ["truth_qx", "truth_qy", "truth_qz", "truth_qw"]),
        acc: required(replay, ["ax", "ay", "az"]),
        mag: required(replay, ["mx", "my", "mz"]),
        variance: required(replay, ["variance"]),
        moving: required(replay, ["moving"]),
        accepted: required(replay, ["accepted"]),
    };
    const { bytes } = columnOffsets(rows);
    const block = new ArrayBuffer(bytes);
    const views = viewColumns(block, rows);
    for (const c of COLUMNS) views[c.name].set(source[c.name]);

    const meta = {
        name,
        rows,
        timeName: summary.time_column,
        hasTruth: summary.truth_columns,
        hasMoving: summary.moving_column,
        ...options,
    };
    return { meta, rowsBase64: gzipSync(new Uint8Array(block), { level: 9 }).toString("base64") };
}
