#!/usr/bin/env bash
# Runs every test stage in order: the host test suite, then each further stage
# under scripts/stages/. Stops at the first failing stage.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

for stage in "$TOLVANE_ROOT"/scripts/stages/*.sh; do
    log_stage "$(basename "$stage" .sh)"
    bash "$stage"
done
log_stage "all stages passed"
