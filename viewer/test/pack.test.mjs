// The page's data: what the packer writes is what the page reads back, row
// for row, with the options that change what is shown.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { readCsv } from "../pack/csv.mjs";
import { packReplay } from "../pack/payload.mjs";
import { readPayload } from "../src/payload.js";

const dir = mkdtempSync(join(tmpdir(), "tolvane-pack-"));
function table(name, text) {
    const file = join(dir, name);
    writeFileSync(file, text);
    return readCsv(file);
}

// Three rows; truth missing on the second, columns in another order.
const input = table(
    "rec.csv",
    "t_us,ax,ay,az,gx,gy,gz,mx,my,mz,qw,qx,qy,qz,moving\n" +
        "# a comment line\n" +
        "0,0.1,-9.8,0.2,0,0,0,0.3,0.4,0.5,1,0,0,0,0\n" +
        "\n" +
        "3500,0.2,-9.7,0.3,0,0,0,0.4,0.5,0.6,nan,nan,nan,nan,1\n" +
        "7000,0.3,-9.6,0.4,0,0,0,0.5,0.6,0.7,0.5,0.5,0.5,0.5,1\n",
);
const replay = table(
    "rep.csv",
    "t_us,qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted\n" +
        "0,0,0,0,1,0,0,0,1,1,0,0,0,1\n" +
        "3500,0.1,0.2,0.3,0.9273618495495704,0,0,0,1,0.25,0,0,0,0\n" +
        "7000,0.30000000000000004,0.2,0.1,0.9273618495495704,0,0,0,1,1e-7,0,0,0,1\n",
);

async function unpack({ meta, rowsBase64 }) {
    const elements = { "tolvane-meta": JSON.stringify(meta), "tolvane-rows": rowsBase64 };
    return readPayload({ getElementById: (id) => ({ textContent: elements[id] }) });
}

test("rows come back as packed, single precision where the layout says so", async () => {
    const { meta, columns } = await unpack(packReplay(input, replay, ["--time-unit", "us"]));
    assert.equal(meta.rows, 3);
    assert.equal(meta.name, "rec");
    assert.equal(meta.timeName, "t_us");
    assert.equal(meta.ticksPerSecond, 1e6);
    assert.equal(meta.hasTruth, true);
    assert.deepEqual(Array.from(columns.t), [0, 3500, 7000]);
    assert.deepEqual(Array.from(columns.q.subarray(8)), Array.from(Float32Array.of(0.30000000000000004, 0.2, 0.1, 0.9273618495495704)));
    assert.deepEqual(Array.from(columns.truth), [0, 0, 0, 1, NaN, NaN, NaN, NaN, 0.5, 0.5, 0.5, 0.5]);
    assert.deepEqual(Array.from(columns.acc.subarray(6)), Array.from(Float32Array.of(0.3, -9.6, 0.4)));
    assert.deepEqual(Array.from(columns.mag.subarray(0, 3)), Array.from(Float32Array.of(0.3, 0.4, 0.5)));
    assert.deepEqual(Array.from(columns.variance), Array.from(Float32Array.of(1, 0.25, 1e-7)));
    assert.deepEqual(Array.from(columns.moving), [0, 1, 1]);
    assert.deepEqual(Array.from(columns.accepted), [1, 0, 1]);
});

const log =
    "tolvane-replay: rec.csv: 3 rows, 3 accepted, 0 rejected\n" +
    "tolvane-replay: references after the replay: acc 0,-9.8000000000000007,1e-3 mag 0.25,-0.5,0.75 (vertical x)\n";

test("replay options and log the page follows", () => {
    const cases = [
        // options, log, expected part of the description
        [[], "", { ticksPerSecond: 1e6, accRef: [0, -1, 0], vertical: 1, truthLag: 0, calibratedFrom: null }], // us from t_us
        [["--acc-ref", "0.03,-0.02,9.8", "--mag-ref", "0,0.36,-0.93"], "", { accRef: [0.03, -0.02, 9.8], magRef: [0, 0.36, -0.93], vertical: 2 }],
        [["--vertical", "x", "--time-unit", "250"], "", { vertical: 0, ticksPerSecond: 250 }],
        [["--identity-at-row", "2"], "", { calibratedFrom: 2, calibratedReferences: null }],
        [["--identity-from-records", "1"], "", { calibratedFrom: 1 }],
        [["--identity-at-time", "3000"], "", { calibratedFrom: 2 }], // first row at or after 3000 is the second
        [["--identity-at-time", "9000"], "", { calibratedFrom: null }], // never reached
        [["--identity-at-row", "3"], "", { calibratedFrom: null }], // after the last row
        // The log tells the references a calibration set and the tool's vertical.
        [["--identity-at-row", "1"], log, { calibratedReferences: { acc: [0, -9.8000000000000007, 1e-3], mag: [0.25, -0.5, 0.75] }, vertical: 0 }],
        [[], log, { calibratedReferences: null, vertical: 0 }],
        [["--vertical", "z"], log, { vertical: 2 }],
    ];
    for (const [args, text, expected] of cases) {
        const { meta } = packReplay(input, replay, args, text);
        for (const [key, value] of Object.entries(expected)) assert.deepEqual(meta[key], value, `${args.join(" ")}: ${key}`);
    }
});

test("truth lag shows the truth the estimate is scored against", async () => {
    const { columns } = await unpack(packReplay(input, replay, ["--truth-lag", "1"]));
    assert.deepEqual(Array.from(columns.truth), [NaN, NaN, NaN, NaN, 0, 0, 0, 1, NaN, NaN, NaN, NaN]);
});

test("a recording without truth or moving column", async () => {
    const bare = table("bare.csv", "t,ax,ay,az,gx,gy,gz,mx,my,mz\n0,0,-9.8,0,0,0,0,0,0,1\n1,0,-9.8,0,0,0,0,0,0,1\n2,0,-9.8,0,0,0,0,0,0,1\n");
    const bareReplay = table("bare.out.csv", replay.names.join(",").replace("t_us", "t") + "\n0,0,0,0,1,0,0,0,1,1,0,0,0,1\n".repeat(3));
    const { meta, columns } = await unpack(packReplay(bare, bareReplay, []));
    assert.equal(meta.hasTruth, false);
    assert.equal(meta.hasMoving, false);
    assert.equal(meta.ticksPerSecond, 1e3); // milliseconds when nothing names the unit
    assert.ok(Array.from(columns.truth).every(Number.isNaN));
});

test("refuses what cannot be a replay of the recording", () => {
    const short = table("short.csv", "t_us,qx,qy,qz,qw,variance,accepted\n0,0,0,0,1,1,1\n");
    assert.throws(() => packReplay(input, short, []), /has 1 rows, 3 in/);
    const noMag = table("nomag.csv", "t,ax,ay,az\n0,0,0,1\n1,0,0,1\n2,0,0,1\n");
    assert.throws(() => packReplay(noMag, replay, []), /needs the columns mx,my,mz/);
    for (const args of [["--acc-ref", "1,2"], ["--vertical", "w"], ["--time-unit", "hours"], ["--truth-lag", "-1"]])
        assert.throws(() => packReplay(input, replay, args), /expected/, args.join(" "));
});
