#!/usr/bin/env bash
# Installs a configured and built tree into a scratch prefix and builds the
# consumers against the installed copy only: through the CMake package and
# through pkg-config, in C and in C++. Runs them and compares their output.
# Usage: run.sh BUILD_DIR SCRATCH_DIR [LIBDIR [INCLUDEDIR]]
#   LIBDIR and INCLUDEDIR are the tree's CMAKE_INSTALL_LIBDIR and
#   CMAKE_INSTALL_INCLUDEDIR (default lib and include).
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$2
libdir=${3:-lib}
includedir=${4:-include}
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
prefix=$scratch/prefix

# The prefix differs from the configured one: nothing installed may carry
# the configure-time prefix.
cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the library, the public headers and the package files.
expected=$(sort <<LIST
$includedir/tolvane/estimator.hpp
$includedir/tolvane/gyro_bias.h
$includedir/tolvane/gyro_bias.hpp
$includedir/tolvane/frames.h
$includedir/tolvane/tolvane.h
$includedir/tolvane/tolvane.hpp
$includedir/tolvane/tolvane_estimator.h
$libdir/libTolvane.so
$libdir/libtolvane_estimator.so
$libdir/libtolvane_estimator.so.2
$libdir/libtolvane_estimator.so.2.0.0
$libdir/cmake/Tolvane/TolvaneConfig.cmake
$libdir/cmake/Tolvane/TolvaneConfigVersion.cmake
$libdir/cmake/Tolvane/TolvaneTargets-release.cmake
$libdir/cmake/Tolvane/TolvaneTargets.cmake
$libdir/pkgconfig/tolvane-estimator.pc
$libdir/pkgconfig/tolvane.pc
LIST
)
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected list (< expected, > installed)"
fi
if grep -rlI -e "$source_root/" -e "$build/" "$prefix" >&2; then
    fail "installed files refer to the source or build tree"
fi

# The C headers alone, as C99 without the C library's headers around them
# (glibc supplies a _Static_assert of its own even in C99 mode; other C
# libraries do not).
strict="-Wall -Wextra -Wshadow -pedantic-errors -Werror"
for header in tolvane.h tolvane_estimator.h; do
    # shellcheck disable=SC2086
    cc -std=c99 $strict -ffreestanding -fsyntax-only -I"$prefix/$includedir" -x c "$prefix/$includedir/tolvane/$header" ||
        fail "the installed $header does not compile as C99"
done

# --- CMake package ------------------------------------------------------------
cmake -S "$here" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/cmake" >/dev/null
for exe in consumer_c consumer_cpp; do
    # The imported target puts the installed library on the run path.
    for lib in libTolvane.so libtolvane_estimator.so.2; do
        ldd "$scratch/cmake/$exe" | grep -q "$lib => $prefix/$libdir/$lib" ||
            fail "$exe does not load the installed $lib: $(ldd "$scratch/cmake/$exe" | grep -i tolvane)"
    done
    "$scratch/cmake/$exe" >"$scratch/$exe.cmake.out"
done

# --- pkg-config ----------------------------------------------------------------
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pkg-config --exists 'tolvane >= 2.0' || fail "pkg-config does not find tolvane >= 2.0"
[ "$(pkg-config --variable=libdir tolvane)" = "$prefix/$libdir" ] || fail "pkg-config libdir"
[ "$(pkg-config --variable=includedir tolvane)" = "$prefix/$includedir" ] || fail "pkg-config includedir"
rpath=-Wl,-rpath,$(pkg-config --variable=libdir tolvane)
# shellcheck disable=SC2046  # the flags are meant to split
cc -std=c99 $strict "$here/consumer.c" -o "$scratch/consumer_c" \
    $(pkg-config --cflags --libs tolvane tolvane-estimator) -lm "$rpath"
# shellcheck disable=SC2046
c++ -std=c++17 $strict "$here/consumer.cpp" -o "$scratch/consumer_cpp" \
    $(pkg-config --cflags --libs tolvane tolvane-estimator) "$rpath"
for exe in consumer_c consumer_cpp; do
    "$scratch/$exe" >"$scratch/$exe.pkg-config.out"
    cmp -s "$scratch/$exe.cmake.out" "$scratch/$exe.pkg-config.out" ||
        fail "$exe prints differently when built through pkg-config"
done

echo "installed tree in $prefix ($libdir, $includedir): CMake and pkg-config consumers pass"
cat "$scratch/consumer_c.cmake.out" "$scratch/consumer_cpp.cmake.out"
