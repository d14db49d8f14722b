"""reset() against a freshly loaded library in another process."""
import ctypes
import json
import subprocess
import sys


import tolvane
from tolvane.library import GLOBALS

# Prints the library's globals and a replay of a fixed stream, as JSON. Record
# pointers are written as offsets into the history ring: the load address
# differs between processes.
SNAPSHOT = r'''
import ctypes, json
import numpy as np
import tolvane
from tolvane.library import GLOBALS

def snapshot():
    lib = tolvane.library()
    ring = ctypes.addressof(lib.States)
    data = {}
    for name in GLOBALS:
        value = getattr(lib, name)
        data[name] = value.value - ring if name in ("state", "last") else bytes(value).hex()
    return data

def stream_replay():
    i = np.arange(700)[:, None]
    acc = np.hstack((np.sin(i / 50.0), -9.8 + 0.1 * np.cos(i / 7.0), np.cos(i / 50.0)))
    gyr = np.hstack((0.01 * np.cos(i / 50.0), 0.02 * np.sin(i / 30.0), 0.001 * np.sin(i / 3.0)))
    mag = np.hstack((0.04 + 0.1 * np.sin(i / 50.0), -0.86 + 0.01 * np.sin(i / 11.0), 0.5 * np.cos(i / 40.0)))
    r = tolvane.replay(acc, gyr, mag, 9 + i[:, 0] % 3)
    return [a.tobytes().hex() for a in (r.q, r.q_smoothed, r.variance, r.accepted)]

def report():
    return json.dumps({"globals": snapshot(), "replay": stream_replay(), "after_replay": snapshot()})
'''


def fresh_process_report():
    script = SNAPSHOT + "print(report())"
    result = subprocess.run([sys.executable, "-c", script], check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def disturb_every_global():
    tolvane.set_acc_identity((1.0, 2.0, 3.0))
    for i in range(450):
        tolvane.update((0.1 * i, -9.8, 1.0), (0.01, -0.02, 0.03), (0.3, -0.8, 0.5), 10 - i % 12)
    tolvane.set_identity_according_to_records()
    tolvane.update((0.0, -9.8, 0.1), (0.0, 0.0, 0.1), (0.2, 0.9, 0.0), -3)
    tolvane.set_identity()


def test_reset_gives_the_state_and_the_replay_of_a_fresh_process():
    namespace = {}
    exec(SNAPSHOT, namespace)
    disturb_every_global()
    disturbed = namespace["snapshot"]()
    tolvane.reset()
    here = json.loads(namespace["report"]())
    fresh = fresh_process_report()
    assert all(disturbed[name] != fresh["globals"][name] for name in GLOBALS)
    assert here == fresh


def test_reset_covers_every_exported_global(tmp_path):
    path = tolvane.library_path()
    listing = subprocess.run(["nm", "-D", "-S", "--defined-only", path], check=True, capture_output=True,
                             text=True).stdout.split("\n")
    data = {fields[3]: int(fields[1], 16) for fields in map(str.split, listing)
            if len(fields) == 4 and fields[2] in "BDGSV"}
    assert data == {name: ctypes.sizeof(kind) for name, kind in GLOBALS.items()}
