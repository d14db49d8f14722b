#!/usr/bin/env bash
# Runs every test stage in order: the host test suite, then each further stage
# under scripts/stages/. Stops at the first failing stage.
#
# --keep-going (or TOLVANE_KEEP_GOING=1) runs every stage whatever fails
# before it: builds go on past a failed target (make -k), the host and Python
# stages past a failed step (every pytest run runs), and the failures are
# listed at the end, each stage's with the last lines of its output (kept in
# build/stage-logs/).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

for arg in "$@"; do
    case $arg in
        --keep-going) TOLVANE_KEEP_GOING=1 ;;
        *) echo "usage: test.sh [--keep-going]" >&2; exit 2 ;;
    esac
done
export TOLVANE_KEEP_GOING

if [ "$TOLVANE_KEEP_GOING" != 1 ]; then
    for stage in "$TOLVANE_ROOT"/scripts/stages/*.sh; do
        log_stage "$(basename "$stage" .sh)"
        bash "$stage"
    done
    log_stage "all stages passed"
    exit 0
fi

logs=$TOLVANE_ROOT/build/stage-logs
rm -rf "$logs"
mkdir -p "$logs"
failed=()
for stage in "$TOLVANE_ROOT"/scripts/stages/*.sh; do
    name=$(basename "$stage" .sh)
    log_stage "$name"
    set +e
    bash "$stage" 2>&1 | tee "$logs/$name.log"
    status=${PIPESTATUS[0]}
    set -e
    [ "$status" -eq 0 ] || failed+=("$name")
done
if [ ${#failed[@]} -eq 0 ]; then
    log_stage "all stages passed"
    exit 0
fi
for name in "${failed[@]}"; do
    log_stage "$name failed; the end of its output ($logs/$name.log):"
    tail -n 25 "$logs/$name.log"
done
log_stage "failed stages: ${failed[*]}"
exit 1
