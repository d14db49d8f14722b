"""Estimator objects of libtolvane_estimator.so: each owns a whole estimator
state, and calls on one object are serialised by that object's own lock, so
objects may be used from any thread and different objects run in parallel.
The module-level functions act on a default estimator, an object like any
other: no call of the package touches libTolvane.so's global estimator."""
import ctypes
import threading
from typing import Any, NoReturn, Optional, Sequence, Union

from . import replay as _replay
from .interface import time_gap, vec_of
from .library import library
from .once import made_once
from .records import Quaternion, State, Vecf, Vector, quaternion, state, vector
from .settings import OK, SETTINGS_SIZE, Settings, SettingsRecord, chosen, record_of, settings_of


class Estimator:
    """One orientation estimator, starting in the state of a freshly loaded
    library. close() frees it (so does leaving a with block); any later call
    raises ValueError. An Estimator cannot be copied or pickled: its state
    lives in the library (replay the same rows into a new one instead).

    settings: None or 'documented' (the documented algorithm), 'tracking'
    (the tracking preset, which needs ticks_per_second: the time gap's ticks
    per second, 1e6 for microseconds), or a Settings."""

    def __init__(self, settings: Union[None, str, Settings] = None, *,
                 ticks_per_second: Optional[float] = None) -> None:
        given = chosen(settings, ticks_per_second)
        self._lib = library()
        self._closing = threading.Lock()
        self._handle: Optional[int] = self._lib.TVE_Create()
        if not self._handle:
            raise MemoryError("no memory for an estimator state")
        if given is not None:
            self.settings = given

    def close(self) -> None:
        """Frees the estimator's state; closing again does nothing."""
        with self._closing:
            handle, self._handle = self._handle, None
            if handle:
                self._lib.TVE_Destroy(handle)

    def __enter__(self) -> "Estimator":
        self._live()
        return self

    def __exit__(self, *exception: Any) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            self.close()

    def __reduce_ex__(self, protocol: Any) -> NoReturn:
        raise TypeError("an Estimator cannot be copied or pickled: its state lives in the library; make a new "
                        "Estimator and feed it the same rows")

    def _live(self) -> int:
        handle = self._handle
        if not handle:
            raise ValueError("the Estimator is closed")
        return handle

    def update(self, acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
        """Feeds one sample in double precision and returns the orientation
        (x, y, z, w), which carries device-frame vectors into the frame of the
        reference vectors. acc: accelerometer, device frame (gravity about
        9.8); gyr: angular rate, device frame, degrees per gap unit; mag:
        magnetometer, device frame (length about 1); gap: time since the
        previous sample, a signed 64-bit count of the host's unit (0 or less
        is refused, as is a reading that is not finite)."""
        arguments = vec_of(acc, "acc"), vec_of(gyr, "gyr"), vec_of(mag, "mag"), time_gap(gap)
        return quaternion(self._lib.TVE_Update(self._live(), *arguments))

    def update_f(self, acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
        """update() in single precision: each component is rounded to float
        before the call and the orientation after it."""
        arguments = vec_of(acc, "acc", Vecf), vec_of(gyr, "gyr", Vecf), vec_of(mag, "mag", Vecf), time_gap(gap)
        return quaternion(self._lib.TVE_Update_f(self._live(), *arguments))

    def last_state(self) -> State:
        """The newest history record: raw and smoothed readings (device frame,
        fed units), the rate, the orientation q and qSmoothed (x, y, z, w) and
        the variance. All zero before the first record: not an orientation to
        use."""
        return state(self._lib.TVE_GetLastState(self._live()))

    def second_last_state(self) -> State:
        """The second-newest history record, as last_state()."""
        return state(self._lib.TVE_GetSecondLastState(self._live()))

    def record_count(self) -> int:
        """The number of history records (0 to 200); an accepted update
        raises it until the history is full."""
        return int(self._lib.TVE_RecordCount(self._live()))

    def set_identity(self) -> None:
        """Makes the current pose the reference: the last accelerometer and
        magnetometer readings become the references, gravity levelled onto -Y."""
        self._lib.TVE_SetIdentity(self._live())

    def set_identity_according_to_records(self) -> None:
        """Sets the references to the mean raw readings of the stored records."""
        self._lib.TVE_SetIdentityAccordingToRecords(self._live())

    def set_acc_identity(self, v: Sequence[float]) -> None:
        """Sets the accelerometer reference (x, y, z): gravity as the
        accelerometer sees it in the reference pose, in the fed units."""
        reference = vec_of(v, "acc reference")
        self._lib.TVE_SetAccIdentity(self._live(), reference)

    def set_mag_identity(self, v: Sequence[float]) -> None:
        """Sets the magnetometer reference (x, y, z): the field as the
        magnetometer sees it in the reference pose, in the fed units."""
        reference = vec_of(v, "mag reference")
        self._lib.TVE_SetMagIdentity(self._live(), reference)

    def acc_identity(self) -> Vector:
        """The accelerometer reference (x, y, z)."""
        return vector(self._lib.TVE_GetAccIdentity(self._live()))

    def mag_identity(self) -> Vector:
        """The magnetometer reference (x, y, z)."""
        return vector(self._lib.TVE_GetMagIdentity(self._live()))

    def reset(self) -> None:
        """Puts this estimator back to the state of a freshly loaded library;
        its settings stay."""
        self._lib.TVE_Reset(self._live())

    @property
    def settings(self) -> Settings:
        """The settings the estimator runs with (see Settings). They may be
        changed between updates; a field out of its range is a ValueError
        and changes nothing."""
        record = SettingsRecord(size=SETTINGS_SIZE)
        self._lib.TVE_GetSettings(self._live(), ctypes.byref(record))
        return settings_of(record)

    @settings.setter
    def settings(self, value: Settings) -> None:
        if not isinstance(value, Settings):
            raise TypeError("settings: expected a Settings, got %r" % (value,))
        if self._lib.TVE_SetSettings(self._live(), ctypes.byref(record_of(value))) != OK:
            raise ValueError("the estimator refused %r: windows are 1 to 5 (acc) and 1 to 10 (mag) samples, "
                             "the correction limit a finite number >= 0" % (value,))

    def set_tracking(self, ticks_per_second: float) -> None:
        """Gives the estimator the tracking preset for time gaps counted in
        ticks_per_second (1e6 for microseconds)."""
        self.settings = Settings.tracking(ticks_per_second)

    def replay(self, acc: Any, gyr: Any = None, mag: Any = None, gaps: Any = None, *, time: Any = None,
               check: bool = True, **options: Any) -> _replay.Replay:
        """Feeds a recording's rows to this estimator as it stands (reset()
        first for the state of a freshly loaded library), which keeps the
        state of the last row; the arguments are those of tolvane.replay()."""
        return _replay.replay_on(self, acc, gyr, mag, gaps, time=time, check=check, keywords=options)


@made_once
def default_estimator() -> Estimator:
    """The estimator the module-level functions act on."""
    return Estimator()


# The module-level functions: the methods above, on the default estimator.

def update(acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
    """Estimator.update() on the default estimator."""
    return default_estimator().update(acc, gyr, mag, gap)


def update_f(acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
    """Estimator.update_f() on the default estimator."""
    return default_estimator().update_f(acc, gyr, mag, gap)


def last_state() -> State:
    """Estimator.last_state() of the default estimator."""
    return default_estimator().last_state()


def second_last_state() -> State:
    """Estimator.second_last_state() of the default estimator."""
    return default_estimator().second_last_state()


def record_count() -> int:
    """Estimator.record_count() of the default estimator."""
    return default_estimator().record_count()


def set_identity() -> None:
    """Estimator.set_identity() on the default estimator."""
    default_estimator().set_identity()


def set_identity_according_to_records() -> None:
    """Estimator.set_identity_according_to_records() on the default estimator."""
    default_estimator().set_identity_according_to_records()


def set_acc_identity(v: Sequence[float]) -> None:
    """Estimator.set_acc_identity() on the default estimator."""
    default_estimator().set_acc_identity(v)


def set_mag_identity(v: Sequence[float]) -> None:
    """Estimator.set_mag_identity() on the default estimator."""
    default_estimator().set_mag_identity(v)


def acc_identity() -> Vector:
    """Estimator.acc_identity() of the default estimator."""
    return default_estimator().acc_identity()


def mag_identity() -> Vector:
    """Estimator.mag_identity() of the default estimator."""
    return default_estimator().mag_identity()


def reset() -> None:
    """Estimator.reset() on the default estimator."""
    default_estimator().reset()


def set_tracking(ticks_per_second: float) -> None:
    """Estimator.set_tracking() on the default estimator (reset() keeps it; set
    default_estimator().settings = Settings.documented() to go back)."""
    default_estimator().set_tracking(ticks_per_second)


def replay(acc: Any, gyr: Any = None, mag: Any = None, gaps: Any = None, *, time: Any = None, check: bool = True,
           **options: Any) -> _replay.Replay:
    with Estimator() as estimator:
        return _replay.replay_on(estimator, acc, gyr, mag, gaps, time=time, check=check, keywords=options)


replay.__doc__ = _replay.REPLAY_DOC
