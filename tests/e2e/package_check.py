#!/usr/bin/env python3
"""Checks the Debian package as a lab machine would get it, then removes it.

    package_check.py PACKAGE_DIR VERSION

Takes the package of VERSION that CPack wrote into PACKAGE_DIR
(sizematch_VERSION_ARCH.deb, the one such file there). Reads the package's
fields and files, runs lintian on it where lintian is installed, installs it
with apt-get, checks what landed (menu entry, AppStream metadata, manual page,
the user's guide and the record sheet, each naming where the others are),
starts the installed /usr/bin/sizematch under Xvfb and checks its first
pictures, and purges the package again. Installing needs
root: an ordinary user gets the checks of the package's fields and files, and
the rest is skipped (exit status 77, "skipped: ..."). A lock keeps two runs on
one machine, or in one release root, from installing and removing at once.
"""

import configparser
import fcntl
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

import installed_docs
import scenarios
from xsession import Failure, XSession

PROGRAM = "/usr/bin/sizematch"
METAINFO = "/usr/share/metainfo/io.github.sizematch.sizematch.metainfo.xml"
DOC_DIR = "/usr/share/doc/sizematch"
DOC_BASE = "/usr/share/doc-base/sizematch"
FILES = [
    "./usr/bin/sizematch",
    "./usr/share/applications/sizematch.desktop",
    *[f"./usr/share/icons/hicolor/{side}x{side}/apps/sizematch.png" for side in (32, 64, 128, 256)],
    "." + METAINFO,
    "./usr/share/man/man1/sizematch.1.gz",
    "./usr/share/doc/sizematch/copyright",
    "./usr/share/doc/sizematch/changelog.gz",
    *[f".{DOC_DIR}/{name}" for name in installed_docs.PAGES + installed_docs.COPIED],
    "." + DOC_BASE,
]
# Libraries the program must link. Each library it links must come with a
# dependency on the package that holds that library on this machine, under
# whatever name the release gives it (libqt6core6 on Debian 12,
# libqt6core6t64 on Debian 13), at a version no newer than the one built with,
# or at none where every symbol the program uses is as old as the library
# (libxcb1's symbols file gives such symbols the version 0).
LINKED = ["libQt6Widgets.so.6", "libQt6Gui.so.6", "libQt6Core.so.6", "libstdc++.so.6", "libc.so.6"]
# What shlibdeps cannot see: the window font, the Wayland platform plugin and
# Qt's Japanese translation, all loaded at run time.
RUN_TIME_DEPENDS = ["fonts-horai-umefont", "qt6-wayland", "qt6-translations-l10n"]
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS"]
# In /var/tmp, which runs in a release root share (each has a /run and /tmp of its own).
LOCK = "/var/tmp/sizematch-package-check.lock"


class Checks:
    def __init__(self):
        self.count = 0

    def check(self, condition, message):
        if not condition:
            raise Failure(message)
        self.count += 1


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def installed_version():
    result = run("dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", "sizematch")
    status, _, version = result.stdout.partition(" ")
    return version if result.returncode == 0 and status == "installed" else None


def parse_depends(field):
    """The Depends field as {package: version bound, or "" where none}."""
    depends = {}
    for item in field.split(","):
        name, _, bound = item.strip().partition(" ")
        depends[name] = bound.strip().strip("()")
    return depends


