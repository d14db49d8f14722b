"""The package's version: the project's, which a test compares with CMakeLists.txt."""
__version__ = "2.0.0"
