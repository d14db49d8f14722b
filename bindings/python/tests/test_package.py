"""The package's version and typing marker, and the orientation helpers."""
import os
import re

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, REPOSITORY, bundled_options, run_replay_tool


def test_version_is_the_projects():
    with open(os.path.join(REPOSITORY, "CMakeLists.txt")) as f:
        project = re.search(r"project\(Tolvane VERSION ([0-9.]+)", f.read()).group(1)
    assert tolvane.__version__ == project


def test_the_package_is_marked_as_typed():
    assert os.path.exists(os.path.join(os.path.dirname(tolvane.__file__), "py.typed"))


def test_unity_order_angles_are_the_tools_columns():
    tool = run_replay_tool(bundled_options(), BUNDLED_RECORDING)
    # The tool prints the angles with 6 decimals.
    np.testing.assert_allclose(tolvane.euler_zxy(tool["q"]), tool["angles"], rtol=0, atol=5.1e-7)
    np.testing.assert_array_equal(tolvane.euler_zxy((0.0, 0.0, 0.0, 0.0)), (0.0, 0.0, 0.0))


def test_unity_order_angles_of_the_shared_table_of_rotations():
    # Single turns, compositions, the poles, scaled and negated q, the zero q;
    # the tool's and the viewer's decompositions are checked against it too.
    table = np.loadtxt(os.path.join(REPOSITORY, "tools", "tests", "angle_table.csv"), delimiter=",", skiprows=5)
    assert len(table) > 10
    np.testing.assert_allclose(tolvane.euler_zxy(table[:, :4]), table[:, 4:], rtol=0, atol=1e-9)


def test_scipy_rotations_turn_vectors_as_the_library_does():
    pytest.importorskip("scipy")
    q = tolvane.replay(BUNDLED_RECORDING, check=False).q[1000:1010]
    v = np.array([0.3, -0.2, 0.9])
    x, y, z, w = q.T
    # q v q* in closed form.
    t = 2 * np.cross(q[:, :3], v)
    expected = v + w[:, None] * t + np.cross(q[:, :3], t)
    np.testing.assert_allclose(tolvane.to_scipy(q).apply(v), expected, atol=1e-12)
