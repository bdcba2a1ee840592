"""What a child wrote to a pseudo-terminal, read until its side closes."""
import os


def read_until_closed(leader):
    """Every byte read from the pty's leader side until the child's side closed; closes it."""
    shown = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the follower side closed
            break
        if not chunk:
            break
        shown += chunk
    os.close(leader)
    return shown
