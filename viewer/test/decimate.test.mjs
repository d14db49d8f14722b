// Thinning the charts' series keeps every bucket's extremes and the gaps.
import { test } from "node:test";
import assert from "node:assert/strict";
import { breakAtWraps, decimate } from "../src/decimate.js";

test("short series are kept whole, NaN as gaps", () => {
    assert.deepEqual(decimate([0, 1, 2], [[5, NaN, 7]], 2), [[0, 1, 2], [5, null, 7]]);
});

test("each bucket keeps its extremes in the order they occur", () => {
    const x = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];
    const up = [0, 9, 1, 2, /**/ 3, 3, 3, 3, /**/ 5, -4, 8, 1];
    const gaps = [NaN, NaN, NaN, NaN, /**/ NaN, 2, NaN, NaN, /**/ 1, NaN, 0, NaN];
    assert.deepEqual(decimate(x, [up, gaps], 3), [
        [0, 3, 4, 7, 8, 11],
        [0, 9, 3, 3, -4, 8],
        [null, null, 2, 2, 1, 0],
    ]);
});

test("angles that wrap around break the line instead of crossing the chart", () => {
    assert.deepEqual(breakAtWraps([170, 179, -179, -170, null, 10, 100, -175]), [170, 179, null, -170, null, 10, 100, null]);
});
