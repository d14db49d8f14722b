// The viewer page of the bundled recording in a real browser: it loads from
// disk with no error and no request, draws each row's orientation, and its
// picture and controls respond.
//
// TOLVANE_VIEWER_PAGE, TOLVANE_VIEWER_INPUT and TOLVANE_VIEWER_REPLAY name the
// page, the recording and its replay (default: what scripts/demo.sh writes
// for the bundled recording); the screenshots go to TOLVANE_VIEWER_SHOTS.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { interleave, readCsv } from "../pack/csv.mjs";
import { launchBrowser } from "../browser.mjs";
import { colourSpread, decodePng, mask } from "./pixels.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const env = process.env;
const pageFile = env.TOLVANE_VIEWER_PAGE ?? join(root, "build", "replay", "default_recording.html");
const input = readCsv(env.TOLVANE_VIEWER_INPUT ?? join(root, "data", "default_recording.csv"));
const replay = readCsv(env.TOLVANE_VIEWER_REPLAY ?? join(root, "build", "replay", "default_recording.out.csv"));
const shots = env.TOLVANE_VIEWER_SHOTS ?? join(root, "build", "viewer-test");
const estimates = interleave(replay, ["qx", "qy", "qz", "qw"]);
const truths = interleave(input, ["qx", "qy", "qz", "qw"]);
const quaternion = (column, i) => Array.from(column.subarray(4 * i, 4 * i + 4));

let session, page;
const problems = [];
const requests = [];

before(async () => {
    session = await launchBrowser();
    page = await session.browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    page.on("console", (m) => m.type() === "error" && problems.push(`console: ${m.text()}`));
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("requestfailed", (r) => problems.push(`failed request: ${r.url()}`));
    page.on("request", (r) => requests.push(r.url()));
    await page.goto(pathToFileURL(pageFile).href);
    await page.waitForFunction(() => window.tolvaneView, { timeout: 30000 });
});

after(() => session?.close());

const view = (fn, ...args) => page.evaluate(fn, ...args);

// Single precision: the page may hold the values as 32-bit floats.
function assertSingle(actual, expected, what) {
    assert.equal(actual.length, expected.length, what);
    actual.forEach((a, k) =>
        assert.ok(Math.abs(a - expected[k]) <= 2 ** -24 * Math.abs(expected[k]) + 1e-30, `${what}[${k}]: ${a} vs ${expected[k]}`),
    );
}

test("loads from disk with no error and fetches nothing", async () => {
    assert.equal(await view(() => window.tolvaneView.rows), replay.rows);
    // The bundled recording's replay runs the documented settings.
    assert.equal(
        await view(() => document.getElementById("settings").textContent),
        "Estimator settings: no correction limit, accelerometer length term on, smoothing windows 5 (accelerometer) and 10 (magnetometer) samples.",
    );
    assert.deepEqual(problems, []);
    assert.deepEqual(requests, [pathToFileURL(pageFile).href]);
});

test("draws every row with its estimate and its truth", async () => {
    const last = replay.rows - 1;
    for (const row of [0, 1, 399, 2345, 4321, last]) {
        assert.equal(await view((i) => window.tolvaneView.seek(i), row), row);
        assertSingle(await view(() => window.tolvaneView.shownQuaternion()), quaternion(estimates, row), `estimate of row ${row}`);
        assertSingle(await view(() => window.tolvaneView.truthQuaternion()), quaternion(truths, row), `truth of row ${row}`);
    }
    // Out-of-range seeks land on the ends.
    assert.equal(await view(() => window.tolvaneView.seek(-5)), 0);
    assert.equal(await view((n) => window.tolvaneView.seek(n + 10), replay.rows), last);
});

// The model's screen: the unlit blue of its front face, also under the ghost.
const isScreenBlue = (r, g, b) => b > 150 && b - r > 80 && b - g > 40;

test("the picture shows the scene and the model moves between rows", async () => {
    mkdirSync(shots, { recursive: true });
    const canvas = await page.$("#scene");
    const sceneAt = async (row) => {
        await view((i) => window.tolvaneView.seek(i), row);
        return decodePng(session.browser, await canvas.screenshot());
    };
    const a = await sceneAt(1000);
    const shot = join(shots, "viewer.png");
    writeFileSync(shot, await page.screenshot());
    console.log(`viewer screenshot: ${shot}`);
    const whole = colourSpread(await decodePng(session.browser, await page.screenshot()));
    assert.ok(whole.colours > 500 && whole.commonest < 0.6, `blank-looking page: ${JSON.stringify(whole)}`);

    const b = await sceneAt(1700);
    const [ma, mb] = [mask(a, isScreenBlue), mask(b, isScreenBlue)];
    const moved = ma.reduce((n, v, i) => n + (v !== mb[i]), 0);
    const drawn = ma.reduce((n, v) => n + v, 0);
    assert.ok(drawn > 0.01 * ma.length, `model's screen hardly drawn: ${drawn} pixels`);
    assert.ok(moved > 0.01 * ma.length, `model did not move: ${moved} of ${ma.length} pixels changed`);
    assert.deepEqual(problems, []);
});

test("charts, keys and playback seek", async () => {
    await view(() => window.tolvaneView.seek(0));
    const over = await page.$("#chart-angles .u-over");
    const box = await over.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const clicked = await view(() => window.tolvaneView.row());
    assert.ok(Math.abs(clicked - replay.rows / 2) < replay.rows * 0.02, `click in the middle went to row ${clicked}`);

    await page.keyboard.press("ArrowRight");
    assert.equal(await view(() => window.tolvaneView.row()), clicked + 1);
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await view(() => window.tolvaneView.row()), clicked - 1);

    await page.keyboard.press(" ");
    await page.waitForFunction((from) => window.tolvaneView.row() > from + 5, { timeout: 10000 }, clicked);
    await page.keyboard.press(" ");
    const paused = await view(() => window.tolvaneView.row());
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(await view(() => window.tolvaneView.row()), paused);
    assert.deepEqual(problems, []);
});
