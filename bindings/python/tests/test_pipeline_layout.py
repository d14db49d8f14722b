"""The ctypes layouts of the recording library's structures against its C
header, compiled: a field added or moved there would otherwise be read as
another."""
import ctypes
import os
import subprocess

import pytest

from replay_tool import REPOSITORY
from tolvane.pipeline import Column, Columns, Result, Source


@pytest.mark.parametrize("layout, name", [(Column, "TVR_Column"), (Columns, "TVR_Columns"), (Source, "TVR_Source"),
                                          (Result, "TVR_Result")])
def test_each_structure_is_laid_out_as_the_header_says(tmp_path, layout, name):
    fields = [field for field, _ in layout._fields_]
    program = ['#include <stddef.h>', '#include <stdio.h>', '#include "tolvane_recording.h"', "int main(void) {",
               '    printf("%%zu\\n", sizeof(%s));' % name]
    program += ['    printf("%%zu\\n", offsetof(%s, %s));' % (name, field) for field in fields]
    (tmp_path / "layout.c").write_text("\n".join(program + ["    return 0;", "}"]) + "\n")
    subprocess.run(["cc", "-std=c11", "-I", os.path.join(REPOSITORY, "include"),
                    "-I", os.path.join(REPOSITORY, "tools", "recording_library"), str(tmp_path / "layout.c"),
                    "-o", str(tmp_path / "layout")], check=True)
    printed = subprocess.run([str(tmp_path / "layout")], check=True, capture_output=True, text=True).stdout.split()
    assert [int(n) for n in printed] == [ctypes.sizeof(layout)] + [getattr(layout, f).offset for f in fields]
