// Packs a replay (the tool's output) and its input recording into the page's
// data: a small JSON description and one gzip-compressed binary block of
// per-row columns (see src/layout.js).
import { gzipSync } from "node:zlib";
import { basename } from "node:path";
import { COLUMNS, columnOffsets, viewColumns } from "../src/layout.js";
import { interleave } from "./csv.mjs";
import { pageOptions } from "./options.mjs";

function required(table, names) {
    const v = interleave(table, names);
    if (v === null) throw new Error(`${table.file}: needs the columns ${names.join(",")}`);
    return v;
}

// Truth of row i - lag for row i; NaN where there is none.
function laggedTruth(input, lag) {
    const truth = interleave(input, ["qx", "qy", "qz", "qw"]);
    const out = new Float64Array(input.rows * 4).fill(NaN);
    if (truth !== null) out.set(truth.subarray(0, Math.max(0, input.rows - lag) * 4), lag * 4);
    return { truth: out, hasTruth: truth !== null };
}

// input, replay: tables from readCsv; args: the replay options; log: what
// the replay tool printed on standard error ("" when not kept).
export function packReplay(input, replay, args, log = "") {
    if (input.rows !== replay.rows)
        throw new Error(`${replay.file} has ${replay.rows} rows, ${input.rows} in ${input.file}: not its replay`);
    const rows = input.rows;
    const t = replay.column(replay.names[0]);
    const options = pageOptions(args, t, replay.names[0], log);
    const { truth, hasTruth } = laggedTruth(input, options.truthLag);
    const moving = input.column("moving");
    const source = {
        t,
        q: required(replay, ["qx", "qy", "qz", "qw"]),
        truth,
        acc: required(input, ["ax", "ay", "az"]),
        mag: required(input, ["mx", "my", "mz"]),
        variance: required(replay, ["variance"]),
        moving: moving === null ? new Float64Array(rows).fill(1) : moving.map((m) => (m !== 0 ? 1 : 0)),
        accepted: required(replay, ["accepted"]),
    };
    const { bytes } = columnOffsets(rows);
    const block = new ArrayBuffer(bytes);
    const views = viewColumns(block, rows);
    for (const c of COLUMNS) views[c.name].set(source[c.name]);

    const meta = {
        name: basename(input.file).replace(/\.csv$/i, ""),
        rows,
        timeName: replay.names[0],
        hasTruth,
        hasMoving: moving !== null,
        ...options,
    };
    return { meta, rowsBase64: gzipSync(new Uint8Array(block), { level: 9 }).toString("base64") };
}
