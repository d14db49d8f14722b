// Playback controls: play/pause, speed, the scrub bar and the keyboard
// (space plays or pauses, left/right step one row, with shift one second,
// up/down change the speed, Home/End jump to the ends).
const SPEEDS = [0.25, 0.5, 1, 2, 4, 8];

// Index of the last row at or before time t (seconds ascending).
export function rowAtTime(seconds, t) {
    let lo = 0, hi = seconds.length - 1;
    if (t <= seconds[0]) return 0;
    while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (seconds[mid] <= t) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// elements: { play, speed, scrub }; seek(i) shows row i; current() gives it.
export function makeTimeline(elements, seconds, seek, current) {
    const { play, speed, scrub } = elements;
    const last = seconds.length - 1;
    scrub.max = String(last);
    for (const s of SPEEDS) speed.add(new Option(`${s}×`, String(s), s === 1, s === 1));

    let playing = false;
    let clock = 0; // seconds of recording time being shown while playing
    let lastFrame = 0;
    let advancing = false; // seeks made by playback keep the clock's fraction

    function setPlaying(on) {
        playing = on && last > 0;
        play.textContent = playing ? "❚❚ pause" : "▶ play";
        if (!playing) return;
        if (current() >= last) seek(0);
        lastFrame = performance.now();
        requestAnimationFrame(frame);
    }

    function frame(now) {
        if (!playing) return;
        clock += (Math.max(0, now - lastFrame) / 1000) * Number(speed.value);
        lastFrame = now;
        const row = rowAtTime(seconds, clock);
        if (row !== current()) {
            advancing = true;
            seek(row);
            advancing = false;
        }
        if (row >= last) setPlaying(false);
        else requestAnimationFrame(frame);
    }

    function step(rows) {
        seek(Math.min(last, Math.max(0, current() + rows)));
    }

    function changeSpeed(by) {
        speed.selectedIndex = Math.min(SPEEDS.length - 1, Math.max(0, speed.selectedIndex + by));
    }

    const rowsPerSecond = last > 0 && seconds[last] > seconds[0] ? Math.max(1, Math.round(last / (seconds[last] - seconds[0]))) : 1;
    play.addEventListener("click", () => setPlaying(!playing));
    scrub.addEventListener("input", () => step(Number(scrub.value) - current()));
    document.addEventListener("keydown", (e) => {
        const keys = {
            " ": () => setPlaying(!playing),
            ArrowLeft: () => step(e.shiftKey ? -rowsPerSecond : -1),
            ArrowRight: () => step(e.shiftKey ? rowsPerSecond : 1),
            ArrowUp: () => changeSpeed(1),
            ArrowDown: () => changeSpeed(-1),
            Home: () => step(-current()),
            End: () => step(last - current()),
        };
        if (!keys[e.key] || e.ctrlKey || e.altKey || e.metaKey) return;
        e.preventDefault();
        keys[e.key]();
    });

    // Called on every seek: the scrub bar and the playback clock follow it.
    function show(row) {
        scrub.value = String(row);
        if (!advancing) clock = seconds[row];
    }
    return { show };
}
