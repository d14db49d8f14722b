#!/usr/bin/env bash
# Python binding: its pytest suite against the host build, once with the
# package installed into a virtual environment (offline, the library bundled)
# and once used in place through PYTHONPATH and TOLVANE_LIBRARY.
#
# TOLVANE_PYTHON_LIBDIR=DIR tests the libTolvane.so, tools/tolvane-replay and
# tools/libtolvane_check.so already built in DIR instead of building build/.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

# pandas and scipy are optional for the package; here they are installed so
# that the tests of DataFrame input and of to_scipy() run.
need_packages g++ binutils python3 python3-numpy python3-pytest python3-setuptools python3-wheel python3-venv \
    python3-pip python3-pandas python3-scipy
# Debian's interpreter, which sees the packages above; another python3 may come first on PATH.
py=/usr/bin/python3

if [ -n "${TOLVANE_PYTHON_LIBDIR:-}" ]; then
    libdir=$(cd "$TOLVANE_PYTHON_LIBDIR" && pwd)
else
    build_host
    libdir=$TOLVANE_ROOT/build
fi
library=$libdir/libTolvane.so
check_library=$libdir/tools/libtolvane_check.so
[ -f "$library" ] || { echo "python: no libTolvane.so in $libdir" >&2; exit 1; }
[ -f "$check_library" ] || { echo "python: no tools/libtolvane_check.so in $libdir" >&2; exit 1; }
export TOLVANE_REPLAY=$libdir/tools/tolvane-replay
export PYTHONDONTWRITEBYTECODE=1
unset TOLVANE_LIBRARY TOLVANE_CHECK_LIBRARY PYTHONPATH

src=$TOLVANE_ROOT/bindings/python
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$src/build" "$src/tolvane.egg-info"' EXIT

# pytest exits with 5 when it collected no tests: that is a failure here too.
run_tests() {
    local label=$1
    shift
    echo "-- python: $label"
    local rc=0
    (cd "$tmp" && "$@" -m pytest -q -p no:cacheprovider "$src/tests") || rc=$?
    case $rc in
        0) ;;
        5) echo "python: $label: pytest found no tests" >&2; exit 1 ;;
        *) echo "python: $label: pytest failed ($rc)" >&2; exit 1 ;;
    esac
}

# Installed: pip builds the package offline with the system's setuptools and
# bundles the libraries named by TOLVANE_LIBRARY and TOLVANE_CHECK_LIBRARY;
# the tests then run without them.
"$py" -m venv --system-site-packages "$tmp/venv"
rm -rf "$src/build" "$src/tolvane.egg-info"
TOLVANE_LIBRARY=$library TOLVANE_CHECK_LIBRARY=$check_library \
    "$tmp/venv/bin/pip" install -q --no-build-isolation --no-index --no-cache-dir "$src"
(cd "$tmp" && "$tmp/venv/bin/python" -c '
import os, sys, tolvane
from tolvane.check_library import check_library
for path in (tolvane.library_path(), tolvane.library().estimator_path, check_library()._name):
    if not path.startswith(sys.prefix):
        sys.exit("python: the installed package loaded %s, not its own copy" % path)')
run_tests "installed in a virtual environment" "$tmp/venv/bin/python"

# In place; the check library is found beside libTolvane.so in tools/.
run_tests "in place" env PYTHONPATH="$src" TOLVANE_LIBRARY="$library" "$py"
# In place, the library found by the loader.
(cd "$tmp" && PYTHONPATH=$src LD_LIBRARY_PATH=$libdir "$py" -c '
import tolvane
assert tolvane.library_path() == "libTolvane.so" and tolvane.update_f((0, -9.8, 0), (0, 0, 0), (0, 1, 0), 1)')
echo "python stage passed"
