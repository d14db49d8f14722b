"""Recordings read from a CSV file, a file object, a pandas DataFrame or a
numpy array by the replay tool's own reader, units and gaps (the recording
library), into arrays ready for replay(); and the recording check on the same
inputs."""
from dataclasses import dataclass, field
from typing import Any, Dict, List, Optional, Tuple

import numpy as np

from .findings import NOTE_CODES, CheckReport, Finding, findings_of, report_of, warn_of, warned
from .options import references_of, words_of
from .pipeline import Outcome, run
from .sources import Prepared, source_of

Vector = Tuple[float, float, float]


@dataclass
class Recording:
    """A recording in the library's units. Readings are in the device's frame
    after the axis options: acc in the library's units (gravity about 9.8),
    gyr in degrees per gap unit, mag scaled as asked (length about 1; zero
    without magnetometer columns)."""
    time: np.ndarray       # N timestamps, in the file's unit
    acc: np.ndarray        # N x 3
    gyr: np.ndarray        # N x 3, degrees per gap unit
    mag: np.ndarray        # N x 3
    gaps: np.ndarray       # N time gaps in gap units, int64
    truth: Optional[np.ndarray]      # N x 4 (x, y, z, w), or None without truth columns
    has_truth: Optional[np.ndarray]  # N bool: the row's truth is finite
    moving: np.ndarray     # N bool, all True without a 'moving' column
    source: str = ""       # where the rows came from, for messages
    time_ticks: float = 1e3   # timestamp ticks per second
    gap_ticks: float = 1e3    # gap ticks per second
    gyro_bias: Vector = (0.0, 0.0, 0.0)  # subtracted, in the file's units and gx, gy, gz columns
    gyro_bias_note: str = ""  # with gyro_bias='auto': the rows it was taken from
    has_mag: bool = True      # the source had magnetometer columns
    integer_time: Optional[np.ndarray] = None  # N int64: the timestamps exactly, where all are integers
    warnings: Tuple[Finding, ...] = ()  # what reading (and the check) warned of
    references: Dict[str, Any] = field(default_factory=dict)  # the reference keywords it was read with


def time_unit_words(prepared: Prepared, options: Dict[str, Any]) -> List[str]:
    """The time unit a datetime column implies (ns), unless one is given."""
    if prepared.implied_time_unit and options.get("time_unit") is None:
        return ["--time-unit", prepared.implied_time_unit]
    return []


def run_on(entry: str, prepared: Prepared, words: List[str], estimator: Optional[int] = None,
           flags: int = 0) -> Outcome:
    """run() with messages naming the source rather than a temporary copy."""
    try:
        outcome = run(entry, prepared.source, words, estimator, flags)
    except (ValueError, MemoryError) as e:
        raise type(e)(prepared.in_messages(str(e))) from None
    outcome.texts = {k: None if v is None else prepared.in_messages(v) for k, v in outcome.texts.items()}
    return outcome


def _recording(outcome: Outcome, source: str, said: Tuple[Finding, ...], references: Dict[str, Any]) -> Recording:
    a, s = outcome.filled, outcome.settings
    notes = [f.message for f in findings_of(outcome.texts["warnings_json"]) if f.code in NOTE_CODES]
    truth = a("truth") if s["has_truth_columns"] else None
    return Recording(time=a("time"), acc=a("acc"), gyr=a("gyr"), mag=a("mag"), gaps=a("gaps"), truth=truth,
                     has_truth=None if truth is None else a("has_truth"), moving=a("moving"), source=source,
                     time_ticks=s["time_ticks_per_second"], gap_ticks=s["gap_ticks_per_second"],
                     gyro_bias=outcome.gyro_bias, gyro_bias_note=notes[0] if notes else "",
                     has_mag=bool(s["has_mag_columns"]), integer_time=outcome.arrays["time_ticks"], warnings=said,
                     references=references)


def read_recording(source: Any, *, check: bool = True, **options: Any) -> Recording:
    """Reads a recording into arrays in the library's units, by the replay
    tool's reader with the same options as keywords (tolvane.options()
    lists them: time_unit, gap_unit, first_gap, gyro_unit, gyro_bias,
    gyro_axes, acc_axes, acc_scale, mag_offset, mag_axes, mag_scale,
    mag_normalize, ...), and the references: acc_ref, mag_ref, or frame='enu'
    with inclination and declination. Reading does not use the references:
    the check compares the truth with them, and the Recording keeps them
    (Recording.references) as those of its replays.

    source: a CSV path or open file (text or binary), a pandas DataFrame or
    numpy structured array with the file's column names, or a plain N x 10
    array (t, ax, ay, az, gx, gy, gz, mx, my, mz; N x 14 with qx, qy, qz, qw).
    The first column is the timestamp whatever its name, and a name ending in
    _s, _ms, _us or _ns gives its unit (a datetime column is in ns); the
    sensors, truth and 'moving' are found by name; without magnetometer
    columns the field is zero (a device without a compass).

    check: also run the recording check, and warn (RecordingWarning) of its
    errors and of refused rows, besides what reading itself warns of.
    Errors: RecordingError naming file, line and column; ValueError or
    TypeError for an option that is not understood.
    """
    words = words_of("read", options, "read_recording")
    with source_of(source) as prepared:
        words += time_unit_words(prepared, options)
        outcome = run_on("TVR_Read", prepared, words)
        report = report_of(run_on("TVR_Check", prepared, words).texts["report_json"] or "") if check else None
    said = warned(findings_of(outcome.texts["warnings_json"]), report)
    warn_of(said, prepared.name, 2)
    return _recording(outcome, prepared.name, said, references_of(options))


def check(source: Any, **options: Any) -> CheckReport:
    """The recording check of `tolvane-replay --check`, run by the same code,
    on any source read_recording takes and with the options of a replay as
    keywords. Nothing is fed to any estimator of the caller; where the truth
    decides between two fixes of a mirrored frame, trial replays run on
    estimators of their own.

    Returns a CheckReport: ok (no error found), rows, accepted, the check's
    estimates and its findings, each with the tool's fix and, where the fix
    is options, the same as keywords (finding.fix_keywords).
    """
    words = words_of("check", options, "check")
    with source_of(source) as prepared:
        words += time_unit_words(prepared, options)
        return report_of(run_on("TVR_Check", prepared, words).texts["report_json"] or "")
