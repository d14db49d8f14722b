"""Replaying a recording on an estimator object by the replay tool's own
pipeline (the recording library): from a file, from columns, or from a
Recording already read."""
import json
import math
import numbers
from dataclasses import dataclass, field
from typing import Any, Dict, List, Tuple

import numpy as np

from .findings import Finding, findings_of, report_of, warn_of, warned
from .options import keywords_of, options as option_table, references_of, words_of
from .pipeline import WITH_CHECK
from .recording import Recording, run_on, time_unit_words
from .sources import Prepared, arrays_source, source_of


@dataclass
class Replay:
    """Per row: the returned orientation, qSmoothed and variance of the newest
    record, and whether the row made a new record. Orientations (x, y, z, w)
    carry device-frame vectors into the frame of the reference vectors.
    summary is what the tool writes beside its output (FILE.json): counts,
    units, references and, with truth, the score; warnings what the replay
    warned of."""
    q: np.ndarray           # N x 4, x y z w
    q_smoothed: np.ndarray  # N x 4
    variance: np.ndarray    # N
    accepted: np.ndarray    # N, bool
    summary: Dict[str, Any] = field(default_factory=dict)
    warnings: Tuple[Finding, ...] = ()


REPLAY_DOC = """Replays a recording on a fresh estimator, which starts in the
    state of a freshly loaded library, by the replay tool's own pipeline with
    the same options as keywords (tolvane.options() lists them); the default
    estimator and every other are left as they are.

    The rows come as one of:
      replay(recording, **options)        a Recording from read_recording
      replay(source, **options)           anything read_recording reads
      replay(acc, gyr, mag, time=t, **options)  N x 3 readings and N timestamps
      replay(acc, gyr, mag, gaps, **options)    N x 3 readings and N integer gaps, fed as given
    acc, gyr, mag are in the device's frame and the file's units (the unit and
    axis options apply); mag=None, or a source without magnetometer columns,
    is a device without a compass (a zero field is fed). With a Recording
    only the options of a replay apply: it is read already. Its references
    are those it was read with (Recording.references) unless others are
    given; with others, the check runs again, on its rows, against them.

    Options of a replay include acc_ref and mag_ref (the references, set
    before the first row); frame='enu' with inclination and declination
    (degrees: references of an east-north-up frame, x east, y north, z up,
    for specific-force accelerometer readings); identity_at_row=N (SetIdentity
    after data row N, from 1), identity_at_time=T or identity_from_records=N;
    float=True (single precision); settings='tracking' and the single
    settings correction_limit (degrees per second), acc_length_term,
    acc_window and mag_window (the estimator's settings; the tracking preset
    and a limit need the gap's unit). Without these the estimator's settings
    stay as they are.

    check: also run the recording check. A replay warns (RecordingWarning) of
    what the tool warns of (an implausible rate, more than 1 % of rows
    refused, a time unit that contradicts the column's name ...) and, with
    the check, of its errors and of refused rows. A replay in which the
    library accepts no row raises RecordingError.
    """


def _recording_words(recording: Recording, keywords: Dict[str, Any]) -> Tuple[List[str], bool]:
    """The words of a replay of a Recording's rows as they are fed: its gaps
    are in gap units and its rate in degrees per gap unit already, and
    identity_at_time becomes the row it names. The references given replace
    the recording's own; the flag says whether they differ from them."""
    table, keywords = option_table(), dict(keywords)
    references = references_of(keywords)
    reading = sorted(k for k, v in keywords.items()
                     if v is not None and k in table and "read" in table[k].uses and k not in references)
    if reading:
        raise TypeError("the recording is read already: give %s to read_recording" % ", ".join(reading))
    at_time = keywords.pop("identity_at_time", None)
    if at_time is not None:
        if isinstance(at_time, bool) or not isinstance(at_time, numbers.Real) or not math.isfinite(at_time):
            raise ValueError("identity_at_time: expected a finite number, got %r" % (at_time,))
        after = np.flatnonzero(recording.time >= at_time)
        # Beyond the last row: the tool's warning that the point was never reached.
        keywords["identity_at_row"] = int(after[0]) + 1 if after.size else len(recording.time) + 1
    if not references:
        keywords.update(recording.references)
    as_read = lambda given: keywords_of(" ".join(words_of("replay", given, "replay")))
    other = bool(references) and as_read(references) != as_read(recording.references)
    ticks = repr(float(recording.gap_ticks))
    return words_of("replay", keywords, "replay") + ["--time-unit", ticks, "--gap-unit", ticks], other


def _recording_source(recording: Recording) -> Prepared:
    """A Recording's rows as they are fed, with their gaps, truth and 'moving'."""
    extra = {"truth": recording.truth, "moving": recording.moving}
    return arrays_source(recording.acc, recording.gyr, recording.mag if recording.has_mag else None,
                         gaps=recording.gaps, extra=extra, name=recording.source or "recording")


def replay_on(estimator: Any, acc: Any, gyr: Any, mag: Any, gaps: Any, *, time: Any, check: bool,
              keywords: Dict[str, Any]) -> Replay:
    """The rows of replay()'s arguments fed to estimator as it stands."""
    alone = gyr is None and mag is None and gaps is None and time is None
    if alone and isinstance(acc, Recording):
        # Checked when read; again only against other references than it was read with.
        words, other_references = _recording_words(acc, keywords)
        check = check and other_references and acc.truth is not None
        prepared = _recording_source(acc)
    elif alone:
        words = words_of("replay", keywords, "replay")
        prepared = source_of(acc)
    elif gyr is None or (gaps is None) == (time is None):
        raise TypeError("replay: give a recording, or acc, gyr, mag and one of gaps and time")
    else:
        words = words_of("replay", keywords, "replay")
        prepared = arrays_source(acc, gyr, mag, time=time, gaps=gaps)
    with prepared:
        words += time_unit_words(prepared, keywords)
        outcome = run_on("TVR_Replay", prepared, words, estimator._live(), WITH_CHECK if check else 0)
    report = report_of(outcome.texts["report_json"]) if outcome.texts["report_json"] else None
    said = warned(findings_of(outcome.texts["warnings_json"]), report)
    warn_of(said, prepared.name, 3)
    a = outcome.filled
    summary = json.loads(outcome.texts["summary_json"]) if outcome.texts["summary_json"] else {}
    return Replay(q=a("q"), q_smoothed=a("q_smoothed"), variance=a("variance"), accepted=a("accepted"),
                  summary=summary, warnings=said)
