"""A large recording is read and replayed in memory proportional to the
arrays it gives back, checked under an address-space limit."""
import os
import subprocess
import sys

from replay_tool import BUNDLED_RECORDING

ROWS = 300_000
# The interpreter with numpy, then about 210 bytes a row for the recording and
# the replay; a Python object per value or per row would need several times that.
LIMIT_BYTES = 64 * 2**20 + ROWS * 400

SCRIPT = r'''
import resource, sys
resource.setrlimit(resource.RLIMIT_AS, (%d, %d))
import tolvane
result = tolvane.replay(sys.argv[1], check=False)
print(len(result.q), int(result.accepted.sum()))
''' % (LIMIT_BYTES, LIMIT_BYTES)


def test_a_large_recording_replays_under_an_address_space_limit(tmp_path):
    lines = open(BUNDLED_RECORDING).read().splitlines()
    body = [line.split(",", 1)[1] for line in lines[1:]]
    path = tmp_path / "large.csv"
    with open(path, "w") as f:
        f.write(lines[0] + "\n")
        f.writelines("%d,%s\n" % (10 * i, body[i % len(body)]) for i in range(ROWS))
    environment = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    result = subprocess.run([sys.executable, "-c", SCRIPT, str(path)], env=environment, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == [str(ROWS), str(ROWS)]
