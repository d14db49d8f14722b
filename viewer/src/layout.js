// The per-row columns a page carries, in the order they are packed into one
// binary block. Shared by the packer (Node) and the page, so both agree on it.
// Quaternions are x, y, z, w; truth is NaN where the recording has none.
export const COLUMNS = [
    { name: "t", type: Float64Array, width: 1 },
    { name: "q", type: Float32Array, width: 4 },
    { name: "truth", type: Float32Array, width: 4 },
    { name: "acc", type: Float32Array, width: 3 },
    { name: "mag", type: Float32Array, width: 3 },
    { name: "variance", type: Float32Array, width: 1 },
    { name: "moving", type: Uint8Array, width: 1 },
    { name: "accepted", type: Uint8Array, width: 1 },
];

// Byte offset of every column for a given row count; each column starts on
// an 8-byte boundary so that typed arrays can view the block in place.
export function columnOffsets(rows) {
    const offsets = {};
    let at = 0;
    for (const c of COLUMNS) {
        offsets[c.name] = at;
        at += Math.ceil((rows * c.width * c.type.BYTES_PER_ELEMENT) / 8) * 8;
    }
    return { offsets, bytes: at };
}

// Typed-array views of every column over one block.
export function viewColumns(buffer, rows) {
    const { offsets } = columnOffsets(rows);
    const out = {};
    for (const c of COLUMNS) out[c.name] = new c.type(buffer, offsets[c.name], rows * c.width);
    return out;
}
