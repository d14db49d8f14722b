"""The tracking settings on the nine BROAD trials: their mean total RMSE must
stay at or below 4.0 degrees. Skipped (status 77) when the trials are not
beside the repository.

usage: broad_table_test.py REPLAY DATA_DIR"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import broad_table  # noqa: E402

TRIALS = 9
MEAN_TOTAL_LIMIT = 4.0


def main():
    replay, data = sys.argv[1:3]
    index_path = os.path.join(data, "index.json")
    if not os.path.exists(index_path):
        print("BROAD trials not found in %s: skipped" % data)
        return 77
    with open(index_path) as f:
        index = json.load(f)
    trials = [(name, index[name]) for name in sorted(index)]
    if len(trials) != TRIALS:
        sys.exit("expected %d trials in %s, found %d" % (TRIALS, data, len(trials)))
    rows, mean = broad_table.measure(replay, data, trials, broad_table.TRACKING)
    for trial, v in rows:
        print("%s: %.2f / %.2f / %.2f" % (trial, *v))
    print("mean: %.2f / %.2f / %.2f" % tuple(mean))
    if mean[0] > MEAN_TOTAL_LIMIT:
        sys.exit("tracking's mean total RMSE %.3f deg is above %.1f deg" % (mean[0], MEAN_TOTAL_LIMIT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
