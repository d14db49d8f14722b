"""Every entry point of the binding against the same calls made in C++."""
import math
import os
import struct
import subprocess

import pytest

import tolvane
from replay_tool import REPOSITORY


@pytest.fixture(scope="module")
def transcript(tmp_path_factory):
    """Lines of the transcript written by transcript.cpp, built against the loaded library."""
    library = os.path.abspath(tolvane.library_path())
    program = str(tmp_path_factory.mktemp("transcript") / "transcript")
    subprocess.run(["g++", "-std=c++17", "-O2", "-I", os.path.join(REPOSITORY, "include"),
                    os.path.join(os.path.dirname(__file__), "transcript.cpp"), library,
                    "-Wl,-rpath," + os.path.dirname(library), "-o", program], check=True)
    return subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines()


def value(token):
    if token[0] in "+-":
        return int(token)
    return struct.unpack(">f" if len(token) == 8 else ">d", bytes.fromhex(token))[0]


def bits(x, like):
    return struct.pack(">f" if len(like) == 8 else ">d", x).hex()


def flat(result):
    if result is None:
        return []
    if isinstance(result, float):
        return [result]
    return [c for part in result for c in (part if isinstance(part, tuple) else (part,))]


def vectors(args, *sizes):
    out, at = [], 0
    for size in sizes:
        out.append(tuple(args[at:at + size]) if size > 1 else args[at])
        at += size
    return out


CALLS = {
    "update": lambda a: tolvane.update(*vectors(a, 3, 3, 3, 1)),
    "update_f": lambda a: tolvane.update_f(*vectors(a, 3, 3, 3, 1)),
    "last_state": lambda a: tolvane.last_state(),
    "second_last_state": lambda a: tolvane.second_last_state(),
    "acc_identity": lambda a: tolvane.acc_identity(),
    "mag_identity": lambda a: tolvane.mag_identity(),
    "set_acc_identity": lambda a: tolvane.set_acc_identity(a),
    "set_mag_identity": lambda a: tolvane.set_mag_identity(a),
    "set_identity": lambda a: tolvane.set_identity(),
    "set_identity_according_to_records": lambda a: tolvane.set_identity_according_to_records(),
    "quarter_circle_integration": lambda a: tolvane.quarter_circle_integration(*a),
    "form_quaternion": lambda a: tolvane.form_quaternion(*vectors(a, 3, 3, 3, 3, 1)),
    "form_quaternion_q": lambda a: tolvane.form_quaternion_q(*vectors(a, 4, 3, 3, 1)),
}


def test_every_call_gives_the_bits_of_the_cpp_interface(transcript):
    assert len(transcript) > 1000
    for number, line in enumerate(transcript, 1):
        call, _, results = line.partition("=")
        name, *arguments = call.split()
        expected = results.split()
        result = flat(CALLS[name]([value(t) for t in arguments]))
        assert len(result) == len(expected) and [bits(r, e) for r, e in zip(result, expected)] == expected, \
            "transcript line %d: %s" % (number, line[:80])


def test_single_precision_update_rounds_inputs_to_float():
    third = 1.0 / 3.0
    assert tolvane.update_f((0, -9.8, 0), (third, 0, 0), (0, 1, 0), 10) == (0.0, 0.0, 0.0, 1.0)
    assert tolvane.last_state().gyr[0] == struct.unpack("<f", struct.pack("<f", third))[0] / 2


@pytest.mark.parametrize("call, error", [
    (lambda: tolvane.update((0, -9.8), (0, 0, 0), (0, 1, 0), 10), ValueError),
    (lambda: tolvane.update((0, -9.8, 0, 1), (0, 0, 0), (0, 1, 0), 10), ValueError),
    (lambda: tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 10.0), TypeError),
    (lambda: tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 1 << 63), OverflowError),
    (lambda: tolvane.update_f((0, -9.8, 0), (0, 0, 0), "xyz", 10), TypeError),
    (lambda: tolvane.set_acc_identity(9.8), TypeError),
    (lambda: tolvane.form_quaternion_q((0, 0, 1), (0, 1, 0), (0, 1, 0), 1.0), ValueError),
])
def test_malformed_arguments_are_refused_before_the_call(call, error):
    with pytest.raises(error):
        call()
    assert tolvane.acc_identity() == (0.0, -1.0, 0.0)
    assert tolvane.last_state().variance == 0.0  # nothing reached the library


def test_non_finite_readings_change_nothing():
    tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 10)
    before = tolvane.last_state()
    for bad in (math.nan, math.inf, -1e31):
        assert tolvane.update((0, bad, 0), (0, 0, 0), (0, 1, 0), 10) == (0.0, 0.0, 0.0, 1.0)
        assert tolvane.last_state() == before
