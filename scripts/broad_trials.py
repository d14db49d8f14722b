"""The command line and trial list shared by the BROAD scripts: the data
folder (default ../shared/data/broad next to the repository), the replay tool,
and the trials of the folder's index.json in name order."""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args(doc, script, add_options=None):
    """Parses the command line and returns (args, [(name, trial), ...])."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("data", nargs="?", default=os.path.join(ROOT, "..", "shared", "data", "broad"))
    ap.add_argument("--replay", default=os.path.join(ROOT, "build", "tools", "tolvane-replay"))
    if add_options:
        add_options(ap)
    args = ap.parse_args()
    if not os.access(args.replay, os.X_OK):
        sys.exit("%s: %s not found; build it first (bash scripts/demo.sh) or pass --replay" % (script, args.replay))
    with open(os.path.join(args.data, "index.json")) as f:
        index = json.load(f)
    return args, [(name, index[name]) for name in sorted(index)]
