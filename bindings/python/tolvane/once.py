"""Values made on first use, once, even when several threads ask together."""
import functools
import threading
from typing import Callable, List, TypeVar

T = TypeVar("T")


def made_once(make: Callable[[], T]) -> Callable[[], T]:
    """A function that returns make(), calling it on the first call only; a
    call that raises leaves the next one to try again."""
    made: List[T] = []
    making = threading.Lock()

    @functools.wraps(make)
    def get() -> T:
        if not made:
            with making:
                if not made:
                    made.append(make())
        return made[0]
    return get
