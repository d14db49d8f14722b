class RecordingError(ValueError):
    """A recording that cannot be read; the message names file, line and column."""
