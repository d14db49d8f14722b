"""An Estimator's life and form: closed objects raise, none can be copied,
the module's functions are its methods on the default estimator with the
same signatures, and replay() runs on an estimator of its own."""
import copy
import inspect
import pickle
import pydoc

import numpy as np
import pytest

import tolvane

SAMPLE = ((0.1, -9.8, 0.2), (0.5, 0.1, 0.0), (0.04, -0.86, 0.5), 10)

# Each method that acts on the state, with arguments; the module has each as a function.
METHODS = {
    "update": SAMPLE,
    "update_f": SAMPLE,
    "last_state": (),
    "second_last_state": (),
    "record_count": (),
    "set_identity": (),
    "set_identity_according_to_records": (),
    "set_acc_identity": ((0.0, -9.8, 0.0),),
    "set_mag_identity": ((0.0, 1.0, 0.0),),
    "acc_identity": (),
    "mag_identity": (),
    "reset": (),
    "set_tracking": (1e6,),
    "replay": (np.zeros((2, 3)), np.zeros((2, 3)), np.zeros((2, 3)), np.ones(2, dtype=np.int64)),
}


def test_every_method_of_a_closed_estimator_raises():
    e = tolvane.Estimator()
    e.update(*SAMPLE)
    e.close()
    e.close()  # closing again does nothing
    for name, arguments in METHODS.items():
        with pytest.raises(ValueError, match="closed"):
            getattr(e, name)(*arguments)
    with tolvane.Estimator() as e:
        assert e.update(*SAMPLE) == (0.0, 0.0, 0.0, 1.0)
    with pytest.raises(ValueError, match="closed"):
        e.last_state()


@pytest.mark.parametrize("duplicate", [copy.copy, copy.deepcopy, pickle.dumps], ids=["copy", "deepcopy", "pickle"])
def test_an_estimator_cannot_be_copied(duplicate):
    e = tolvane.Estimator()
    e.update(*SAMPLE)
    with pytest.raises(TypeError, match="cannot be copied or pickled"):
        duplicate(e)
    e.update(*SAMPLE)
    assert e.record_count() == 2
    e.close()


def test_the_module_functions_are_the_methods_with_their_signatures():
    methods = {name for name, member in vars(tolvane.Estimator).items()
               if inspect.isfunction(member) and not name.startswith("_")}
    assert methods == set(METHODS) | {"close"}
    for name in METHODS:
        method = inspect.signature(getattr(tolvane.Estimator, name))
        assert list(method.parameters)[0] == "self"
        unbound = method.replace(parameters=list(method.parameters.values())[1:])
        assert inspect.signature(getattr(tolvane, name)) == unbound, name
    assert list(inspect.signature(tolvane.Estimator.update).parameters) == ["self", "acc", "gyr", "mag", "gap"]
    assert "update(acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int)" in \
        pydoc.plain(pydoc.render_doc(tolvane.update))


def test_the_module_functions_act_on_the_default_estimator():
    default = tolvane.default_estimator()
    tolvane.update(*SAMPLE)
    tolvane.update(*SAMPLE)
    assert default.record_count() == 2
    assert tolvane.last_state() == default.last_state()
    default.set_acc_identity((0.0, 0.0, 9.8))
    assert tolvane.acc_identity() == (0.0, 0.0, 9.8)


def rows(count=300):
    i = np.arange(count)[:, None]
    return (np.hstack((np.sin(i / 20.0), -9.8 + 0.0 * i, np.cos(i / 20.0))), np.full((count, 3), 0.01),
            np.hstack((0.04 + 0.0 * i, -0.86 + 0.0 * i, 0.5 * np.cos(i / 30.0))), np.full(count, 10))


def test_replay_runs_on_a_fresh_estimator_and_estimator_replay_on_its_own():
    tolvane.set_acc_identity((0.0, 0.0, 9.8))
    for _ in range(5):
        tolvane.update(*SAMPLE)
    before = tolvane.last_state(), tolvane.record_count()
    fresh = tolvane.replay(*rows(), check=False)
    assert (tolvane.last_state(), tolvane.record_count()) == before
    assert tolvane.acc_identity() == (0.0, 0.0, 9.8)

    own = tolvane.Estimator()
    np.testing.assert_array_equal(own.replay(*rows(), check=False).q, fresh.q)
    assert own.last_state().q == tuple(fresh.q[-1]) and own.record_count() == 200
    # Fed on from its state, not from the start.
    assert not np.array_equal(own.replay(*rows(), check=False).q, fresh.q)
    own.reset()
    np.testing.assert_array_equal(own.replay(*rows(), check=False).q, fresh.q)
