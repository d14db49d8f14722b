"""Replaying arrays of sensor readings through the library."""
import math
import numbers
import operator
import warnings
from dataclasses import dataclass
from typing import Any, Dict, Optional, Sequence

import numpy as np

from .csv_table import is_file_source, source_path
from .feeding import Feed
from .interface import INT64_MAX
from .options import READING_KEYWORDS
from .recording import Recording, recording_of, table_of, warn_of_findings
from .streaming import calibration_row, replay_file, streams
from .table import from_readings, readings_of, refuse_mask
from .units import converted, gyro_factor, ticks_per_second


@dataclass
class Replay:
    """Per row: the returned orientation, qSmoothed and variance of the newest
    record, and whether the row made a new record. Orientations (x, y, z, w)
    carry device-frame vectors into the frame of the reference vectors."""
    q: np.ndarray           # N x 4, x y z w
    q_smoothed: np.ndarray  # N x 4
    variance: np.ndarray    # N
    accepted: np.ndarray    # N, bool


def _gaps(values, rows):
    array = np.asarray(refuse_mask(values, "gaps"))
    if array.dtype.kind not in "iu":
        raise TypeError("gaps: expected integers, got %s" % array.dtype)
    if array.shape != (rows,):
        raise ValueError("gaps: expected %d values for %d rows, got shape %s" % (rows, rows, array.shape))
    if array.dtype.kind == "u" and array.size and int(array.max()) > INT64_MAX:
        raise OverflowError("gaps: a value does not fit in a signed 64-bit integer")
    return array.astype(np.int64)


# The Estimator method each calibration keyword calls.
_CALIBRATIONS = {"identity_at_row": "set_identity", "identity_at_time": "set_identity",
                 "identity_from_records": "set_identity_according_to_records"}


def _calibration(calibrations):
    """({'row': N} (from 0), {'time': T} or {}, the method's name) from at
    most one of the calibration keywords."""
    given = {k: v for k, v in calibrations.items() if v is not None}
    if len(given) > 1:
        raise ValueError("give at most one of identity_at_row, identity_at_time, identity_from_records")
    if not given:
        return {}, None
    (keyword, value), = given.items()
    if keyword == "identity_at_time":
        if isinstance(value, bool) or not isinstance(value, numbers.Real) or not math.isfinite(value):
            raise ValueError("identity_at_time: expected a finite number, got %r" % (value,))
        return {"time": value}, "set_identity"
    row = operator.index(value) if not isinstance(value, bool) else None
    if row is None or row < 1:
        raise ValueError("%s: expected a data row from 1, got %r" % (keyword, value))
    return {"row": row - 1}, _CALIBRATIONS[keyword]


def _recording_of_gaps(acc, gyr, mag, gaps, reading, check):
    """Rows given with their gaps: the unit keywords applied, gaps as given."""
    acc, gyr, mag = readings_of(acc, gyr, mag)
    rows = len(acc)
    gaps = _gaps(gaps, rows)
    for keyword in ("time_unit", "first_gap"):
        if reading.get(keyword) is not None:
            raise TypeError("%s goes with time=, not with gaps (name the gaps' unit with gap_unit)" % keyword)
    gyro_unit = reading.get("gyro_unit") or "deg/unit"
    gap_unit = reading.get("gap_unit")
    if gyro_unit in ("deg/s", "rad/s") and gap_unit is None:
        raise ValueError("gyro_unit=%r with gaps needs their unit: give gap_unit ('s', 'ms', 'us', 'ns' or ticks "
                         "per second)" % gyro_unit)
    ticks = 1e3 if gap_unit is None else ticks_per_second(gap_unit, "gap_unit")
    # As timestamps for the check: the running sum of the gaps, in their unit.
    with np.errstate(over="ignore"):
        stamps = np.cumsum(gaps) - gaps[0] if rows else gaps
    table = from_readings(acc, gyr, mag, stamps)
    if isinstance(reading.get("gyro_bias"), str):
        raise ValueError("gyro_bias='auto' goes with timestamps: give time= instead of gaps")
    units = {k: v for k, v in reading.items() if k not in ("time_unit", "gap_unit", "first_gap", "gyro_unit")
             and v is not None}
    acc, gyr, mag = converted(table.source, acc, gyr, mag, gyro_factor(gyro_unit, ticks, ticks), **units)
    if check:
        keywords = dict(reading, time_unit=gap_unit)
        warn_of_findings(None, table, table.source, {k: v for k, v in keywords.items() if k != "gap_unit"}, 4)
    return acc, gyr, mag, gaps


