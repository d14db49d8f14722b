// The page's colours, shared by the scene, its key and the charts.
export const COLORS = {
    axes: [0xd23c3c, 0x2e9e46, 0x3a6fd8], // X, Y, Z
    acc: 0xf08c00,
    mag: 0xb03cd0,
    screen: 0x2f6fde,
    topEdge: 0xff9800,
    body: 0x3a3f47,
    ghost: 0x5fd38a,
    ghostEdge: 0xb4ffd0,
    background: 0x1d2127,
};

export function cssColor(color) {
    return "#" + color.toString(16).padStart(6, "0");
}