def linked_libraries(deb):
    """The libraries that the packaged program names as needed (DT_NEEDED)."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        dynamic = run("readelf", "--dynamic", "--wide", folder + PROGRAM)
    if dynamic.returncode != 0:
        raise Failure(f"readelf: {dynamic.stderr}")
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic.stdout)


def library_package(library):
    """The installed package that holds the library, and its version."""
    found = run("dpkg-query", "-S", f"*/{library}")
    owners = {line.split(":", 1)[0] for line in found.stdout.splitlines()
              if line.rsplit("/", 1)[-1] == library and "-linux-gnu/" in line}
    if len(owners) != 1:
        raise Failure(f"no single installed package holds {library}: {found.stdout}{found.stderr}")
    owner = owners.pop()
    version = run("dpkg-query", "-W", "-f=${Version}", owner).stdout
    return owner, version


def newer_or_same(version, bound):
    return subprocess.run(["dpkg", "--compare-versions", version, "ge", bound]).returncode == 0


def check_archive(checks, deb):
    fields = run("dpkg-deb", "-f", deb, "Package", "Architecture", "Depends")
    checks.check(fields.returncode == 0, f"dpkg-deb -f: {fields.stderr}")
    values = dict(line.split(": ", 1) for line in fields.stdout.splitlines() if ": " in line)
    checks.check(values.get("Package") == "sizematch", f"Package: {values.get('Package')}")
    checks.check(values.get("Architecture") == "amd64", f"Architecture: {values.get('Architecture')}")
    depends = parse_depends(values.get("Depends", ""))
    for name in RUN_TIME_DEPENDS:
        checks.check(name in depends, f"Depends lacks {name}: {values.get('Depends')}")
    needed = linked_libraries(deb)
    for library in LINKED:
        checks.check(library in needed, f"the program does not link {library}: {needed}")
    for library in needed:
        owner, version = library_package(library)
        checks.check(owner in depends, f"Depends lacks {owner}, which holds {library}: {values.get('Depends')}")
        bound = depends[owner]
        checks.check(bound == "" or (bound.startswith(">= ") and newer_or_same(version, bound[3:])),
                     f"Depends asks {owner} ({bound}), but the build had {version}")
    contents = run("dpkg-deb", "-c", deb).stdout.split()
    for path in FILES:
        checks.check(path in contents, f"the package lacks {path}")


def check_lintian(checks, deb):
    if shutil.which("lintian") is None:
        print("lintian is not installed: not run")
        return
    result = run("lintian", "--fail-on", "error", deb)
    print(f"lintian: {result.stdout.strip() or 'no tags'}")
    checks.check(result.returncode == 0, f"lintian reports errors:\n{result.stdout}{result.stderr}")


def appstream_overrides():
    """What the validator is told to let pass: nothing, but from AppStream 1.0
    (Debian 13) on, three hints that the metadata cannot satisfy on both
    releases: it names its developer with <developer_name>, the only form
    that AppStream 0.16 (Debian 12) knows and that 1.0 still reads but calls
    deprecated, and the program has no homepage yet."""
    version = run("appstreamcli", "--version").stdout.rsplit(" ", 1)[-1].strip()
    if tuple(int(part) for part in version.split(".")[:2]) < (1, 0):
        return []
    hints = ["developer-name-tag-deprecated", "developer-info-missing", "url-homepage-missing"]
    return ["--override=" + ",".join(f"{hint}=pedantic" for hint in hints)]


def check_installed(checks):
    checks.check(os.access(PROGRAM, os.X_OK), f"{PROGRAM} is not an installed program")
    entry = run("desktop-file-validate", "/usr/share/applications/sizematch.desktop")
    checks.check(entry.returncode == 0, f"desktop-file-validate: {entry.stdout}{entry.stderr}")
    appstream = run("appstreamcli", "validate", "--no-net", "--strict", *appstream_overrides(), METAINFO)
    checks.check(appstream.returncode == 0, f"appstreamcli validate: {appstream.stdout}{appstream.stderr}")
    # man finds the page by name, and groff renders it without a warning.
    where = run("man", "-w", "sizematch")
    checks.check(where.stdout.strip() == "/usr/share/man/man1/sizematch.1.gz", f"man -w sizematch: {where.stdout}")
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    page = run("man", "--warnings", "-E", "UTF-8", "-l", "/usr/share/man/man1/sizematch.1.gz", env=env)
    checks.check(page.returncode == 0 and not page.stderr, f"man --warnings: {page.stderr}")
    checks.check("Background colour (背景の色) R G B" in page.stdout,
                 f"in a UTF-8 locale the page lacks a caption beside its meaning:\n{page.stdout}")
    # In the C locale (a minimal system's) the page reads in English, without the captions and without a warning.
    env = dict(os.environ, LC_ALL="C", MANWIDTH="80")
    page = run("man", "-l", "/usr/share/man/man1/sizematch.1.gz", env=env)
    checks.check(page.returncode == 0 and not page.stderr, f"man in the C locale: {page.stderr}")
    checks.check("Background colour R G B" in page.stdout and page.stdout.isascii(),
                 f"in the C locale the page is not plain English:\n{page.stdout}")
    with gzip.open("/usr/share/man/man1/sizematch.1.gz", "rt", encoding="utf-8") as source:
        headings = [line[4:].strip().strip('"') for line in source if line.startswith(".SH ")]
    for section in MAN_SECTIONS:
        checks.check(section in headings, f"the manual page has no section {section}: {headings}")
    # The page and the menu entry lead to the guide and the sheet where the package put them.
    for name in ("guide.html", "record-sheet.pdf", "record-sheet.csv"):
        checks.check(f"{DOC_DIR}/{name}" in page.stdout, f"the manual page does not name {DOC_DIR}/{name}:\n{page.stdout}")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read("/usr/share/applications/sizematch.desktop", encoding="utf-8")
    for key in ("Comment", "Comment[ja]"):
        comment = entry["Desktop Entry"].get(key, "")
        checks.check(comment.endswith(DOC_DIR), f"the menu entry's {key} does not name {DOC_DIR}: {comment}")


def check_documents(checks):
    wrong = installed_docs.problems(DOC_DIR)
    checks.check(not wrong, "the installed guide: " + "; ".join(wrong))
    with open(DOC_BASE, encoding="utf-8") as entry:
        index = re.search(r"^Index: (.*)$", entry.read(), re.M)
    checks.check(index is not None and index.group(1) == f"{DOC_DIR}/guide.html",
                 f"{DOC_BASE} does not index {DOC_DIR}/guide.html")


def check_window(checks):
    session = XSession(PROGRAM)
    try:
        scenarios.start(session)  # waits for the window and both first pictures, pixel for pixel
        checks.check(session.program.poll() is None, "the installed program ended")
    finally:
        session.close()


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} PACKAGE_DIR VERSION", file=sys.stderr)
        return 2
    written = glob.glob(os.path.join(os.path.abspath(argv[1]), f"sizematch_{glob.escape(argv[2])}_*.deb"))
    if len(written) != 1:
        print(f"FAILED: {argv[1]} holds {len(written)} packages of version {argv[2]}, not one: {written}")
        return 1
    deb = written[0]
    checks = Checks()
    if os.geteuid() != 0:
        try:
            check_archive(checks, deb)
            check_lintian(checks, deb)
        except Failure as failure:
            print(f"FAILED after {checks.count} checks: {failure}")
            return 1
        print(f"skipped: {checks.count} checks of {os.path.basename(deb)} passed; the rest: installing, starting "
              "and removing it needs root (run scripts/test as root for them)")
        return 77
    with open(LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            check_archive(checks, deb)
            check_lintian(checks, deb)
            version = installed_version()
            if version is not None:
                raise Failure(f"sizematch {version} is already installed on this machine; this check installs "
                              "and removes the package: remove it first (apt-get purge sizematch)")
            install = run("apt-get", "install", "-y", "--no-install-recommends", deb,
                          env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            checks.check(install.returncode == 0, f"apt-get install failed:\n{install.stdout}{install.stderr}")
            try:
                checks.check(installed_version() is not None, "apt-get install left sizematch uninstalled")
                check_installed(checks)
                check_documents(checks)
                check_window(checks)
            finally:
                purge = run("apt-get", "purge", "-y", "sizematch",
                            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            checks.check(purge.returncode == 0, f"apt-get purge failed:\n{purge.stdout}{purge.stderr}")
            checks.check(installed_version() is None and not os.path.exists(PROGRAM),
                         "the package is still installed after apt-get purge")
        except Failure as failure:
            print(f"FAILED after {checks.count} checks: {failure}")
            return 1
    print(f"passed: {checks.count} checks of {os.path.basename(deb)}, installed and removed again")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
