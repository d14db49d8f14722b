"""Arrays filled block after block to a length known only roughly ahead."""
import numpy as np


def with_room(array: np.ndarray, used: int, rows: int) -> np.ndarray:
    """array when it has room for rows rows; else a new one of at least twice
    its length holding a copy of its first used rows."""
    if rows <= len(array):
        return array
    grown = np.empty((max(rows, 2 * len(array)), *array.shape[1:]), dtype=array.dtype)
    grown[:used] = array[:used]
    return grown
