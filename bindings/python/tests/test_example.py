"""The error figures of examples/broad_rmse.py against the replay tool's summary."""
import importlib.util
import os
import re
import subprocess

from replay_tool import BUNDLED_RECORDING, bundled_options, numbers, replay_like_tool, replay_tool

EXAMPLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "examples", "broad_rmse.py")


def load_example():
    found = importlib.util.spec_from_file_location("broad_rmse", EXAMPLE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def test_error_figures_agree_with_the_replay_tool_summary():
    example = load_example()
    options = bundled_options()
    recording, result = replay_like_tool(options, BUNDLED_RECORDING)
    acc_ref = numbers(options[options.index("--acc-ref") + 1])
    ours = example.rms_errors(result.q, recording.truth, recording.moving & recording.has_truth,
                              example.nearest_axis(acc_ref))

    summary = subprocess.run([replay_tool(), "-q", "-o", os.devnull, *options, BUNDLED_RECORDING],
                             capture_output=True, text=True, check=True).stderr
    tool = re.search(r"total ([0-9.]+) deg, heading ([0-9.]+) deg, inclination ([0-9.]+) deg", summary).groups()
    assert ["%.3f" % figure for figure in ours] == list(tool)
