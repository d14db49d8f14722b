// Reads the replay tool's output CSV: one header line, lines starting with
// '#' and empty lines skipped, fields split on commas. The file is read in
// pieces and only the numbers are kept, so that a long replay fits.
import { closeSync, openSync, readSync } from "node:fs";
import { StringDecoder } from "node:string_decoder";

// Calls line(text) for every line of the file.
function eachLine(file, line) {
    const fd = openSync(file, "r");
    try {
        const chunk = Buffer.alloc(1 << 20);
        const decoder = new StringDecoder("utf8");
        let rest = "";
        for (let n; (n = readSync(fd, chunk, 0, chunk.length, null)) > 0; ) {
            const lines = (rest + decoder.write(chunk.subarray(0, n))).split("\n");
            rest = lines.pop();
            for (const l of lines) line(l);
        }
        line(rest + decoder.end());
    } finally {
        closeSync(fd);
    }
}

// { file, names, rows, column(name) -> Float64Array | null }; "nan" reads as
// NaN. The first column is the timestamp under any name: column() looks up
// the others, so a timestamp named like one of them is not taken for it.
export function readCsv(file) {
    let names = null;
    let values = null;
    let rows = 0;
    eachLine(file, (raw) => {
        const line = raw.trim();
        if (line === "" || line.startsWith("#")) return;
        const cells = line.split(",");
        if (names === null) {
            names = cells.map((c) => c.trim());
            values = names.map(() => []);
            return;
        }
        for (let k = 0; k < names.length; k++) values[k].push(k < cells.length ? Number(cells[k]) : NaN);
        rows++;
    });
    if (names === null) throw new Error(`${file}: no header line`);
    const columns = values.map((v) => Float64Array.from(v));
    return {
        file,
        names,
        rows,
        column(name) {
            const at = names.indexOf(name, 1);
            return at < 0 ? null : columns[at];
        },
    };
}

// The named columns interleaved row by row (x0, y0, z0, x1, ...), or null
// when any of them is missing.
export function interleave(table, names) {
    const cols = names.map((n) => table.column(n));
    if (cols.some((c) => c === null)) return null;
    const out = new Float64Array(table.rows * names.length);
    for (let i = 0; i < table.rows; i++) for (let k = 0; k < names.length; k++) out[i * names.length + k] = cols[k][i];
    return out;
}
