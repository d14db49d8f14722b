"""Estimator objects and threads: each object holds its own state, and calls
interleaved call by call or from threads give exactly the bits of separate
fresh processes."""
import json
import os
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, bundled_options, replay_like_tool
from test_reset import SNAPSHOT, fresh_process_report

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


def test_estimators_interleaved_call_by_call_equal_fresh_processes(alone):
    estimators = [tolvane.Estimator() for _ in range(STREAMS)]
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


def test_a_fresh_estimator_holds_the_state_of_a_fresh_process():
    namespace = {}
    exec(SNAPSHOT, namespace)
    for i in range(300):
        tolvane.update((0.1, -9.8, 0.01 * i), (0.5, 0.0, 0.1), (0.3, -0.8, 0.5), 10)
    fresh = tolvane.Estimator()
    fresh.acc_identity()  # makes fresh's state the library's live state
    assert namespace["snapshot"]() == fresh_process_report()["globals"]


def test_module_functions_keep_their_state_beside_an_estimator():
    tolvane.update((0.0, -9.8, 0.0), (0.0, 0.0, 0.0), (0.0, 1.0, 0.0), 10)
    before = tolvane.last_state()
    other = tolvane.Estimator()
    other.update((1.0, -9.0, 0.0), (3.0, 0.0, 0.0), (0.0, 1.0, 0.0), 10)
    other.reset()
    assert tolvane.last_state() == before
    assert other.last_state() != before


def generated_recording(k, rows=1500):
    i = np.arange(rows)[:, None]
    acc = np.hstack((np.sin(i / (20.0 + k)), -9.8 + 0.1 * np.cos(i / 7.0), np.cos(i / 20.0)))
    gyr = np.hstack((0.01 * k + 0.0 * i, 0.02 * np.sin(i / 10.0), 0.001 * np.cos(i / 3.0)))
    mag = np.hstack((0.04 + 0.0 * i, -0.86 + 0.0 * i, 0.5 * np.cos(i / (30.0 + k))))
    return acc, gyr, mag, 9 + i[:, 0] % (k + 2)


def broad_trials(limit=3):
    folder = os.path.join(os.path.dirname(BUNDLED_RECORDING), "..", "..", "shared", "data", "broad")
    try:
        with open(os.path.join(folder, "index.json")) as f:
            index = json.load(f)
    except OSError:
        return []
    trials = []
    for name in sorted(index)[:limit]:
        trial = index[name]
        recording = tolvane.read_recording(os.path.join(folder, trial["csv"]), time_unit="us",
                                           first_gap=trial.get("period_us", 3500))
        trials.append(((recording.acc, recording.gyr, recording.mag, recording.gaps),
                       {"acc_ref": trial["acc_reference_enu"], "mag_ref": trial["mag_reference_enu"]}))
    return trials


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
