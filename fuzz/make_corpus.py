#!/usr/bin/env python3
"""Writes the seed corpus for the fuzz target into fuzz/corpus/ (or the
directory given as the only argument).

Each seed is a short program in the target's input format (see the comment at
the top of tolvane_fuzz.cpp); the helpers below spell out its encoding. The
operation codes come from ops.def, the table the target is built from.
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_op_codes(path):
    """Name -> code from the FUZZ_OP(code, enumerator, "name") lines."""
    codes = {}
    with open(path) as f:
        for code, name in re.findall(r'^FUZZ_OP\(\s*(\d+)\s*,\s*\w+\s*,\s*"([^"]+)"\s*\)', f.read(), re.M):
            if name in codes or int(code) in codes.values():
                raise ValueError(f"{path}: {name} or code {code} appears twice")
            codes[name] = int(code)
    return codes


OPS = read_op_codes(os.path.join(HERE, "ops.def"))
NASTY = {"0": 0, "1": 2, "-1": 3, "9.8": 4, "-9.8": 5, "eps": 8, "nan": 16, "inf": 18, "-inf": 19,
         "max": 20, "denorm": 23, "1e30": 25, "above_limit": 27, "1e200": 30}
GAPS = {1: 0, 10: 1, 16: 2, 20: 3, 0: 6, -1: 7, "max": 9, "min": 10}


def op(name):
    return bytes([OPS[name]])


def d(value):
    """A double operand: a named table value, or a small step value (int8 / 8)."""
    if isinstance(value, str):
        return bytes([NASTY[value]])
    return bytes([0x80, struct.pack("b", int(value * 8))[0]])


def raw_d(value):
    return b"\xff" + struct.pack("<d", value)


def v(x, y, z):
    return b"\x00" + d(x) + d(y) + d(z)


ZERO, REPEAT, NEGATE = b"\x01", b"\x03", b"\x04"


def sensor(x, y, z):
    """A realistic reading in the direction (x, y, z) of int8 steps."""
    return b"\x02" + struct.pack("bbb", x, y, z)


def scaled_ref(acc, factor):
    return b"\x05" + bytes([1 if acc else 0]) + d(factor)


def gap(g):
    return bytes([GAPS[g]])


def update(entry, acc, gyr, mag, g):
    return op(entry) + acc + gyr + mag + gap(g)


def stream(count_byte, mode, seed, rate, axis):
    return op("stream") + bytes([count_byte, mode]) + struct.pack("<Ib", seed, rate) + bytes([axis])


SEEDS = {
    # A device at rest with exact, repeated readings, long enough to wrap the
    # ring, then both calibrations.
    "rest_wrap": stream(255, 1, 7, 0, 0) + op("SetIdentityAccordingToRecords") + op("SetIdentity")
    + op("getters") + stream(20, 1, 9, 0, 0) + op("getters"),
    # Turning about each axis with calibrations in between.
    "motion_calibrate": stream(60, 4, 12345, 16, 1) + op("SetIdentity") + stream(40, 0, 777, -24, 0)
    + op("TV_SetIdentity") + stream(130, 0, 4242, 8, 2) + op("SetIdentityAccordingToRecords") + op("getters"),
    # Bad readings in every entry, before and after the history has started.
    "bad_readings": update("o0Update", v("nan", -9.8, 0), v(0, 0, 0), v(-0.5, 1, 0), 10)
    + update("Update_f", v(0, -9.8, 0), v("inf", 0, 0), v(-0.5, 1, 0), 10)
    + stream(30, 2, 99, 4, 1) + update("TV_Update_f", v(0, -9.8, 0), v(0, 0, 0), v(0, "above_limit", 0), 10)
    + update("Update", v(0, "1e30", 0), v(0, 0, "1e30"), v("-9.8", 1, 0), 10)
    + update("o0Update", v(0, -9.8, 0), v(0, 0, 0), v("max", 0, 0), 16) + op("getters"),
    # Zero and opposite vectors, exact and one ulp away, against references
    # that are themselves zero or opposite.
    "degenerate_vectors": update("Update", ZERO, ZERO, ZERO, 10) + update("Update", ZERO, ZERO, ZERO, 10)
    + update("Update", ZERO, ZERO, ZERO, 10) + op("SetIdentity")
    + update("o0Update", scaled_ref(True, -9.8), ZERO, scaled_ref(False, -1), 10)
    + update("o0Update", NEGATE, ZERO, NEGATE, 10) + update("o0Update", b"\x07\x01\x00", ZERO, REPEAT, 10)
    + op("SetAccIdentity") + ZERO + update("Update", sensor(0, -127, 0), ZERO, sensor(-60, 120, 0), 10)
    + op("TV_SetMagIdentity") + v("denorm", 0, 0) + update("Update", REPEAT, ZERO, REPEAT, 20)
    + op("SetIdentity") + op("getters"),
    # Time gaps at the ends of the int64 range, refused gaps in between.
    "extreme_gaps": update("Update_f", sensor(0, -127, 0), sensor(10, 0, 0), sensor(-60, 120, 0), "max")
    + update("TV_Update_f", REPEAT, REPEAT, REPEAT, "max") + update("TV_Update_f", REPEAT, REPEAT, REPEAT, 0)
    + update("Update", REPEAT, REPEAT, REPEAT, "min") + update("Update", REPEAT, REPEAT, REPEAT, -1)
    + update("o0Update", REPEAT, v("1e30", 0, 0), REPEAT, "max") + update("o0Update", REPEAT, REPEAT, REPEAT, 1)
    + op("getters"),
    # The pure functions and the scratch filter window with wild counters.
    "pure_functions": op("InitIntegration") + b"\x05" + op("FilterUpdate") + b"\x05\x00" + sensor(1, 2, 3)
    + op("FilterUpdate") + b"\x05\x08" + sensor(3, 2, 1) + op("FilterUpdate") + b"\x05\x0c" + ZERO
    + op("FilterUpdate") + b"\x00\x02" + ZERO + op("scratch_weight") + b"\x03" + d("nan")
    + op("FilterUpdate") + b"\x05\x0c" + sensor(0, 0, 1)
    + op("QuarterCircleIntegration") + d(0.5) + op("QuarterCircleIntegration") + d("nan")
    + op("FormQuaternion") + v(0, -1, 0) + v(-0.5, 1, 0) + v(0, -9.8, 0) + v(-0.5, 1, 0) + d(1)
    + op("FormQuaternion") + ZERO + ZERO + ZERO + ZERO + d("nan")
    + op("FormQuaternion_q") + b"\x00" + v(0, -1, 0) + v(0, 1, 0) + d(1)
    + op("FormQuaternion_q") + b"\x01" + v(0, -1, 0) + v(0, "eps", 0) + d("inf")
    + op("conversions") + b"\x00" + v("nan", "denorm", "max") + v("above_limit", -1, 0) + b"\x04" + d(1) + d(2)
    + d(3) + d(4) + b"\xff" * 16,
    # Every reference setter and getter in both precisions.
    "references": op("SetAccIdentity") + v(1, 2, 3) + op("SetMagIdentity_f") + b"\x01" + b"\x00\x00\xc0\x7f" * 3
    + op("TV_SetAccIdentity") + v("inf", 0, 0) + op("SetAccIdentity_f") + b"\x00" + v(0, -1, 0)
    + op("SetMagIdentity") + v("1e30", 0, 0) + op("TV_SetMagIdentity") + v("above_limit", 0, 0)
    + stream(10, 0, 3, 8, 0) + op("getters"),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
