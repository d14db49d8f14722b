"""Estimator objects and threads: each object holds its own state, and calls
interleaved call by call, beside the library's plain entries or from threads,
give exactly the bits of separate fresh processes."""
import ctypes
import os
import signal
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import tolvane
from exports_list import symbol
from replay_tool import BUNDLED_RECORDING, broad_trial, broad_trial_names, bundled_options, replay_like_tool
from tolvane import records
from tolvane.options import keywords_of
from tolvane.records import Quat, StateRecord, Vec

# Stream k step by step on `on` (the module or an Estimator): every kind of
# call, the results as exact float reprs.
STREAM = r'''
def stream_step(on, k, i):
    t = 0.01 * i
    s = 0.1 * (k + 1)
    gap = 0 if i % 53 == 17 else 8 + (i + k) % 5
    out = [on.update((s + 0.3 * t, -9.8 + s * t, 0.2 * t * t), (5 * s - 0.2, 0.3 * t - s, 0.1 * k),
                     (-0.45 + s * t, 0.89 - 0.01 * t, 0.03 * k), gap)]
    if i == 40:
        on.set_identity()
    if i == 90 + k:
        on.set_acc_identity((0.1 * k, -9.7, 0.2))
    if i == 150:
        on.set_identity_according_to_records()
    if i == 200:
        on.set_mag_identity((-0.4, 0.9, 0.1 * k))
    out += [on.last_state(), on.second_last_state(), on.acc_identity(), on.mag_identity()]
    return repr(out)

STEPS = 230
'''
exec(STREAM, globals())
STREAMS = 4


def alone_in_fresh_process(k):
    script = STREAM + "import tolvane\nprint([stream_step(tolvane, %d, i) for i in range(STEPS)])" % k
    return subprocess.run([sys.executable, "-c", script], check=True, capture_output=True, text=True).stdout


@pytest.fixture(scope="module")
def alone():
    outputs = [alone_in_fresh_process(k) for k in range(STREAMS)]
    assert len(set(outputs)) == STREAMS  # different streams, or the comparison proves little
    return outputs


class Plain:
    """The stream's calls through libTolvane.so's plain entries: the library's
    global estimator, as a C host beside the package would use it."""

    def __init__(self):
        dll = ctypes.CDLL(tolvane.library_path())

        def bound(name, result, *arguments):
            function = getattr(dll, symbol(name))
            function.restype, function.argtypes = result, list(arguments)
            return function

        self._update = bound("Update", Quat, Vec, Vec, Vec, ctypes.c_int64)
        self._last, self._second = bound("GetLastState", StateRecord), bound("GetSecondLastState", StateRecord)
        self.set_identity = bound("SetIdentity", None)
        self.set_identity_according_to_records = bound("SetIdentityAccordingToRecords", None)
        self._set_acc, self._set_mag = bound("SetAccIdentity", None, Vec), bound("SetMagIdentity", None, Vec)
        self._acc, self._mag = bound("GetAccIdentity", Vec), bound("GetMagIdentity", Vec)

    def update(self, acc, gyr, mag, gap):
        return records.quaternion(self._update(Vec(*acc), Vec(*gyr), Vec(*mag), gap))

    def last_state(self):
        return records.state(self._last())

    def second_last_state(self):
        return records.state(self._second())

    def set_acc_identity(self, v):
        self._set_acc(Vec(*v))

    def set_mag_identity(self, v):
        self._set_mag(Vec(*v))

    def acc_identity(self):
        return records.vector(self._acc())

    def mag_identity(self):
        return records.vector(self._mag())


def estimator_library_on_the_globals():
    """Whether libtolvane_estimator.so still swaps its objects through
    libTolvane.so's globals (it then needs that library)."""
    dynamic = subprocess.run(["readelf", "-d", tolvane.library().estimator_path], check=True, capture_output=True,
                             text=True).stdout
    return "[libTolvane.so]" in dynamic


ON_THE_GLOBALS = pytest.mark.xfail(estimator_library_on_the_globals(), strict=True,
                                   reason="the estimator library swaps its objects through the plain globals")


@pytest.mark.parametrize("with_plain", [False, pytest.param(True, marks=ON_THE_GLOBALS)],
                         ids=["objects", "objects beside the plain entries"])
