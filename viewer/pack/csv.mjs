// Reads a numeric CSV file the way the replay tool does: one header line,
// lines starting with '#' and empty lines skipped, fields split on commas.
import { readFileSync } from "node:fs";

// { file, names, rows, column(name) -> Float64Array | null }; "nan" reads as NaN.
export function readCsv(file) {
    const lines = readFileSync(file, "utf8").split("\n");
    let names = null;
    const fields = [];
    for (const raw of lines) {
        const line = raw.trim();
        if (line === "" || line.startsWith("#")) continue;
        const cells = line.split(",").map((c) => c.trim());
        if (names === null) names = cells;
        else fields.push(cells);
    }
    if (names === null) throw new Error(`${file}: no header line`);
    const cache = new Map();
    return {
        file,
        names,
        rows: fields.length,
        column(name) {
            const at = names.indexOf(name);
            if (at < 0) return null;
            if (!cache.has(name)) cache.set(name, Float64Array.from(fields, (cells) => Number(cells[at] ?? NaN)));
            return cache.get(name);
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
