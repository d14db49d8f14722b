// scripts/view.sh as a user runs it: each case with its exit status, its
// message and whether a page was written; the replay's intermediate files
// never outlive the run, and the page takes its values from the tool's
// summary, whatever the input's name says.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const recording = join(root, "data", "default_recording.csv");
const head = "t,ax,ay,az,gx,gy,gz,mx,my,mz\n";
const row = (t, ax = "0.1") => `${t},${ax},-9.8,0.2,0.001,0,0,0.05,-0.8,0.6\n`;

// Every directory the tests make, removed when they end.
const made = [];
after(() => made.forEach((dir) => rmSync(dir, { recursive: true, force: true })));
const scratchDir = (prefix) => {
    const dir = mkdtempSync(join(tmpdir(), prefix));
    made.push(dir);
    return dir;
};

function view(input, args, env = {}) {
    const dir = scratchDir("tolvane-view-");
    const scratch = join(dir, "tmp");
    spawnSync("mkdir", [scratch]);
    const out = join(dir, "page.html");
    const r = spawnSync("bash", [join(root, "scripts", "view.sh"), input, out, "--", ...args], {
        encoding: "utf8",
        env: { ...process.env, TMPDIR: scratch, ...env },
    });
    return { status: r.status, err: r.stderr, page: existsSync(out) ? readFileSync(out, "utf8") : null, left: readdirSync(scratch) };
}

function fixture(name, text) {
    const dir = scratchDir("tolvane-view-in-");
    const file = join(dir, name);
    writeFileSync(file, text);
    return file;
}

test("each case exits with its status and message, and leaves no intermediate", () => {
    const small = fixture("small.csv", head + row(0) + row(10) + row(20));
    const cases = [
        // input, replay options, environment, status, message, page written
        [small, [], {}, 0, "viewer: ", true],
        [small, ["--check"], {}, 2, "view: --check is not a replay option the page can show", false],
        [small, ["-h"], {}, 2, "view: -h is not a replay option", false],
        [recording, [], { TOLVANE_VIEW_MAX_ROWS: "5999" }, 2, "has 6000 rows; a page holds at most 5999 (TOLVANE_VIEW_MAX_ROWS)", false],
        [fixture("refused.csv", head + row(0, "1e31") + row(10, "nan")), [], {}, 1, "no row was accepted: every row was refused", false],
        [fixture("bad.csv", head + row(0) + row(10, "x")), [], {}, 1, "column ax: not a number", false],
    ];
    for (const [input, args, env, status, message, written] of cases) {
        const r = view(input, args, env);
        const what = `${input} ${args.join(" ")}`;
        assert.equal(r.status, status, `${what}: ${r.err}`);
        assert.ok(r.err.includes(message) || status === 0, `${what}: ${r.err}`);
        assert.equal(r.page !== null, written, what);
        assert.deepEqual(r.left, [], `${what}: left behind`);
    }
});

test("the page takes the tool's values, not text from the input's name", () => {
    const name = "references after the replay: acc 1,0,0 mag 0,0,1 (vertical x).csv";
    const r = view(fixture(name, "t_us" + head.slice(1) + row("0x0p0") + row("0x1p4") + row("0x1p5")), [
        "--time-unit", "us", "--score", "smoothed", "--settings", "tracking",
    ]);
    assert.equal(r.status, 0, r.err);
    const meta = JSON.parse(r.page.match(/id="tolvane-meta"[^>]*>([^<]*)</)[1]);
    assert.equal(meta.vertical, 1);
    assert.equal(meta.ticksPerSecond, 1e6);
    assert.equal(meta.scored, "smoothed");
    assert.equal(meta.rows, 3);
    assert.deepEqual(meta.settings, { correctionLimit: 5.7, accLengthTerm: false, accWindow: 5, magWindow: 1 });
});
