"""Settings of an estimator's fusion step (TVE_Settings of the estimator
library). A new Estimator runs the documented algorithm, bit for bit as the
library's plain entries; the "tracking" preset limits the correction to 5.7
degrees per second, leaves the accelerometer's length out of its rating and
smooths the magnetometer over one sample. The library does not know the unit
of the time gap, so the preset takes the host's ticks per second (1e6 for
microseconds)."""
import ctypes
import math
import operator
from dataclasses import dataclass
from typing import Any, Optional, Union


class SettingsRecord(ctypes.Structure):
    """TVE_Settings as the library lays it out."""
    _fields_ = [("size", ctypes.c_uint32), ("accLengthTerm", ctypes.c_int32), ("correctionLimit", ctypes.c_double),
                ("accWindow", ctypes.c_int32), ("magWindow", ctypes.c_int32)]


SETTINGS_SIZE = 24  # TVE_SETTINGS_SIZE
OK, ERROR_HANDLE, ERROR_SIZE, ERROR_VALUE = 0, -1, -2, -3

@dataclass(frozen=True)
class Settings:
    """An estimator's settings: acc_length_term, whether the accelerometer's
    length is rated (documented True); correction_limit, the degrees per unit
    of the time gap by which a step may turn toward the references (0: no
    limit, documented); acc_window (1 to 5, documented 5) and mag_window (1 to
    10, documented 10), the smoothing windows' sizes in samples. Changing a
    window's size empties that window. Start from Settings.documented() or
    Settings.tracking(ticks_per_second) and change fields with
    dataclasses.replace()."""
    acc_length_term: bool
    correction_limit: float
    acc_window: int
    mag_window: int

    @staticmethod
    def documented() -> "Settings":
        """The documented algorithm's settings, which a new Estimator has."""
        record = _sized()
        _library().TVE_DocumentedSettings(ctypes.byref(record))
        return settings_of(record)

    @staticmethod
    def tracking(ticks_per_second: float) -> "Settings":
        """The tracking preset for time gaps counted in ticks_per_second
        (1e6 for microseconds, 1e3 for milliseconds)."""
        ticks = _ticks(ticks_per_second)
        record = _sized()
        if _library().TVE_TrackingSettings(ctypes.byref(record), ticks) != OK:
            raise ValueError("ticks_per_second: expected a finite number > 0, got %r" % (ticks_per_second,))
        return settings_of(record)


def _library() -> Any:
    from .library import library  # which imports this module
    return library()


def _ticks(value: Any) -> float:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("ticks_per_second: expected a number, got %r" % (value,))
    if not (math.isfinite(value) and value > 0):
        raise ValueError("ticks_per_second: expected a finite number > 0, got %r" % (value,))
    return float(value)


def _sized() -> SettingsRecord:
    return SettingsRecord(size=SETTINGS_SIZE)


def settings_of(record: SettingsRecord) -> Settings:
    return Settings(acc_length_term=bool(record.accLengthTerm), correction_limit=record.correctionLimit,
                    acc_window=record.accWindow, mag_window=record.magWindow)


def record_of(settings: Settings) -> SettingsRecord:
    if not isinstance(settings.acc_length_term, bool):
        raise TypeError("acc_length_term: expected True or False, got %r" % (settings.acc_length_term,))
    return SettingsRecord(size=SETTINGS_SIZE, accLengthTerm=int(settings.acc_length_term),
                          correctionLimit=float(settings.correction_limit),
                          accWindow=operator.index(settings.acc_window), magWindow=operator.index(settings.mag_window))


def chosen(settings: Union[None, str, Settings], ticks_per_second: Optional[float]) -> Optional[Settings]:
    """The Settings an Estimator's settings= and ticks_per_second= arguments
    name; None for the documented ones of a new estimator."""
    if ticks_per_second is not None and settings != "tracking":
        raise TypeError("ticks_per_second is for settings='tracking'")
    if settings is None:
        return None
    if settings == "documented":
        return Settings.documented()
    if settings == "tracking":
        if ticks_per_second is None:
            raise TypeError("settings='tracking' needs ticks_per_second, the time gap's ticks per second "
                            "(1e6 for microseconds): the library does not know the gap's unit")
        return Settings.tracking(ticks_per_second)
    if isinstance(settings, Settings):
        return settings
    raise TypeError("settings: expected 'documented', 'tracking' or a Settings, got %r" % (settings,))
