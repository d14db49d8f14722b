// Reads the data the page was written with: the description and the
// gzip-compressed block of per-row columns, both in script elements.
import { viewColumns } from "./layout.js";

function base64Bytes(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
}

export async function readPayload(doc) {
    const meta = JSON.parse(doc.getElementById("tolvane-meta").textContent);
    const packed = base64Bytes(doc.getElementById("tolvane-rows").textContent.trim());
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    const buffer = await new Response(stream).arrayBuffer();
    return { meta, columns: viewColumns(buffer, meta.rows) };
}
