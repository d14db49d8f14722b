"""Builds the package. With TOLVANE_LIBRARY set to the path of a built
libTolvane.so, that library is installed next to the package, where the
binding finds it without any setting; TOLVANE_CHECK_LIBRARY does the same
for the recording check's libtolvane_check.so."""
import os
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py

BUNDLED = {"TOLVANE_LIBRARY": "libTolvane.so", "TOLVANE_CHECK_LIBRARY": "libtolvane_check.so"}


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        for variable, name in BUNDLED.items():
            bundled = os.path.join(self.build_lib, "tolvane", name)
            library = os.environ.get(variable)
            if library:
                shutil.copy(library, bundled)
            elif os.path.exists(bundled):
                os.remove(bundled)  # left by an earlier build


setup(cmdclass={"build_py": BuildWithLibrary})
