// The 3D view: the device model with the estimated orientation, a
// translucent ghost with the true one, the world axes, the two reference
// vectors and the current accelerometer and magnetometer readings as arrows
// carried by the model (so they point where the estimate says they do).
import * as THREE from "three";
import { OrbitControls } from "three/addons/controls/OrbitControls.js";
import { RoundedBoxGeometry } from "three/addons/geometries/RoundedBoxGeometry.js";
import { AXIS_NAMES, libraryQuaternion, sceneQuaternion, sceneVector } from "./frames.js";
import { COLORS, cssColor } from "./palette.js";


const PHONE = { width: 0.8, height: 1.6, depth: 0.13 };
const ARROW_LENGTH = 1.5;
const Y = new THREE.Vector3(0, 1, 0);

function screenTexture() {
    const c = document.createElement("canvas");
    c.width = 128;
    c.height = 256;
    const g = c.getContext("2d");
    g.fillStyle = cssColor(COLORS.screen);
    g.fillRect(0, 0, 128, 256);
    g.fillStyle = "#10141a";
    g.fillRect(44, 8, 40, 8); // earpiece at the top
    g.fillStyle = "#ffffff";
    g.beginPath(); // arrow toward the top edge
    g.moveTo(64, 40);
    g.lineTo(94, 80);
    g.lineTo(74, 80);
    g.lineTo(74, 130);
    g.lineTo(54, 130);
    g.lineTo(54, 80);
    g.lineTo(34, 80);
    g.closePath();
    g.fill();
    g.font = "bold 28px sans-serif";
    g.textAlign = "center";
    g.fillText("TOP", 64, 170);
    const t = new THREE.CanvasTexture(c);
    t.colorSpace = THREE.SRGBColorSpace;
    return t;
}

function phoneParts() {
    const { width, height, depth } = PHONE;
    const body = new RoundedBoxGeometry(width, height, depth, 3, 0.05);
    const screen = new THREE.PlaneGeometry(width - 0.08, height - 0.14).translate(0, 0, depth / 2 + 0.002);
    const topEdge = new THREE.BoxGeometry(width * 0.8, 0.02, depth * 0.7).translate(0, height / 2 + 0.004, 0);
    const lens = new THREE.CylinderGeometry(0.05, 0.05, 0.03, 20)
        .rotateX(Math.PI / 2)
        .translate(-width / 2 + 0.13, height / 2 - 0.13, -depth / 2 - 0.01);
    return { body, screen, topEdge, lens };
}

function solidPhone() {
    const p = phoneParts();
    const g = new THREE.Group();
    g.add(new THREE.Mesh(p.body, new THREE.MeshStandardMaterial({ color: COLORS.body, roughness: 0.5, metalness: 0.2 })));
    g.add(new THREE.Mesh(p.screen, new THREE.MeshBasicMaterial({ map: screenTexture() })));
    g.add(new THREE.Mesh(p.topEdge, new THREE.MeshBasicMaterial({ color: COLORS.topEdge })));
    g.add(new THREE.Mesh(p.lens, new THREE.MeshStandardMaterial({ color: 0x111111 })));
    return g;
}

function ghostPhone() {
    const p = phoneParts();
    const g = new THREE.Group();
    const fill = new THREE.MeshBasicMaterial({ color: COLORS.ghost, transparent: true, opacity: 0.25, depthWrite: false });
    g.add(new THREE.Mesh(p.body, fill));
    g.add(new THREE.LineSegments(new THREE.EdgesGeometry(p.body, 30), new THREE.LineBasicMaterial({ color: COLORS.ghostEdge })));
    const marks = new THREE.MeshBasicMaterial({ color: COLORS.ghost, transparent: true, opacity: 0.55, depthWrite: false });
    g.add(new THREE.Mesh(p.topEdge, marks));
    g.add(new THREE.Mesh(p.screen, new THREE.MeshBasicMaterial({ color: COLORS.ghost, transparent: true, opacity: 0.3, depthWrite: false })));
    g.renderOrder = 1;
    g.scale.setScalar(1.03); // its outline shows around the model when the two agree
    return g;
}

// An arrow along +Y from the origin, of adjustable length.
function makeArrow(color, radius, opacity = 1) {
    const material = new THREE.MeshStandardMaterial({ color, transparent: opacity < 1, opacity, roughness: 0.6 });
    const shaft = new THREE.Mesh(new THREE.CylinderGeometry(radius, radius, 1, 12).translate(0, 0.5, 0), material);
    const headLength = radius * 7;
    const head = new THREE.Mesh(new THREE.ConeGeometry(radius * 2.8, headLength, 16).translate(0, -headLength / 2, 0), material);
    const arrow = new THREE.Group();
    arrow.add(shaft, head);
    arrow.point = (direction, length) => {
        const ok = length > 1e-6 && Number.isFinite(length) && direction.lengthSq() > 0;
        arrow.visible = ok;
        if (!ok) return;
        arrow.quaternion.setFromUnitVectors(Y, direction.clone().normalize());
        shaft.scale.y = Math.max(length - headLength, 1e-3);
        head.position.y = length;
    };
    return arrow;
}

