"""Finding the library and checking its exported names, in fresh processes."""
import ctypes.util
import os
import subprocess
import sys

import tolvane
from tolvane.library import FUNCTIONS, GLOBALS


def load_in_fresh_process(library):
    environment = dict(os.environ, TOLVANE_LIBRARY=library)
    script = "import tolvane\ntry:\n    tolvane.update((0, 0, 0), (0, 0, 0), (0, 0, 0), 1)\n" \
             "except tolvane.LibraryError as e:\n    print(e)\n"
    return subprocess.run([sys.executable, "-c", script], env=environment, check=True, capture_output=True,
                          text=True).stdout


def test_a_missing_library_is_named():
    assert load_in_fresh_process("/nonexistent/libTolvane.so").startswith("cannot load /nonexistent/libTolvane.so:")


def test_every_missing_name_is_listed():
    other = ctypes.util.find_library("m")
    message = load_in_fresh_process(other)
    names = len(FUNCTIONS) + len(GLOBALS)
    assert message.startswith("%s lacks %d of the names the binding needs: " % (other, names))
    for name in ("_Z24QuarterCircleIntegrationd", "_Z16FormQuaternion_q4quat3vecS0_d", "States", "magfilter"):
        assert name in message


def test_a_library_with_other_sizes_is_refused_before_its_data_is_touched(tmp_path):
    # The right names, but a history of two records: writing the load-time
    # state into it would overrun it by 41,184 bytes.
    sizes = {name: ctypes.sizeof(kind) for name, kind in GLOBALS.items()}
    sizes["States"] = 416
    source = [f"void f{i}(void) __asm__(\"{name}\");\nvoid f{i}(void) {{}}"
              for i, (name, _, _) in enumerate(FUNCTIONS.values())]
    source += [f"char {name}[{size}];" for name, size in sizes.items()]
    (tmp_path / "impostor.c").write_text("\n".join(source) + "\n")
    library = tmp_path / "libTolvane.so"
    subprocess.run(["cc", "-shared", "-fPIC", "-o", str(library), str(tmp_path / "impostor.c")], check=True)
    assert load_in_fresh_process(str(library)) == (
        "%s is not the library this binding was made for: States is 416 bytes, expected 41600\n" % library)


def test_the_layout_check_covers_every_exported_global():
    listing = subprocess.run(["nm", "-D", "-S", "--defined-only", tolvane.library_path()], check=True,
                             capture_output=True, text=True).stdout.split("\n")
    data = {fields[3]: int(fields[1], 16) for fields in map(str.split, listing)
            if len(fields) == 4 and fields[2] in "BDGSV"}
    assert data == {name: ctypes.sizeof(kind) for name, kind in GLOBALS.items()}
