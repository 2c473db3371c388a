#!/usr/bin/env python3
"""The source archive of scripts/dist as a lab gets it from a colleague.

    dist_check.py SOURCE_DIR VERSION

Writes the archive of SOURCE_DIR's commit into a fresh folder and checks it:
named sizematch-VERSION.tar.gz, every file of the commit under
sizematch-VERSION/ with its bytes and its executable bit, nothing else.
Unpacked, the copy configures for scripts/run without calling git, and
scripts/test there says in one line that it needs a clone, writing nothing.
"""

import os
import signal
import subprocess
import sys
import tarfile
import tempfile

from xsession import SKIPPED, Failure


def check(condition, message):
    if not condition:
        raise Failure(message)


def git(source, *arguments):
    """git's output in the clone, read with the clone owner's rights as the scripts read it (scripts/clone-owner.bash)."""
    return subprocess.run(["bash", "-c", 'source scripts/clone-owner.bash && as_clone_owner git "$@"', "git", *arguments],
                          cwd=source, check=True, capture_output=True).stdout


def committed_files(source):
    """Each file of the commit: its path, its bytes and whether it is executable."""
    files = {}
    for line in git(source, "ls-tree", "-r", "-z", "HEAD").split(b"\0"):
        if not line:
            continue
        meta, path = line.split(b"\t", 1)
        mode, kind, object_id = meta.split(b" ")
        if kind != b"blob":
            continue
        files[path.decode()] = (git(source, "cat-file", "blob", object_id.decode()), mode == b"100755")
    return files


def check_archive(source, version, folder):
    written = subprocess.run([os.path.join(source, "scripts", "dist"), folder], capture_output=True, text=True)
    check(written.returncode == 0, f"scripts/dist failed: {written.stderr}")
    archive = os.path.join(folder, f"sizematch-{version}.tar.gz")
    check(written.stdout.strip() == archive, f"scripts/dist named {written.stdout.strip()!r}, expected {archive}")
    prefix = f"sizematch-{version}/"
    expected = committed_files(source)
    with tarfile.open(archive) as tar:
        members = {member.name: member for member in tar.getmembers() if member.isfile()}
        check(all(name.startswith(prefix) for name in members), f"a file outside {prefix}: {sorted(members)[:5]}")
        names = {name[len(prefix):] for name in members}
        check(names == set(expected),
              f"the archive's files differ from the commit's: missing {sorted(set(expected) - names)[:10]}, "
              f"extra {sorted(names - set(expected))[:10]}")
        for name, (content, executable) in expected.items():
            member = members[prefix + name]
            check(tar.extractfile(member).read() == content, f"{name} differs in the archive")
            check(bool(member.mode & 0o100) == executable,
                  f"{name} is {'not ' if executable else ''}executable in the archive")
        tar.extractall(folder)
    return os.path.join(folder, prefix)


def check_copy(copy):
    check(not os.path.exists(os.path.join(copy, ".git")), "the unpacked copy has a .git")
    # It must refuse at once; one that starts its suites instead is stopped with all it started.
    refusing = subprocess.Popen([os.path.join(copy, "scripts", "test")], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True, start_new_session=True)
    try:
        output, _ = refusing.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        os.killpg(refusing.pid, signal.SIGKILL)
        refusing.communicate()
        raise Failure("scripts/test in the copy did not refuse: it was still running after 30 s")
    lines = output.splitlines()
    check(refusing.returncode != 0 and len(lines) == 1 and "needs a git clone" in lines[0],
          f"scripts/test in the copy ended with {refusing.returncode}, saying: {lines}")
    check(not os.path.exists(os.path.join(copy, "build")), "scripts/test in the copy wrote build/ before refusing")
    # What scripts/run configures first, with a git on the path that only notes that it was called:
    # the copy needs nothing of a clone.
    shims = os.path.join(os.path.dirname(copy.rstrip("/")), "shims")
    called = os.path.join(shims, "git-called")
    os.makedirs(shims)
    with open(os.path.join(shims, "git"), "w") as shim:
        shim.write(f'#!/bin/sh\necho "$@" >>"{called}"\nexit 1\n')
    os.chmod(os.path.join(shims, "git"), 0o755)
    configured = subprocess.run(["cmake", "--preset", "program"], cwd=copy, capture_output=True, text=True,
                                env=dict(os.environ, PATH=shims + ":" + os.environ["PATH"], CMAKE_GENERATOR="Ninja"),
                                timeout=120)
    check(configured.returncode == 0, f"the copy does not configure:\n{configured.stdout}{configured.stderr}")
    check(not os.path.exists(called), f"configuring the copy called git: {open(called).read() if os.path.exists(called) else ''}")


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} SOURCE_DIR VERSION", file=sys.stderr)
        return 2
    source, version = os.path.abspath(argv[1]), argv[2]
    if not os.path.exists(os.path.join(source, ".git")):
        print(f"skipped: dist: {source} is not a git clone, which scripts/dist needs")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="sizematch-dist-") as folder:
        try:
            check_copy(check_archive(source, version, folder))
        except Failure as failure:
            print(f"FAILED: dist: {failure}")
            return 1
    print("passed: dist: the archive holds the commit, and the unpacked copy configures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
