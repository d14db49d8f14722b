"""reset() against a freshly loaded library in another process."""
import json
import subprocess
import sys

import tolvane

# Prints what can be read of the default estimator, and a replay of a fixed
# stream on it, as JSON.
REPORT = r'''
import json
import numpy as np
import tolvane

def readable(e):
    return repr([e.record_count(), e.last_state(), e.second_last_state(), e.acc_identity(), e.mag_identity()])

def stream_replay(e):
    i = np.arange(700)[:, None]
    acc = np.hstack((np.sin(i / 50.0), -9.8 + 0.1 * np.cos(i / 7.0), np.cos(i / 50.0)))
    gyr = np.hstack((0.01 * np.cos(i / 50.0), 0.02 * np.sin(i / 30.0), 0.001 * np.sin(i / 3.0)))
    mag = np.hstack((0.04 + 0.1 * np.sin(i / 50.0), -0.86 + 0.01 * np.sin(i / 11.0), 0.5 * np.cos(i / 40.0)))
    r = e.replay(acc, gyr, mag, 9 + i[:, 0] % 3)
    return [a.tobytes().hex() for a in (r.q, r.q_smoothed, r.variance, r.accepted)]

def report():
    e = tolvane.default_estimator()
    return json.dumps({"state": readable(e), "replay": stream_replay(e), "after_replay": readable(e)})
'''


def fresh_process_report():
    script = REPORT + "print(report())"
    result = subprocess.run([sys.executable, "-c", script], check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def disturb_every_part_of_the_state():
    tolvane.set_acc_identity((1.0, 2.0, 3.0))
    for i in range(450):
        tolvane.update((0.1 * i, -9.8, 1.0), (0.01, -0.02, 0.03), (0.3, -0.8, 0.5), 10 - i % 12)
    tolvane.set_identity_according_to_records()
    tolvane.update((0.0, -9.8, 0.1), (0.0, 0.0, 0.1), (0.2, 0.9, 0.0), -3)
    tolvane.set_identity()


def test_reset_gives_the_state_and_the_replay_of_a_fresh_process():
    namespace = {}
    exec(REPORT, namespace)
    disturb_every_part_of_the_state()
    fresh = fresh_process_report()
    assert namespace["readable"](tolvane.default_estimator()) != fresh["state"]
    tolvane.reset()
    assert json.loads(namespace["report"]()) == fresh
