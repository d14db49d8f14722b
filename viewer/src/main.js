// The viewer page: reads its data, builds the scene, the charts and the
// timeline, keeps them on one shown row and exposes window.tolvaneView.
import "uplot/dist/uPlot.min.css";
import "./style.css";
import { readPayload } from "./payload.js";
import { deriveSeries, hasTruthAt, movingRuns, quaternionAt } from "./series.js";
import { makeScene } from "./scene.js";
import { COLORS, cssColor } from "./palette.js";
import { makeCharts } from "./charts.js";
import { makeTimeline, rowAtTime } from "./timeline.js";
import { frameNote } from "./frames.js";
import { settingsNote } from "./settings.js";
import { makeReadout } from "./readout.js";

function vectorAt(column, i) {
    return [column[3 * i], column[3 * i + 1], column[3 * i + 2]];
}

function meanLength(column) {
    let sum = 0, count = 0;
    for (let i = 0; i < column.length; i += 3) {
        const l = Math.hypot(column[i], column[i + 1], column[i + 2]);
        if (Number.isFinite(l)) (sum += l), count++;
    }
    return count > 0 && sum > 0 ? sum / count : 1;
}

// The reference vectors row i is measured against; null when a calibration
// set them and the replay's log did not tell them.
function referencesAt(meta, i) {
    if (meta.calibratedFrom === null || i < meta.calibratedFrom) return { acc: meta.accRef, mag: meta.magRef };
    return meta.calibratedReferences;
}

async function start() {
    const { meta, columns } = await readPayload(document);
    const series = deriveSeries(meta, columns);
    const byId = (id) => document.getElementById(id);
    document.title = `${meta.name} – Tolvane replay`;
    byId("name").textContent = meta.name;
    byId("settings").textContent = settingsNote(meta.settings);
    byId("frame-note").textContent = frameNote(meta.vertical);
    for (const [id, color] of [["key-est", COLORS.screen], ["key-ghost", COLORS.ghost], ["key-acc", COLORS.acc], ["key-mag", COLORS.mag]])
        byId(id).style.setProperty("--key", cssColor(color));
    COLORS.axes.forEach((color, k) => (byId(`key-axis-${k}`).style.color = cssColor(color)));
    if (!meta.hasTruth) byId("key-ghost").hidden = true;

    const scene = makeScene(byId("scene"), meta, { acc: meanLength(columns.acc), mag: meanLength(columns.mag) });
    const readout = makeReadout(byId("readout"), meta, columns, series);
    let shown = 0;
    const seek = (i) => {
        shown = Math.min(meta.rows - 1, Math.max(0, Math.round(Number(i)) || 0));
        scene.show({
            q: quaternionAt(columns.q, shown),
            truth: hasTruthAt(columns, shown) ? quaternionAt(columns.truth, shown) : null,
            acc: vectorAt(columns.acc, shown),
            mag: vectorAt(columns.mag, shown),
            references: referencesAt(meta, shown),
        });
        charts.mark(series.seconds[shown]);
        timeline.show(shown);
        readout.show(shown);
        return shown;
    };
    const charts = makeCharts(byId("charts"), meta, series, meta.hasMoving ? movingRuns(columns.moving) : [], (t) =>
        seek(rowAtTime(series.seconds, t)),
    );
    const timeline = makeTimeline({ play: byId("play"), speed: byId("speed"), scrub: byId("scrub") }, series.seconds, seek, () => shown);

    const resize = () => {
        scene.resize();
        charts.resize();
    };
    window.addEventListener("resize", resize);
    resize();
    seek(0);
    window.tolvaneView = {
        rows: meta.rows,
        seek,
        row: () => shown,
        shownQuaternion: scene.shownQuaternion,
        truthQuaternion: scene.truthQuaternion,
        readyAt: performance.now(),
    };
}

start().catch((e) => {
    document.body.classList.add("failed");
    document.getElementById("name").textContent = `cannot show this replay: ${e.message}`;
    throw e;
});
