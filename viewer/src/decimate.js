// Thins long series for drawing: the rows are cut into buckets and every
// bucket keeps, per series, its smallest and its largest value in the order
// they occur, so that spikes survive. NaN values become gaps (null).

// x: row positions; series: arrays of values; buckets: wanted bucket count.
// Returns [x', ...series'] as plain arrays, ready for the chart.
export function decimate(x, series, buckets) {
    const n = x.length;
    if (n <= 2 * buckets) return [Array.from(x), ...series.map((s) => Array.from(s, gapForNaN))];
    const outX = [];
    const outS = series.map(() => []);
    for (let b = 0; b < buckets; b++) {
        const lo = Math.floor((b * n) / buckets);
        const hi = Math.floor(((b + 1) * n) / buckets);
        outX.push(x[lo], x[hi - 1]);
        series.forEach((s, k) => {
            let min = -1, max = -1;
            for (let i = lo; i < hi; i++) {
                const v = s[i];
                if (Number.isNaN(v)) continue;
                if (min < 0 || v < s[min]) min = i;
                if (max < 0 || v > s[max]) max = i;
            }
            if (min < 0) outS[k].push(null, null);
            else if (min <= max) outS[k].push(s[min], s[max]);
            else outS[k].push(s[max], s[min]);
        });
    }
    return [outX, ...outS];
}

function gapForNaN(v) {
    return Number.isNaN(v) ? null : v;
}

// Angles in degrees that wrap around: a step of more than 180 between
// neighbours becomes a gap, so that no line crosses the chart.
export function breakAtWraps(values) {
    return values.map((v, i) => (v !== null && i > 0 && values[i - 1] !== null && Math.abs(v - values[i - 1]) > 180 ? null : v));
}
