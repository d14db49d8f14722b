// Writes one self-contained viewer page for a replay.
//
//   node make_page.mjs --input INPUT.csv --replay REPLAY.csv [--log LOG] -o OUT.html [-- replay options]
//
// INPUT.csv is the recording, REPLAY.csv what tolvane-replay wrote for it with
// the same options, LOG what it printed on standard error (for the references
// it ended with). Needs dist/shell.html (npm run build).
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { readCsv } from "./pack/csv.mjs";
import { packReplay } from "./pack/payload.mjs";

const shellFile = join(dirname(fileURLToPath(import.meta.url)), "dist", "shell.html");

function main(argv) {
    const { values, positionals } = parseArgs({
        args: argv,
        options: { input: { type: "string" }, replay: { type: "string" }, log: { type: "string" }, out: { type: "string", short: "o" } },
        allowPositionals: true,
    });
    if (!values.input || !values.replay || !values.out)
        throw new Error("usage: node make_page.mjs --input INPUT.csv --replay REPLAY.csv [--log LOG] -o OUT.html [-- replay options]");
    const log = values.log ? readFileSync(values.log, "utf8") : "";
    const { meta, rowsBase64 } = packReplay(readCsv(values.input), readCsv(values.replay), positionals, log);
    // JSON inside a script element: no "<" may close it early.
    const metaJson = JSON.stringify(meta).replace(/</g, "\\u003c");
    const parts = readFileSync(shellFile, "utf8").split(/__TOLVANE_META__|__TOLVANE_ROWS__/);
    if (parts.length !== 3) throw new Error(`${shellFile}: expected one place each for the description and the rows`);
    const [head, middle, tail] = parts;
    writeFileSync(values.out, head + metaJson + middle + rowsBase64 + tail);
}

try {
    main(process.argv.slice(2));
} catch (e) {
    console.error(`make_page: ${e.message}`);
    process.exit(1);
}
