import pytest

import tolvane


@pytest.fixture(autouse=True)
def load_time_state():
    tolvane.reset()
    tolvane.default_estimator().settings = tolvane.Settings.documented()
