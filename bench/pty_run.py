#!/usr/bin/env python3
"""Runs a program in a pseudo-terminal of 80 x 25, with keys typed ahead,
as a user who answers every question at once; its screen output is read
and dropped as a terminal would take it.

    pty_run.py [--keys KEYS] PROGRAM [ARGUMENT...]

KEYS are typed before the program starts reading (for korrekt3: one "b",
By-Pass, for each dialog the document will open). Prints the seconds from
start to exit (for the peak memory, run the program under /usr/bin/time).
Exits 1 when the program did not end within PTY_RUN_LIMIT seconds
(default 600) or was silent for 10 s (waiting for a key not typed).
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def main():
    args = sys.argv[1:]
    keys = b""
    if len(args) >= 2 and args[0] == "--keys":
        keys = args[1].encode()
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    limit = float(os.environ.get("PTY_RUN_LIMIT", "600"))
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execv(args[0], args)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    while True:
        if time.monotonic() - start > limit:
            os.kill(pid, 9)
            sys.exit("%s did not end in %.0f s" % (args[0], limit))
        readable, writable, _ = select.select([fd], [fd] if keys else [], [], 10.0)
        if not readable and not writable:
            os.kill(pid, 9)
            sys.exit("%s waits for a key that was not typed" % args[0])
        if writable:  # the terminal takes a few kB of type-ahead at a time
            keys = keys[os.write(fd, keys[:1024]):]
        if readable:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:  # the program has ended and closed the terminal
                break
    os.waitpid(pid, 0)
    print("%.4f" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
