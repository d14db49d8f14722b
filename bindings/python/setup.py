"""Builds the package. With TOLVANE_LIBRARY set to the path of a built
libTolvane.so, that library and the libtolvane_estimator.so beside it are
installed next to the package, where the binding finds them without any
setting; TOLVANE_RECORDING_LIBRARY does the same for the replay tool's
pipeline, libtolvane_recording.so."""
import os
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py

ESTIMATOR_LIBRARY = "libtolvane_estimator.so"
RECORDING_LIBRARY = "libtolvane_recording.so"


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        library = os.environ.get("TOLVANE_LIBRARY")
        sources = {"libTolvane.so": library,
                   ESTIMATOR_LIBRARY: library and os.path.join(os.path.dirname(library), ESTIMATOR_LIBRARY),
                   RECORDING_LIBRARY: os.environ.get("TOLVANE_RECORDING_LIBRARY")}
        for name, source in sources.items():
            bundled = os.path.join(self.build_lib, "tolvane", name)
            if source:
                shutil.copy(source, bundled)
            elif os.path.exists(bundled):
                os.remove(bundled)  # left by an earlier build


setup(cmdclass={"build_py": BuildWithLibrary})
