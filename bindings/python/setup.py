"""Builds the package. With TOLVANE_LIBRARY set to the path of a built
libTolvane.so, that library is installed next to the package, where the
binding finds it without any setting."""
import os
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        bundled = os.path.join(self.build_lib, "tolvane", "libTolvane.so")
        library = os.environ.get("TOLVANE_LIBRARY")
        if library:
            shutil.copy(library, bundled)
        elif os.path.exists(bundled):
            os.remove(bundled)  # left by an earlier build


setup(cmdclass={"build_py": BuildWithLibrary})
