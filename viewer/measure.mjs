// Measures a viewer page in headless Chromium: the time from navigation to
// the page being ready (median of a few loads) and the frame rate while it
// plays at 8x.
//
//   node measure.mjs PAGE.html [LOADS]
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./browser.mjs";

const [file, loads = "5"] = process.argv.slice(2);
if (!file) throw new Error("usage: node measure.mjs PAGE.html [LOADS]");
const url = pathToFileURL(resolve(file)).href;
const session = await launchBrowser();
try {
    const ready = [];
    let page;
    for (let k = 0; k < Number(loads); k++) {
        page = await session.browser.newPage();
        await page.setViewport({ width: 1280, height: 800 });
        await page.goto(url);
        await page.waitForFunction(() => window.tolvaneView, { timeout: 60000 });
        // Ready, and one frame later drawn.
        ready.push(await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(performance.now())))));
        if (k + 1 < Number(loads)) await page.close();
    }
    ready.sort((a, b) => a - b);
    await page.select("#speed", "8");
    await page.keyboard.press(" ");
    const playback = await page.evaluate(
        () =>
            new Promise((done) => {
                const gaps = [];
                const start = window.tolvaneView.row();
                let last = performance.now();
                const until = last + 3000;
                const tick = (now) => {
                    gaps.push(now - last);
                    last = now;
                    if (now < until) requestAnimationFrame(tick);
                    else done({ frames: gaps.length, rows: window.tolvaneView.row() - start, longest: Math.max(...gaps) });
                };
                requestAnimationFrame(tick);
            }),
    );
    const rows = await page.evaluate(() => window.tolvaneView.rows);
    console.log(
        `${file}: ${rows} rows, ${(statSync(file).size / 2 ** 20).toFixed(2)} MiB; ready after ` +
            `${ready[ready.length >> 1].toFixed(0)} ms (median of ${ready.length}, ${ready[0].toFixed(0)}-${ready[ready.length - 1].toFixed(0)}); ` +
            `playing at 8x: ${(playback.frames / 3).toFixed(0)} frames/s, ${playback.rows} rows in 3 s, longest frame ${playback.longest.toFixed(0)} ms`,
    );
} finally {
    await session.close();
}
