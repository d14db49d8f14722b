// Angles and error measures of the page against the replay tool's figures.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { interleave, readCsv } from "../pack/csv.mjs";
import { anglesAbout, errorAngles, nearestAxis, toAngles } from "../src/rotation.js";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const replayFile = process.env.TOLVANE_VIEWER_REPLAY ?? join(root, "build", "replay", "default_recording.out.csv");

// Difference of two angles in degrees, across the +-180 seam.
const angleGap = (a, b) => Math.abs(((a - b + 540) % 360) - 180);

test("three angles agree with the replay tool's on every row", () => {
    const replay = readCsv(replayFile);
    const q = interleave(replay, ["qx", "qy", "qz", "qw"]);
    const tool = interleave(replay, ["pitch", "yaw", "roll"]);
    for (let i = 0; i < replay.rows; i++) {
        toAngles(q.subarray(4 * i, 4 * i + 4)).forEach((a, k) =>
            assert.ok(angleGap(a, tool[3 * i + k]) < 1e-5, `row ${i + 1}, angle ${k}: ${a} vs ${tool[3 * i + k]}`),
        );
    }
});

test("three angles of the shared table of rotations, which the tool's and the package's are checked against", () => {
    const rows = readFileSync(join(root, "tools", "tests", "angle_table.csv"), "utf8")
        .split("\n")
        .filter((line) => line && !line.startsWith("#") && !line.startsWith("q"))
        .map((line) => line.split(",").map(Number));
    assert.ok(rows.length > 10);
    for (const row of rows)
        toAngles(row.slice(0, 4)).forEach((a, k) =>
            assert.ok(angleGap(a, row[4 + k]) < 1e-9, `${row}: ${toAngles(row.slice(0, 4))}`),
        );
});

const s = Math.SQRT1_2;
const turn = (axis, deg) => {
    const h = (deg * Math.PI) / 360;
    return [0, 1, 2].map((k) => (k === axis ? Math.sin(h) : 0)).concat(Math.cos(h));
};

test("three angles at the poles and for single turns", () => {
    const cases = [
        [[0, 0, 0, 1], [0, 0, 0]],
        [turn(0, 30), [30, 0, 0]],
        [turn(1, -120), [0, -120, 0]],
        [turn(2, 45), [0, 0, 45]],
        [[s, 0, 0, s], [90, 0, 0]], // pitch up: only yaw - roll is defined, roll reads 0
        [[0, 0, 0, -2], [0, 0, 0]], // not normalised, negated identity
    ];
    for (const [q, expected] of cases)
        toAngles(q).forEach((a, k) => assert.ok(angleGap(a, expected[k]) < 1e-5, `${q}: ${toAngles(q)}`));
});

test("yaw turns about the vertical axis", () => {
    const cases = [
        // q, vertical, [pitch, yaw, roll]
        [turn(1, 30), 1, [0, 30, 0]],
        [turn(2, 30), 2, [0, 30, 0]],
        [turn(1, 20), 2, [20, 0, 0]],
        [turn(0, 40), 2, [0, 0, 40]],
        [turn(0, 50), 0, [0, 50, 0]],
        [turn(2, 60), 0, [60, 0, 0]],
    ];
    for (const [q, vertical, expected] of cases)
        anglesAbout(q, vertical).forEach((a, k) => assert.ok(angleGap(a, expected[k]) < 1e-9, `${q} about ${vertical}: ${anglesAbout(q, vertical)}`));
});

test("error splits into heading about the vertical and inclination", () => {
    const id = [0, 0, 0, 1];
    const cases = [
        // est, truth, vertical, [total, heading, inclination]
        [turn(1, 30), id, 1, [30, 30, 0]],
        [turn(0, 20), id, 1, [20, 0, 20]],
        [turn(2, 25), id, 2, [25, 25, 0]],
        [turn(2, 25), id, 1, [25, 0, 25]],
        [turn(1, 10), turn(1, 10).map((c) => -c), 1, [0, 0, 0]], // q and -q are one orientation
        [turn(1, 200), id, 1, [160, 160, 0]],
    ];
    for (const [est, truth, vertical, expected] of cases)
        errorAngles(est, truth, vertical).forEach((a, k) =>
            assert.ok(Math.abs(a - expected[k]) < 1e-9, `${est} vs ${truth}: ${errorAngles(est, truth, vertical)}`),
        );
});

test("nearest axis of a reference vector", () => {
    assert.deepEqual(
        [[0, -9.8, 0], [0.03, -0.02, 9.8], [-5, 1, 1], [1, 1, 1], [1, 1, 0]].map(nearestAxis),
        [1, 2, 0, 2, 1],
    );
});
