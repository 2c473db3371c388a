#!/usr/bin/env python3
"""Installs the build into a fresh prefix and checks it as a desktop would use it.

    install_check.py CMAKE BUILD_DIR

The program, menu entry, icon, manual page, AppStream metadata, the user's
guide and the record sheet must be installed; the menu entry must pass
desktop-file-validate and name the installed program and icon, and it and the
manual page the folder the guide went to in this prefix; the installed program must start and show its
window; the 32-pixel icon file must hold exactly the icon that the running
window gives the window manager, and the larger ones that picture with each
pixel a square block (no smoothing, so a menu at 200 % shows the same picture).
"""

import configparser
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

import installed_docs
import pictures
from xsession import Failure, XSession, wait_for

CAPTION = "特殊実験　色の対比と大きさ（調整法）"
ICON = 32
ENLARGED_ICONS = (64, 128, 256)


def check(condition, message):
    if not condition:
        raise Failure(message)


def window_icon(session, window):
    """The 32 x 32 picture of the window's _NET_WM_ICON property."""
    text = session.tool("xprop", "-id", window.id, "-notype", "-f", "_NET_WM_ICON", "32c",
                        "_NET_WM_ICON").decode("ascii")
    values = [int(v) for v in re.findall(r"\d+", text.partition("=")[2])]
    check(len(values) >= 2, f"the window publishes no icon: {text.strip()}")
    width, height = values[0], values[1]
    check((width, height) == (32, 32), f"the window's icon is {width}x{height}, expected 32x32")
    argb = values[2:2 + width * height]
    planes = [bytearray((v >> shift) & 0xFF for v in argb) for shift in (16, 8, 0)]
    return pictures.Picture(width, height, planes)


def enlarged(picture, factor):
    """The picture with each pixel a factor x factor block."""
    result = pictures.Picture(picture.width * factor, picture.height * factor)
    for y in range(picture.height):
        for x in range(picture.width):
            result.fill(x * factor, y * factor, (x + 1) * factor, (y + 1) * factor, picture.pixel(x, y))
    return result


def icon_path(prefix, side):
    return os.path.join(prefix, "share", "icons", "hicolor", f"{side}x{side}", "apps", "sizematch.png")


def read_icon(path):
    with open(path, "rb") as icon_file:
        return pictures.read_png(icon_file.read())


def run(cmake, build):
    prefix = tempfile.mkdtemp(prefix="sizematch-install-")
    try:
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        program = os.path.join(prefix, "bin", "sizematch")
        entry = os.path.join(prefix, "share", "applications", "sizematch.desktop")
        icon = icon_path(prefix, ICON)
        manual = os.path.join(prefix, "share", "man", "man1", "sizematch.1.gz")
        metainfo = os.path.join(prefix, "share", "metainfo", "io.github.sizematch.sizematch.metainfo.xml")
        icons = [icon_path(prefix, side) for side in ENLARGED_ICONS]
        for path in (program, entry, icon, *icons, manual, metainfo):
            check(os.path.isfile(path), f"not installed: {os.path.relpath(path, prefix)}")
        check(os.access(program, os.X_OK), "the installed program is not executable")

        validation = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        check(validation.returncode == 0, f"desktop-file-validate: {validation.stdout}{validation.stderr}")
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(entry, encoding="utf-8")
        fields = desktop["Desktop Entry"]
        check(fields.get("Exec") == os.path.basename(program), f"Exec={fields.get('Exec')}")
        check(fields.get("Icon") == os.path.splitext(os.path.basename(icon))[0], f"Icon={fields.get('Icon')}")
        check(fields.get("Name") and fields.get("Name[ja]"), "Name or Name[ja] missing")
        doc_dir = os.path.join(prefix, "share", "doc", "sizematch")
        wrong = installed_docs.problems(doc_dir)
        check(not wrong, "the installed guide: " + "; ".join(wrong))
        check(fields.get("Comment", "").endswith(doc_dir), f"the menu entry does not name {doc_dir}: {fields.get('Comment')}")
        with gzip.open(manual, "rt", encoding="utf-8") as page:
            check(f".I {doc_dir}/guide.html" in page.read(), f"the manual page does not name {doc_dir}/guide.html")

        installed = read_icon(icon)
        for side, path in zip(ENLARGED_ICONS, icons):
            difference = read_icon(path).difference(enlarged(installed, side // ICON))
            check(difference is None, f"the {side}-pixel icon is not the 32-pixel one enlarged: {difference}")
        session = XSession(program)
        try:
            session.start_program()
            window = wait_for("the installed program's window", lambda: session.window_titled(CAPTION), 10.0)
            difference = installed.difference(window_icon(session, window))
            check(difference is None, f"the icon file is not the window's icon: {difference}")
        finally:
            session.close()
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} CMAKE BUILD_DIR", file=sys.stderr)
        return 2
    try:
        run(argv[1], argv[2])
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed: the installed program, its menu entry, icon, manual page, metainfo and guide")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
