#!/usr/bin/env bash
# Python binding: its pytest suite against the host build, once with the
# package installed into a virtual environment (offline, the library bundled)
# and once used in place through PYTHONPATH and TOLVANE_LIBRARY.
#
# TOLVANE_PYTHON_LIBDIR=DIR tests the libTolvane.so, tools/tolvane-replay and
# tools/libtolvane_recording.so already built in DIR instead of building build/.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

# pandas and scipy are optional for the package; here they are installed so
# that the tests of DataFrame input and of to_scipy() run.
need_packages g++ binutils python3 python3-numpy python3-pytest python3-setuptools python3-wheel python3-venv \
    python3-pip python3-pandas python3-scipy python3-mypy
# Debian's interpreter, which sees the packages above; another python3 may come first on PATH.
py=/usr/bin/python3

if [ -n "${TOLVANE_PYTHON_LIBDIR:-}" ]; then
    libdir=$(cd "$TOLVANE_PYTHON_LIBDIR" && pwd)
else
    build_host
    libdir=$TOLVANE_ROOT/build
fi
library=$libdir/libTolvane.so
recording_library=$libdir/tools/libtolvane_recording.so
[ -f "$library" ] || { echo "python: no libTolvane.so in $libdir" >&2; exit 1; }
[ -f "$recording_library" ] || { echo "python: no tools/libtolvane_recording.so in $libdir" >&2; exit 1; }
export TOLVANE_REPLAY=$libdir/tools/tolvane-replay
export PYTHONDONTWRITEBYTECODE=1
unset TOLVANE_LIBRARY TOLVANE_RECORDING_LIBRARY PYTHONPATH

src=$TOLVANE_ROOT/bindings/python
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$src/build" "$src/tolvane.egg-info"' EXIT

# pytest exits with 5 when it collected no tests: that is a failure here too.
# Its temporary files go under the stage's own directory, removed at the end.
run_tests() {
    local label=$1
    shift
    echo "-- python: $label"
    local rc=0
    (cd "$tmp" && "$@" -m pytest -q -p no:cacheprovider --basetemp="$tmp/pytest" "$src/tests") || rc=$?
    case $rc in
        0) ;;
        5) echo "python: $label: pytest found no tests" >&2; exit 1 ;;
        *) echo "python: $label: pytest failed ($rc)" >&2; exit 1 ;;
    esac
}

# Installed: pip builds the package offline with the system's setuptools and
# bundles the libraries named by TOLVANE_LIBRARY and TOLVANE_RECORDING_LIBRARY;
# the tests then run without them.
"$py" -m venv --system-site-packages "$tmp/venv"
rm -rf "$src/build" "$src/tolvane.egg-info"
TOLVANE_LIBRARY=$library TOLVANE_RECORDING_LIBRARY=$recording_library \
    "$tmp/venv/bin/pip" install -q --no-build-isolation --no-index --no-cache-dir "$src"
# Each library once, the package's own copy: the pipeline replays on the
# objects of the estimator library the package loaded.
(cd "$tmp" && "$tmp/venv/bin/python" -c '
import sys, tolvane
tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 1)
tolvane.replay([[t, 0, -9.8, 0, 0, 0, 0, 0, 1, 0] for t in (0, 10, 20)], check=False)
maps = (line.split() for line in open("/proc/self/maps"))
loaded = sorted({f[-1] for f in maps if len(f) == 6 and f[-1].endswith(".so") and "olvane" in f[-1]})
names = [path.rsplit("/", 1)[-1] for path in loaded]
if len(loaded) != 3 or len(set(names)) != 3 or not all(p.startswith(sys.prefix) for p in loaded):
    sys.exit("python: the installed package loaded %s, not one copy each of its own" % loaded)')
step run_tests "installed in a virtual environment" "$tmp/venv/bin/python"

# The typing: every function of the package annotated, and consistent.
typing() {
    echo "-- python: typing"
    (cd "$src" && "$py" -m mypy --no-incremental --cache-dir=/dev/null --disallow-untyped-defs \
        --disallow-incomplete-defs --disallow-untyped-decorators --warn-unused-ignores tolvane)
}
step typing

# In place; the recording library is found beside libTolvane.so in tools/.
step run_tests "in place" env PYTHONPATH="$src" TOLVANE_LIBRARY="$library" "$py"
# In place, the library found by the loader.
(cd "$tmp" && PYTHONPATH=$src LD_LIBRARY_PATH=$libdir "$py" -c '
import tolvane
assert tolvane.library_path() == "libTolvane.so" and tolvane.update_f((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 1)')
finish_stage
echo "python stage passed"
