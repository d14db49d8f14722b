// The page's data: what the packer writes is what the page reads back, row
// for row, taken from the replay tool's output and summary as the tool read
// the recording.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { readCsv } from "../pack/csv.mjs";
import { packReplay } from "../pack/payload.mjs";
import { readPayload } from "../src/payload.js";

const dir = mkdtempSync(join(tmpdir(), "tolvane-pack-"));
after(() => rmSync(dir, { recursive: true, force: true }));
function table(name, text) {
    const file = join(dir, name);
    writeFileSync(file, text);
    return readCsv(file);
}

const HEAD = "qx,qy,qz,qw,sqx,sqy,sqz,sqw,variance,pitch,yaw,roll,accepted,time,ax,ay,az,mx,my,mz,truth_qx,truth_qy,truth_qz,truth_qw,moving";
// Three rows as the tool writes them with --with-readings: a hex-float
// timestamp as written beside the number the tool read, a truth the tool did
// not take (nan), and a timestamp column named like one the page reads.
const replay = table(
    "rep.csv",
    `moving,${HEAD}\n` +
        "# a comment line\n" +
        "0x0p0,0,0,0,1,0,0,0,1,1,0,0,0,1,0,0.1,-9.8,0.2,0.3,0.4,0.5,0,0,0,1,0\n" +
        "\n" +
        "0x1.b58p+11,0.1,0.2,0.3,0.9273618495495704,0.5,0.5,0.5,0.5,0.25,0,0,0,0,3500,0.2,-9.7,0.3,0.4,0.5,0.6,nan,nan,nan,nan,1\n" +
        "0x1.b58p+12,0.30000000000000004,0.2,0.1,0.9273618495495704,0,0,0,1,1e-7,0,0,0,1,7000,0.3,-9.6,0.4,0.5,0.6,0.7,0.5,0.5,0.5,0.5,1\n",
);

function summary(changes = {}) {
    return {
        time_column: "t_us",
        ticks_per_second: 1000,
        time_unit_given: false,
        rows: 3,
        truth_columns: true,
        moving_column: true,
        truth_lag: 0,
        scored: "q",
        vertical: "y",
        references: { acc: [0, -1, 0], mag: [-0.4472135955, 0.894427191, 0] },
        final_references: { acc: [0, -9.8000000000000007, 1e-3], mag: [0.25, -0.5, 0.75] },
        calibrated_from_row: null,
        ...changes,
    };
}

async function unpack({ meta, rowsBase64 }) {
    const elements = { "tolvane-meta": JSON.stringify(meta), "tolvane-rows": rowsBase64 };
    return readPayload({ getElementById: (id) => ({ textContent: elements[id] }) });
}

test("rows come back as the tool read them, single precision where the layout says so", async () => {
    const { meta, columns } = await unpack(packReplay(replay, summary(), "rec"));
    assert.equal(meta.rows, 3);
    assert.equal(meta.name, "rec");
    assert.equal(meta.timeName, "t_us");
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

test("the summary's values are the page's", () => {
    const cases = [
        // summary changes, expected part of the description
        [{}, { ticksPerSecond: 1e6, accRef: [0, -1, 0], vertical: 1, calibratedFrom: null, calibratedReferences: null }], // us from t_us
        [{ time_unit_given: true, ticks_per_second: 250 }, { ticksPerSecond: 250 }], // the tool's unit wins
        [{ time_column: "t" }, { ticksPerSecond: 1000 }], // the tool's milliseconds
        [{ vertical: "x" }, { vertical: 0 }],
        [{ references: { acc: [0.03, -0.02, 9.8], mag: [0, 0.36, -0.93] } }, { accRef: [0.03, -0.02, 9.8], magRef: [0, 0.36, -0.93] }],
        [{ calibrated_from_row: 1 }, { calibratedFrom: 1, calibratedReferences: { acc: [0, -9.8000000000000007, 1e-3], mag: [0.25, -0.5, 0.75] } }],
        [{ calibrated_from_row: 3 }, { calibratedFrom: null, calibratedReferences: null }], // after the last row
        [{ scored: "smoothed", truth_lag: 2 }, { scored: "smoothed", truthLag: 2 }],
        [{}, { settings: null }], // a summary without settings
        [
            { settings: { correction_limit_deg_per_s: 5.7, acc_length_term: false, acc_window: 5, mag_window: 1 } },
            { settings: { correctionLimit: 5.7, accLengthTerm: false, accWindow: 5, magWindow: 1 } },
        ],
    ];
    for (const [changes, expected] of cases) {
        const { meta } = packReplay(replay, summary(changes), "rec");
        for (const [key, value] of Object.entries(expected)) assert.deepEqual(meta[key], value, `${JSON.stringify(changes)}: ${key}`);
    }
});

test("the orientation scored is the one shown", async () => {
    const { columns } = await unpack(packReplay(replay, summary({ scored: "smoothed" }), "rec"));
    assert.deepEqual(Array.from(columns.q.subarray(4, 8)), [0.5, 0.5, 0.5, 0.5]);
});

test("refuses what cannot be a replay with its summary", () => {
    assert.throws(() => packReplay(replay, summary({ rows: 4 }), "rec"), /has 3 rows, its summary 4/);
    const plain = table("plain.csv", `t,${HEAD.split(",time")[0]}\n0,0,0,0,1,0,0,0,1,1,0,0,0,1\n`);
    assert.throws(() => packReplay(plain, summary({ rows: 1 }), "rec"), /needs the columns time \(replay with --with-readings\)/);
    for (const changes of [{ vertical: "w" }, { references: { acc: [1, 2], mag: [0, 0, 1] } }, { settings: { acc_window: 5 } }])
        assert.throws(() => packReplay(replay, summary(changes), "rec"), /summary:/, JSON.stringify(changes));
});
