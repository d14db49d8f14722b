"""Values made on first use, once, even when several threads ask together."""
import functools
import threading


def made_once(make):
    """A function that returns make(), calling it on the first call only; a
    call that raises leaves the next one to try again."""
    made, making = [], threading.Lock()

    @functools.wraps(make)
    def get():
        if not made:
            with making:
                if not made:
                    made.append(make())
        return made[0]
    return get
