// Writes one self-contained viewer page for a replay.
//
//   node make_page.mjs --replay REPLAY.csv --name NAME -o OUT.html
//
// REPLAY.csv is what tolvane-replay --with-readings wrote for a recording,
// REPLAY.csv.json the summary it wrote beside it; NAME titles the page.
// Needs dist/shell.html (npm run build).
import { readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { readCsv } from "./pack/csv.mjs";
import { readSummary } from "./pack/options.mjs";
import { packReplay } from "./pack/payload.mjs";

const shellFile = join(dirname(fileURLToPath(import.meta.url)), "dist", "shell.html");

function main(argv) {
    const { values } = parseArgs({
        args: argv,
        options: { replay: { type: "string" }, name: { type: "string" }, out: { type: "string", short: "o" } },
    });
    if (!values.replay || !values.name || !values.out)
        throw new Error("usage: node make_page.mjs --replay REPLAY.csv --name NAME -o OUT.html");
    const { meta, rowsBase64 } = packReplay(readCsv(values.replay), readSummary(`${values.replay}.json`), values.name);
    // JSON inside a script element: no "<" may close it early.
    const metaJson = JSON.stringify(meta).replace(/</g, "\\u003c");
    const parts = readFileSync(shellFile, "utf8").split(/__TOLVANE_META__|__TOLVANE_ROWS__/);
    if (parts.length !== 3) throw new Error(`${shellFile}: expected one place each for the description and the rows`);
    const [head, middle, tail] = parts;
    // Written whole or not at all.
    const partial = `${values.out}.partial-${process.pid}`;
    try {
        writeFileSync(partial, head + metaJson + middle + rowsBase64 + tail);
        renameSync(partial, values.out);
    } finally {
        rmSync(partial, { force: true });
    }
}

try {
    main(process.argv.slice(2));
} catch (e) {
    console.error(`make_page: ${e.message}`);
    process.exit(1);
}
