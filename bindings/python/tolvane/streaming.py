"""Replaying a CSV file as it is read, block after block, so that memory
holds the results and a block of rows, not the whole recording."""
import warnings
from typing import Any, Callable, Dict, Optional, Sequence

import numpy as np

from .csv_table import table_blocks
from .feeding import Feed
from .recording import Settings, settings_of, warn_of_findings
from .time_gaps import GapStream
from .units import kept_rows


def streams(path: Optional[str], reading: Dict[str, Any]) -> bool:
    """Whether a replay of this source can go block by block: a file named by
    a path, with no option that needs every row first (mag_scale='auto')."""
    return path is not None and reading.get("mag_scale") != "auto"


def calibration_row(stamps: Optional[np.ndarray], start: int, rows: int, calibration: Dict[str, Any]) -> Optional[int]:
    """The row of a block of rows (from 0; the block starts at data row start,
    from 0) after which to calibrate, or None. calibration is {} or
    {'row': N} (data row from 0) or {'time': T} (the first row with a
    timestamp of T or more)."""
    if "time" in calibration:
        after = np.flatnonzero(stamps >= calibration["time"])
        return int(after[0]) if after.size else None
    row = calibration.get("row", -1) - start
    return row if 0 <= row < rows else None


def replay_file(estimator: Any, path: str, reading: Dict[str, Any], acc_ref: Optional[Sequence[float]],
                mag_ref: Optional[Sequence[float]], calibration: Dict[str, Any],
                calibrate: Optional[Callable[[], None]], check: bool, stacklevel: int):
    """The replay of the CSV file at path on estimator, with the keywords of read_recording.
    calibration is {} or {'row': N} (from 0) or {'time': T}: when to call
    calibrate. Returns the feed's outputs: q, q_smoothed, variance, accepted."""
    feed, settings, gaps, calibrated, source = None, None, None, calibrate is None, path
    for expected, block in table_blocks(path):
        if feed is None:
            source = block.source
            settings: Settings = settings_of(block.stamp_name, None, source, path, None, reading)
            gaps = GapStream(settings.gap_factor, settings.first_gap, reading.get("gap_unit") is not None)
            feed = Feed(estimator, expected, acc_ref, mag_ref, calibrate)
        acc, gyr, mag = settings.convert(block)
        block_gaps = gaps.gaps(block, kept_rows(acc, gyr, mag))
        after = None if calibrated else calibration_row(block.stamps, feed.count, len(block), calibration)
        calibrated = calibrated or after is not None
        feed.add(acc, gyr, mag, block_gaps, after)
    gaps.finish()
    if check:
        warn_of_findings(path, None, source, settings.keywords, stacklevel + 1)
    if not calibrated:
        warnings.warn("replay: the calibration point was never reached", UserWarning, stacklevel=stacklevel + 1)
    return feed.outputs()
