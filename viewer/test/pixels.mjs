// Reads screenshots back as pixels, decoded by the browser in a blank page
// of its own, so the page under test is left alone.

// Returns { width, height, data } (RGBA bytes) of a PNG.
export async function decodePng(browser, png) {
    const page = await browser.newPage();
    try {
        const { width, height, data } = await page.evaluate(async (base64) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const g = canvas.getContext("2d");
            g.drawImage(bitmap, 0, 0);
            const image = g.getImageData(0, 0, bitmap.width, bitmap.height);
            let binary = "";
            for (let i = 0; i < image.data.length; i += 0x8000)
                binary += String.fromCharCode(...image.data.subarray(i, i + 0x8000));
            return { width: image.width, height: image.height, data: btoa(binary) };
        }, Buffer.from(png).toString("base64"));
        return { width, height, data: Buffer.from(data, "base64") };
    } finally {
        await page.close();
    }
}

// Share of the pixels taken by the most common colour, and the number of
// distinct colours.
export function colourSpread({ data }) {
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    return { commonest: Math.max(...counts.values()) / (data.length / 4), colours: counts.size };
}

// Which pixels satisfy isMatch(r, g, b), as a byte per pixel.
export function mask({ data }, isMatch) {
    const out = new Uint8Array(data.length / 4);
    for (let i = 0; i < out.length; i++) out[i] = isMatch(data[4 * i], data[4 * i + 1], data[4 * i + 2]) ? 1 : 0;
    return out;
}