def test_estimators_interleaved_call_by_call_equal_fresh_processes(alone, with_plain):
    # Stream 0 on the library's plain entries or an object, 1 on the module's
    # default estimator, the others on objects of their own.
    estimators = [Plain() if with_plain else tolvane.Estimator(), tolvane, *(tolvane.Estimator()
                                                                            for _ in range(STREAMS - 2))]
    outputs = [[] for _ in range(STREAMS)]
    for i in range(STEPS):
        for k, e in enumerate(estimators):
            outputs[k].append(stream_step(e, k, i))
    assert [str(o) + "\n" for o in outputs] == alone


def test_estimators_on_threads_equal_fresh_processes(alone):
    barrier = threading.Barrier(STREAMS)

    def run(k):
        e = tolvane.Estimator()
        barrier.wait()
        return str([stream_step(e, k, i) for i in range(STEPS)]) + "\n"

    with ThreadPoolExecutor(STREAMS) as pool:
        assert list(pool.map(run, range(STREAMS))) == alone


def test_module_functions_keep_their_state_beside_an_estimator():
    tolvane.update((0.0, -9.8, 0.0), (0.0, 0.0, 0.0), (0.0, 1.0, 0.0), 10)
    before = tolvane.last_state()
    other = tolvane.Estimator()
    other.update((1.0, -9.0, 0.0), (3.0, 0.0, 0.0), (0.0, 1.0, 0.0), 10)
    other.reset()
    assert tolvane.last_state() == before
    assert other.last_state() != before


# multiprocessing's fork while another thread replays on an object, 40
# times over: the child uses that object and a new one. No lock of the
# package may be held across Python code, or a child forked meanwhile hangs.
FORK = r'''
import os, sys, threading, tolvane
busy, stop = tolvane.Estimator(), threading.Event()
def feed():
    while not stop.is_set():
        busy.replay(sys.argv[1], check=False)
thread = threading.Thread(target=feed)
thread.start()
for _ in range(40):
    child = os.fork()
    if child == 0:
        busy.update((0.1, -9.8, 0.2), (0.5, 0.1, 0.0), (0.04, -0.86, 0.5), 10)
        tolvane.Estimator().update((0.1, -9.8, 0.2), (0.5, 0.1, 0.0), (0.04, -0.86, 0.5), 10)
        os._exit(0)
    assert os.waitpid(child, 0)[1] == 0
stop.set()
thread.join()
print("forked")
'''


def test_a_fork_while_another_thread_is_in_a_call_does_not_hang():
    # In a session of its own, so that a hung child is ended with its parent.
    process = subprocess.Popen([sys.executable, "-c", FORK, BUNDLED_RECORDING], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    try:
        out, err = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        pytest.fail("a forked child hung")
    assert out == "forked\n", err


def generated_recording(k, rows=1500):
    i = np.arange(rows)[:, None]
    acc = np.hstack((np.sin(i / (20.0 + k)), -9.8 + 0.1 * np.cos(i / 7.0), np.cos(i / 20.0)))
    gyr = np.hstack((0.01 * k + 0.0 * i, 0.02 * np.sin(i / 10.0), 0.001 * np.cos(i / 3.0)))
    mag = np.hstack((0.04 + 0.0 * i, -0.86 + 0.0 * i, 0.5 * np.cos(i / (30.0 + k))))
    return acc, gyr, mag, 9 + i[:, 0] % (k + 2)


def broad_trials():
    for name in broad_trial_names():
        path, options = broad_trial(name)
        keywords = keywords_of(" ".join(options))
        references = {k: keywords.pop(k) for k in ("acc_ref", "mag_ref")}
        recording = tolvane.read_recording(path, check=False, **keywords)
        yield (recording.acc, recording.gyr, recording.mag, recording.gaps), dict(references, time_unit="us")


def recordings():
    bundled, _ = replay_like_tool(bundled_options(), BUNDLED_RECORDING)
    yield (bundled.acc, bundled.gyr, bundled.mag, bundled.gaps), {}
    for k in range(5):
        yield generated_recording(k), {"acc_ref": (0.0, -9.8, 0.0)} if k % 2 else {}
    yield from broad_trials()


@pytest.mark.parametrize("on", ["module", "estimator per call"])
def test_threaded_replays_equal_sequential_ones(on):
    trials = list(recordings())

    def run(trial):
        arrays, references = trial
        replay = tolvane.replay if on == "module" else tolvane.Estimator().replay
        r = replay(*arrays, check=False, **references)  # gaps given, not timestamps: nothing to judge
        return [a.tobytes() for a in (r.q, r.q_smoothed, r.variance, r.accepted)]

    sequential = [run(t) for t in trials]
    for _ in range(2):
        with ThreadPoolExecutor(4) as pool:
            assert list(pool.map(run, trials)) == sequential
