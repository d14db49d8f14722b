// Starts the system's Chromium headless through puppeteer-core, in a fresh
// empty profile, with everything that would reach the network switched off.
import { mkdtempSync, rmSync, accessSync, constants } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

// TOLVANE_CHROMIUM names the browser; otherwise the first chromium on PATH.
export function findChromium(env = process.env) {
    if (env.TOLVANE_CHROMIUM) return env.TOLVANE_CHROMIUM;
    for (const dir of (env.PATH || "").split(delimiter)) {
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = join(dir, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {}
        }
    }
    throw new Error("no chromium on PATH; install Debian's chromium or set TOLVANE_CHROMIUM");
}

export async function launchBrowser() {
    const profile = mkdtempSync(join(tmpdir(), "tolvane-chromium-"));
    const args = [
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        `--user-data-dir=${profile}`,
        // Without a GPU WebGL runs on the software renderer; ask for it
        // rather than lean on an automatic fallback that is being removed.
        "--enable-unsafe-swiftshader",
    ];
    // Chromium refuses to start its sandbox as root.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
    return {
        browser,
        async close() {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}
