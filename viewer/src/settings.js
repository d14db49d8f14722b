// The estimator's settings in words, as the replay's summary gives them.
export function settingsNote(s) {
    if (s === null) return "";
    const limit = s.correctionLimit > 0 ? `correction limit ${s.correctionLimit} °/s` : "no correction limit";
    return (
        `Estimator settings: ${limit}, accelerometer length term ${s.accLengthTerm ? "on" : "off"}, ` +
        `smoothing windows ${s.accWindow} (accelerometer) and ${s.magWindow} (magnetometer) samples.`
    );
}
