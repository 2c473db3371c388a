#!/usr/bin/env python3
"""Writes a PNG of the program's client area as it first shows, under Xvfb.

    screenshot.py PROGRAM OUTPUT.png
"""

import sys

import pictures
import scenarios
from xsession import Failure, XSession


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} PROGRAM OUTPUT.png", file=sys.stderr)
        return 2
    session = XSession(argv[1])
    try:
        window = scenarios.start(session)
        picture = session.grab(window.x, window.y, window.width, window.height)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        session.close()
    with open(argv[2], "wb") as output:
        output.write(pictures.png_bytes(picture))
    print(f"{argv[2]}: {picture.width}x{picture.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
