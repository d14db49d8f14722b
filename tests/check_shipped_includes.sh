#!/usr/bin/env bash
# Checks that what ships (the libraries, the JNI glue, the replay tool and its
# libraries) includes nothing of the tests or the fuzz targets.
# Usage: check_shipped_includes.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
shipped=(include math fusion interface bindings/estimator/*.cpp bindings/estimator/*.h bindings/java/jni
    tools/replay tools/recording_library tools/check_library)
found=$(grep -rnE '#[[:space:]]*include[[:space:]]*"(tests|fuzz)/' "${shipped[@]}" || true)
if [ -n "$found" ]; then
    echo "shipped sources that include test code:"
    printf '%s\n' "$found"
    exit 1
fi
echo "no shipped source includes tests/ or fuzz/"