REPLAY_DOC = """Replays a recording through a fresh estimator, which starts in the
    state of a freshly loaded library, as the replay tool does with the same
    options; the default estimator and every other are left as they are.

    The rows come as one of:
      replay(recording)                   a Recording from read_recording
      replay(source, **reading)           anything read_recording reads, with its keywords
      replay(acc, gyr, mag, time=t, **reading)  N x 3 readings and N timestamps
      replay(acc, gyr, mag, gaps)         N x 3 readings and N integer time gaps, fed as given
    acc, gyr, mag are in the device's frame; gyr in degrees per gap unit
    unless gyro_unit says otherwise (with gaps, gap_unit names their unit).

    acc_ref, mag_ref: the reference vectors, set before the first row.
    identity_at_row=N: SetIdentity after data row N (1 = first);
    identity_at_time=T: after the first row with timestamp >= T;
    identity_from_records=N: SetIdentityAccordingToRecords after row N.
    check: warn, in the recording check's words, of an implausible rate or
    gyroscope scale (a recording from read_recording was checked there).

    Every row is fed, non-finite ones included: the library refuses those, and
    Replay.accepted says which rows it took.
    """


def replay_on(estimator: Any, acc: Any, gyr: Any, mag: Any, gaps: Any, acc_ref: Optional[Sequence[float]],
              mag_ref: Optional[Sequence[float]], *, time: Any, identity_at_row: Optional[int],
              identity_at_time: Optional[float], identity_from_records: Optional[int], check: bool,
              reading: Dict[str, Any]) -> "Replay":
    """The rows of replay()'s arguments fed to estimator as it stands."""
    unknown = sorted(set(reading) - set(READING_KEYWORDS))
    if unknown:
        raise TypeError("replay() got an unexpected keyword argument %r" % unknown[0])
    calibration, method = _calibration({"identity_at_row": identity_at_row, "identity_at_time": identity_at_time,
                                        "identity_from_records": identity_from_records})
    calibrate = None if method is None else getattr(estimator, method)
    source, recording_time = acc, time
    if gyr is None and mag is None and gaps is None and time is None:
        if isinstance(source, Recording):
            if reading:
                raise TypeError("the recording is read already: give %s to read_recording" % ", ".join(reading))
            recording = source
        elif streams(source_path(source) if is_file_source(source) else None, reading):
            return Replay(*replay_file(estimator, source_path(source), reading, acc_ref, mag_ref, calibration,
                                       calibrate, check, stacklevel=3))
        else:
            table, path = table_of(source)
            recording = recording_of(table, path, reading, check, stacklevel=3)
        acc, gyr, mag, gap_array = recording.acc, recording.gyr, recording.mag, recording.gaps
        recording_time = recording.time
    elif gyr is None or mag is None or (gaps is None) == (time is None):
        raise TypeError("replay: give a recording, or acc, gyr, mag and one of gaps and time")
    elif time is not None:
        recording = recording_of(from_readings(source, gyr, mag, time), None, reading, check, stacklevel=3)
        acc, gyr, mag, gap_array = recording.acc, recording.gyr, recording.mag, recording.gaps
        recording_time = recording.time
    else:
        acc, gyr, mag, gap_array = _recording_of_gaps(source, gyr, mag, gaps, reading, check)

    acc, gyr, mag = (np.ascontiguousarray(a, dtype=np.float64) for a in (acc, gyr, mag))
    if "time" in calibration and recording_time is None:
        raise ValueError("identity_at_time: the rows have no timestamps (give time= instead of gaps)")
    stamps = None if recording_time is None else np.asarray(recording_time)
    after = calibration_row(stamps, 0, len(acc), calibration)
    if calibrate is not None and after is None:
        warnings.warn("replay: the calibration point was never reached", UserWarning, stacklevel=3)
    feed = Feed(estimator, len(acc), acc_ref, mag_ref, calibrate)
    feed.add(acc, gyr, mag, gap_array, after)
    return Replay(*feed.outputs())
