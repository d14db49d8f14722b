import pytest


def pytest_addoption(parser):
    parser.addoption("--package-tree", help="a package tree built by scripts/unity_package.sh")
    parser.addoption("--package-version", help="the project's version")


@pytest.fixture
def built(request):
    tree = request.config.getoption("--package-tree")
    if not tree:
        pytest.skip("no --package-tree given (scripts/stages/52-unity-package.sh gives one)")
    return tree, request.config.getoption("--package-version")
