// The charts under the scene's control: the three angles (estimate solid,
// truth dashed), the variance on a log scale and the error against the
// truth. Long recordings are decimated; the moving rows are shaded; a
// marker follows the shown row; pressing or dragging on a chart seeks.
import uPlot from "uplot";
import { breakAtWraps, decimate } from "./decimate.js";
import { angleAxes } from "./rotation.js";
import { AXIS_NAMES } from "./frames.js";
import { COLORS, cssColor } from "./palette.js";

const BUCKETS = 1500;
const LINE = 18; // px of the chart title and of the legend
const SHADE = "rgba(240, 180, 40, 0.16)";

function line(label, stroke, dash) {
    return { label, stroke, width: 1.25, dash, points: { show: false } };
}

// Whole powers of ten around the values, for the log scale.
function decades(u, min, max) {
    if (!(min > 0 && max > 0)) return [1e-6, 1];
    return [10 ** Math.floor(Math.log10(min)), 10 ** Math.ceil(Math.log10(max))];
}

function powerLabels(u, splits) {
    return splits.map((v) => (v == null ? "" : v >= 1e-3 && v <= 1e3 ? String(v) : v.toExponential(0)));
}

// The orientation the replay scored, which the page shows as the estimate.
function scoredName(meta) {
    return meta.scored === "smoothed" ? "qSmoothed" : "q";
}

function chartLayouts(meta, series, variance) {
    const angleSeries = [];
    const angleValues = [];
    const axes = angleAxes(meta.vertical);
    ["pitch", "yaw", "roll"].forEach((name, k) => {
        const label = `${name} (${AXIS_NAMES[axes[k]]})`;
        angleSeries.push(line(label, cssColor(COLORS.axes[axes[k]])));
        angleValues.push(series.est[k]);
        if (meta.hasTruth) {
            angleSeries.push(line("truth", cssColor(COLORS.axes[axes[k]]), [5, 4]));
            angleValues.push(series.truth[k]);
        }
    });
    const layouts = [
        {
            id: "angles",
            title: `angles (°) of ${scoredName(meta)}, yaw about +${AXIS_NAMES[meta.vertical]}${meta.hasTruth ? "; truth dashed" : ""}`,
            series: angleSeries,
            values: angleValues,
            wraps: true,
            y: { range: [-180, 180] },
            splits: [-180, -90, 0, 90, 180],
        },
        { id: "variance", title: "variance (log)", series: [line("variance", "#6c4bd8")], values: [variance], y: { distr: 3, range: decades }, labels: powerLabels },
    ];
    if (meta.hasTruth)
        layouts.push({
            id: "error",
            title: `error of ${scoredName(meta)} against truth (°)`,
            series: [line("total", "#1d1d1d"), line("heading", "#f08c00"), line("inclination", "#2a9fb0")],
            values: series.error,
            y: { range: (u, min, max) => [0, Math.max(1, max * 1.05)] },
        });
    return layouts;
}

function shadeMoving(runs, seconds) {
    return (u) => {
        const { ctx } = u;
        const { top, height } = u.bbox;
        ctx.save();
        ctx.fillStyle = SHADE;
        for (const [first, last] of runs) {
            const x0 = u.valToPos(seconds[first], "x", true);
            const x1 = u.valToPos(seconds[last], "x", true);
            ctx.fillRect(x0, top, Math.max(1, x1 - x0), height);
        }
        ctx.restore();
    };
}

// host: element that receives one block per chart; onSeek(seconds).
export function makeCharts(host, meta, series, runs, onSeek) {
    const variance = series.variance.map((v) => (v > 0 ? v : NaN));
    const charts = chartLayouts(meta, series, variance).map((chart) => {
        const box = document.createElement("div");
        box.className = "chart";
        box.id = `chart-${chart.id}`;
        host.appendChild(box);
        const data = decimate(series.seconds, chart.values, BUCKETS);
        if (chart.wraps) for (let k = 1; k < data.length; k++) data[k] = breakAtWraps(data[k]);
        const opts = {
            title: chart.title,
            width: 400,
            height: 150,
            scales: { x: { time: false }, y: chart.y },
            series: [{ label: "t (s)" }, ...chart.series],
            axes: [{ size: 28 }, { size: 52, splits: chart.splits && (() => chart.splits), values: chart.labels }],
            cursor: { drag: { x: false, y: false, setScale: false }, points: { show: false } },
            legend: { live: false },
            hooks: { drawClear: [shadeMoving(runs, series.seconds)] },
        };
        const plot = new uPlot(opts, data, box);
        const marker = document.createElement("div");
        marker.className = "marker";
        plot.over.appendChild(marker);
        const seekAt = (e) => onSeek(plot.posToVal(e.offsetX, "x"));
        plot.over.addEventListener("pointerdown", (e) => {
            plot.over.setPointerCapture(e.pointerId);
            seekAt(e);
        });
        plot.over.addEventListener("pointermove", (e) => e.buttons & 1 && seekAt(e));
        return { box, plot, marker };
    });

    let shownSeconds = 0;
    function mark(seconds) {
        shownSeconds = seconds;
        for (const c of charts) c.marker.style.transform = `translateX(${c.plot.valToPos(seconds, "x")}px)`;
    }

    // Title and legend take one line each (see the page's style sheet).
    function resize() {
        for (const c of charts) c.plot.setSize({ width: c.box.clientWidth, height: Math.max(60, c.box.clientHeight - 2 * LINE) });
        mark(shownSeconds);
    }

    return { mark, resize };
}
