#!/usr/bin/env python3
"""latin1_terminal.py PROGRAM [ARGS...]: runs the program on a terminal of
its own that speaks Latin-1, shown on this one (which speaks UTF-8): every
byte the program writes is taken as a Latin-1 character and passed on in
UTF-8; what is typed is passed to the program as it comes. The terminal's
size is this one's. Ends with the program's exit status."""
import fcntl
import os
import select
import sys
import termios
import tty


def main():
    argv = sys.argv[1:]
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    pid, master = os.forkpty()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.execvp(argv[0], argv)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        while True:
            ready, _, _ = select.select([0, master], [], [])
            if master in ready:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    break
                if not data:
                    break
                os.write(1, data.decode("latin-1").encode("utf-8"))
            if 0 in ready:
                data = os.read(0, 4096)
                if data:
                    os.write(master, data)
    finally:
        termios.tcsetattr(0, termios.TCSAFLUSH, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


main()