function label(text, color) {
    const c = document.createElement("canvas");
    c.width = c.height = 64;
    const g = c.getContext("2d");
    g.font = "bold 44px sans-serif";
    g.textAlign = "center";
    g.textBaseline = "middle";
    g.fillStyle = cssColor(color);
    g.fillText(text, 32, 34);
    const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: new THREE.CanvasTexture(c), depthTest: false }));
    sprite.scale.setScalar(0.22);
    return sprite;
}

function unitAxis(k) {
    return new THREE.Vector3(...[0, 1, 2].map((i) => (i === k ? 1 : 0)));
}

// Camera up along the vertical axis; the view keeps the frame's handedness
// by taking the other two axes in cyclic order after it.
function placeCamera(camera, vertical) {
    const up = unitAxis(vertical);
    const side = unitAxis((vertical + 2) % 3);
    const toward = unitAxis((vertical + 1) % 3);
    camera.up.copy(up);
    camera.position.copy(side.multiplyScalar(2.8).add(up.multiplyScalar(2.0)).add(toward.multiplyScalar(4.3)));
    camera.lookAt(0, 0, 0);
}

// canvas: where to draw; meta: the page description; scales: mean lengths of
// the accelerometer and magnetometer readings, drawn as ARROW_LENGTH.
export function makeScene(canvas, meta, scales) {
    const renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
    renderer.setPixelRatio(window.devicePixelRatio);
    const scene = new THREE.Scene();
    scene.background = new THREE.Color(COLORS.background);
    scene.add(new THREE.HemisphereLight(0xffffff, 0x404050, 2.2));
    const sun = new THREE.DirectionalLight(0xffffff, 1.6);
    sun.position.set(3, 5, 4);
    scene.add(sun);

    const camera = new THREE.PerspectiveCamera(38, 1, 0.05, 100);
    placeCamera(camera, meta.vertical);
    const viewDistance = camera.position.length();

    const grid = new THREE.GridHelper(4, 8, 0x4a5160, 0x343a44);
    grid.quaternion.setFromUnitVectors(Y, unitAxis(meta.vertical));
    grid.position.copy(unitAxis(meta.vertical).multiplyScalar(-1.1));
    scene.add(grid);

    AXIS_NAMES.forEach((name, k) => {
        const axis = makeArrow(COLORS.axes[k], 0.012);
        axis.point(unitAxis(k), 1.8);
        const tag = label(name, COLORS.axes[k]);
        tag.position.copy(unitAxis(k).multiplyScalar(1.98));
        scene.add(axis, tag);
    });

    const references = new THREE.Group();
    // Wider than the readings' arrows and translucent, so a reading that
    // matches its reference shows inside it.
    const accRef = makeArrow(COLORS.acc, 0.05, 0.3);
    const magRef = makeArrow(COLORS.mag, 0.05, 0.3);
    references.add(accRef, magRef);
    scene.add(references);

    const device = solidPhone();
    const accArrow = makeArrow(COLORS.acc, 0.025);
    const magArrow = makeArrow(COLORS.mag, 0.025);
    device.add(accArrow, magArrow);
    const ghost = ghostPhone();
    scene.add(device, ghost);

    const controls = new OrbitControls(camera, canvas);
    controls.enableDamping = false;
    controls.addEventListener("change", render);

    function render() {
        renderer.render(scene, camera);
    }

    function resize() {
        const { clientWidth: w, clientHeight: h } = canvas.parentElement;
        renderer.setSize(w, h, false);
        camera.aspect = w / h;
        camera.updateProjectionMatrix();
        // A narrow view steps back so that the axes stay in sight.
        camera.position.setLength(viewDistance * Math.max(1, 1.3 / camera.aspect));
        render();
    }

    // row: { q, truth, acc, mag, references: { acc, mag } }; truth and
    // references are null when unknown.
    function show(row) {
        device.quaternion.copy(sceneQuaternion(row.q));
        ghost.visible = row.truth !== null;
        if (row.truth) ghost.quaternion.copy(sceneQuaternion(row.truth));
        const acc = sceneVector(row.acc);
        const mag = sceneVector(row.mag);
        accArrow.point(acc, (acc.length() / scales.acc) * ARROW_LENGTH);
        magArrow.point(mag, (mag.length() / scales.mag) * ARROW_LENGTH);
        references.visible = row.references !== null;
        if (row.references) {
            accRef.point(sceneVector(row.references.acc), ARROW_LENGTH);
            magRef.point(sceneVector(row.references.mag), ARROW_LENGTH);
        }
        render();
    }

    return {
        show,
        resize,
        shownQuaternion: () => libraryQuaternion(device.quaternion),
        truthQuaternion: () => (ghost.visible ? libraryQuaternion(ghost.quaternion) : null),
    };
}
