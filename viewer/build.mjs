// Builds dist/shell.html: the viewer page with its script and styles inlined
// and two places for the data, which make_page.mjs fills in.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";

const here = dirname(fileURLToPath(import.meta.url));
const result = await build({
    entryPoints: [join(here, "src", "main.js")],
    bundle: true,
    minify: true,
    format: "esm",
    target: "es2022",
    write: false,
    outdir: join(here, "dist"),
    legalComments: "none",
    logLevel: "warning",
});
const output = (ext) => result.outputFiles.find((f) => f.path.endsWith(ext)).text;
// Inside an inline element "</script" or "</style" would end it early.
const script = output(".js").replace(/<\/(script)/gi, "<\\/$1");
const style = output(".css").replace(/<\/(style)/gi, "<\\/$1");
if (script.includes("<!--")) throw new Error("the bundle holds '<!--', which an inline script cannot");
const page = readFileSync(join(here, "src", "page.html"), "utf8")
    .replace("__TOLVANE_STYLE__", () => style)
    .replace("__TOLVANE_SCRIPT__", () => script);
mkdirSync(join(here, "dist"), { recursive: true });
writeFileSync(join(here, "dist", "shell.html"), page);
console.log(`viewer: dist/shell.html, ${(page.length / 1024).toFixed(0)} KiB without data`);
