"""Every entry point of the binding against the call transcript written in C++
on the library's global estimator, repeated on the default estimator object."""
import ctypes
import math
import os
import struct
import subprocess

import pytest

import tolvane
from replay_tool import REPOSITORY
from exports_list import LISTS, object_form
from tolvane.library import ESTIMATOR_FUNCTIONS, FUNCTIONS


@pytest.fixture(scope="module")
def transcript(tmp_path_factory):
    """Lines of the call transcript, written against the loaded library."""
    library = os.path.abspath(tolvane.library_path())
    program = str(tmp_path_factory.mktemp("transcript") / "write_transcript")
    subprocess.run(["g++", "-std=c++17", "-O2", "-I", os.path.join(REPOSITORY, "include"),
                    os.path.join(REPOSITORY, "bindings", "transcript", "write_transcript.cpp"), library,
                    "-Wl,-rpath," + os.path.dirname(library), "-o", program], check=True)
    return subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines()


def value(token):
    if token[0] in "+-":
        return int(token)
    return struct.unpack(">f" if len(token) == 8 else ">d", bytes.fromhex(token))[0]


def token(x, like):
    if like[0] in "+-":
        return "%+d" % x
    return struct.pack(">f" if len(like) == 8 else ">d", x).hex()


def flat(result):
    """The numbers of a result in transcript order: records and vectors field by field."""
    if result is None:
        return []
    if isinstance(result, ctypes.Structure):
        return [n for name, _ in result._fields_ for n in flat(getattr(result, name))]
    if isinstance(result, tuple):
        return [n for part in result for n in flat(part)]
    return [result]


def raw_arguments(kinds, values):
    """The transcript's numbers as arguments of these ctypes types."""
    out, at = [], 0
    for kind in kinds:
        size = len(kind._fields_) if issubclass(kind, ctypes.Structure) else 1
        out.append(kind(*values[at:at + size]) if size > 1 else values[at])
        at += size
    assert at == len(values), "%d numbers for %d arguments" % (len(values), len(kinds))
    return out


def vectors(args, *sizes):
    out, at = [], 0
    for size in sizes:
        out.append(tuple(args[at:at + size]) if size > 1 else args[at])
        at += size
    return out


# Entries replayed through the package's own functions; every other entry is
# called through its object form in tolvane.library.ESTIMATOR_FUNCTIONS on the
# default estimator, or its prototype in FUNCTIONS when pure.
PUBLIC = {
    "Update": lambda a: tolvane.update(*vectors(a, 3, 3, 3, 1)),
    "TV_Update_f": lambda a: tolvane.update_f(*vectors(a, 3, 3, 3, 1)),
    "GetLastState": lambda a: tolvane.last_state(),
    "GetSecondLastState": lambda a: tolvane.second_last_state(),
    "GetAccIdentity": lambda a: tolvane.acc_identity(),
    "GetMagIdentity": lambda a: tolvane.mag_identity(),
    "SetAccIdentity": lambda a: tolvane.set_acc_identity(a),
    "SetMagIdentity": lambda a: tolvane.set_mag_identity(a),
    "SetIdentity": lambda a: tolvane.set_identity(),
    "SetIdentityAccordingToRecords": lambda a: tolvane.set_identity_according_to_records(),
    "QuarterCircleIntegration": lambda a: tolvane.quarter_circle_integration(*a),
    "FormQuaternion": lambda a: tolvane.form_quaternion(*vectors(a, 3, 3, 3, 3, 1)),
    "FormQuaternion_q": lambda a: tolvane.form_quaternion_q(*vectors(a, 4, 3, 3, 1)),
}


# A record's reserved0 and reserved1 in the transcript: tolvane.State leaves them out.
RESERVED_TOKENS = (0, 7)


def replay(entry, values):
    if entry in PUBLIC:
        return PUBLIC[entry](values)
    lib = tolvane.library()
    if LISTS.functions[entry].state == "none":
        function = getattr(lib, entry)
        return function(*raw_arguments(function.argtypes, values))
    function = getattr(lib, object_form(entry))
    return function(tolvane.default_estimator()._live(), *raw_arguments(function.argtypes[1:], values))


def test_every_call_gives_the_bits_of_the_cpp_interface(transcript):
    called = set()
    for number, line in enumerate(transcript, 1):
        if line.startswith("section "):
            continue
        call, _, results = line.partition("=")
        entry, *arguments = call.split()
        assert entry in FUNCTIONS or object_form(entry) in ESTIMATOR_FUNCTIONS, \
            "transcript line %d: %s is not bound in tolvane/library.py" % (number, entry)
        expected = results.split()
        result = replay(entry, [value(t) for t in arguments])
        if isinstance(result, tolvane.State):
            expected = [t for i, t in enumerate(expected) if i not in RESERVED_TOKENS]
        result = flat(result)
        assert len(result) == len(expected) and [token(r, e) for r, e in zip(result, expected)] == expected, \
            "transcript line %d: %s" % (number, line[:80])
        called.add(entry if entry in FUNCTIONS else object_form(entry))
    assert len(transcript) > 1000
    # The objects' life and settings are the estimator tests' (test_estimator.py, test_settings.py).
    bound = set(FUNCTIONS) | {name for name in ESTIMATOR_FUNCTIONS if LISTS.objects[name].kind == "OBJECT_FUNCTION"}
    assert called == bound, "bound but not in the transcript: %s" % sorted(bound - called)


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
