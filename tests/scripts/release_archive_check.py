#!/usr/bin/env python3
"""What scripts/test-on-release decides from a release's archive: whether the
release is in development, whether its Release file is past its Valid-Until
date, and which failures are the archive's state that day (reported, no
failure) rather than a failure: a root that debootstrap cannot make, or
apt-get's own failure while scripts/ensure-packages installs, on a release in
development only. scripts/ensure-packages is run for real, with stand-ins for
apt-get, apt-cache, dpkg-query and id on the PATH, so that the status it ends
with where apt-get fails, and where it fails itself, is the one the decision reads.

    release_archive_check.py SCRIPTS_DIR

Exit status 0: passed; 1: failed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NOW = 1798761600  # 2027-01-01 00:00:00 UTC: the checks' "now", not the machine's clock
ARMOUR = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA512\n\n"
SIGNATURE = "-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCgAdFiEE\n-----END PGP SIGNATURE-----\n"


def release_file(suite, valid_until=None, armour=True):
    """A Release file's text as Debian's archive writes it, the file list after the fields."""
    fields = ["Origin: Debian", "Label: Debian", f"Suite: {suite}", "Codename: example",
              "Date: Fri, 30 Oct 2026 08:08:01 UTC"]
    if valid_until:
        fields.append(f"Valid-Until: {valid_until}")
    fields += ["Architectures: all amd64", "Components: main", "MD5Sum:",
               " 0123456789abcdef0123456789abcdef 1234 main/binary-amd64/Packages"]
    text = "\n".join(fields) + "\n"
    return ARMOUR + text + SIGNATURE if armour else text


# (what, text, in development, the date printed where it has passed by NOW)
RELEASES = [
    ("testing, past its date", release_file("testing", "Fri, 06 Nov 2026 08:08:01 UTC"), True,
     "Fri, 06 Nov 2026 08:08:01 UTC"),
    ("testing, within its date", release_file("testing", "Sat, 02 Jan 2027 08:00:00 UTC"), True, None),
    ("testing, its date the very second", release_file("testing", "Fri, 01 Jan 2027 00:00:00 UTC"), True,
     "Fri, 01 Jan 2027 00:00:00 UTC"),
    ("unstable, a Release file without signature", release_file("unstable", "Thu, 31 Dec 2026 23:59:59 UTC",
                                                                 armour=False), True,
     "Thu, 31 Dec 2026 23:59:59 UTC"),
    ("experimental, past its date", release_file("experimental", "Mon, 01 Jun 2026 00:00:00 UTC"), True,
     "Mon, 01 Jun 2026 00:00:00 UTC"),
    ("stable, which carries no date", release_file("stable"), False, None),
    ("oldstable", release_file("oldstable"), False, None),
    ("no Release file could be read", "", False, None),
]

# (what, step, status, in development, the archive's state)
VERDICTS = [
    ("testing: debootstrap failed", "root", 1, 1, True),
    ("stable: debootstrap failed", "root", 1, 0, False),
    ("testing: apt-get failed", "packages", 100, 1, True),
    ("stable: apt-get failed", "packages", 100, 0, False),
    ("testing: ensure-packages failed itself", "packages", 1, 1, False),
    ("testing: ensure-packages was misused", "packages", 2, 1, False),
    ("testing: installed", "packages", 0, 1, False),
    ("testing: root made", "root", 0, 1, False),
    ("testing: another step failed", "build", 1, 1, False),
]


class Failure(Exception):
    pass


def bash(scripts, code, *arguments, env=None):
    """Runs code in bash with scripts/release-archive.bash sourced: (status, stdout)."""
    result = subprocess.run(["bash", "-c", f'source "{scripts}/release-archive.bash"; {code}', "check",
                             *arguments], capture_output=True, text=True, env=env, timeout=30)
    if result.stderr:
        raise Failure(f"{code}: wrote to stderr: {result.stderr}")
    return result.returncode, result.stdout.strip()


def check_releases(scripts, workdir):
    problems = []
    for what, text, development, expired in RELEASES:
        path = os.path.join(workdir, "InRelease")
        with open(path, "w") as file:
            file.write(text)
        status, _ = bash(scripts, 'release_in_development "$1"', path)
        if (status == 0) != development:
            problems.append(f"{what}: in development {status == 0}, expected {development}")
        status, printed = bash(scripts, 'release_expired "$1" "$2"', path, str(NOW))
        seen = printed if status == 0 else None
        if seen != expired or (status != 0 and printed):
            problems.append(f"{what}: past its Valid-Until {seen!r} (status {status}, printed {printed!r}), "
                            f"expected {expired!r}")
    return problems


def check_verdicts(scripts):
    problems = []
    for what, step, status, development, archive in VERDICTS:
        found, _ = bash(scripts, 'archive_state_failed "$1" "$2" "$3"', step, str(status), str(development))
        if (found == 0) != archive:
            problems.append(f"{what}: the archive's state {found == 0}, expected {archive}")
    return problems


STAND_INS = {
    "id": '[ "$1" = -u ] && echo 0 || exec /usr/bin/id "$@"',
    "dpkg-query": "exit 1",  # nothing installed
    "apt-cache": "exit 100",  # no alternative known
    "apt-get": """echo "apt-get $*" >>"$APT_LOG"
case " $* " in
  *" update "*) [ "$APT_UPDATE" = fail ] && { echo "E: The repository does not have a Release file."; exit 100; } ;;
  *" install "*) [ "$APT_INSTALL" = fail ] && { echo "E: Unable to locate package example-tool"; exit 100; } ;;
esac
exit 0""",
}

# (what, lists asked for, apt-get update, apt-get install, ensure-packages' status, the archive's state in testing)
INSTALLS = [
    ("apt-get installs", "demo", "ok", "ok", 0, False),
    ("apt-get update fails", "demo", "fail", "ok", 100, True),
    ("apt-get install fails", "demo", "ok", "fail", 100, True),
    ("a list that does not exist", "missing", "ok", "ok", 2, False),
]


def check_installs(scripts, workdir):
    """scripts/ensure-packages, copied beside a list of its own, with the stand-ins first on the PATH."""
    copy = os.path.join(workdir, "scripts")
    stand_ins = os.path.join(workdir, "bin")
    os.makedirs(copy)
    os.makedirs(stand_ins)
    shutil.copy(os.path.join(scripts, "ensure-packages"), copy)
    shutil.copy(os.path.join(scripts, "release-archive.bash"), copy)
    with open(os.path.join(copy, "packages-demo.txt"), "w") as file:
        file.write("# a list for the check\nexample-tool\nexample-old|example-new\n")
    for name, body in STAND_INS.items():
        path = os.path.join(stand_ins, name)
        with open(path, "w") as file:
            file.write("#!/bin/bash\n" + body + "\n")
        os.chmod(path, 0o755)
    problems = []
    for what, lists, update, install, expected, archive in INSTALLS:
        log = os.path.join(workdir, "apt.log")
        open(log, "w").close()
        env = dict(os.environ, PATH=f"{stand_ins}:{os.environ.get('PATH', '/usr/bin:/bin')}", APT_LOG=log,
                   APT_UPDATE=update, APT_INSTALL=install)
        result = subprocess.run(["bash", os.path.join(copy, "ensure-packages"), lists], capture_output=True,
                                text=True, env=env, timeout=30)
        with open(log) as file:
            calls = file.read()
        if lists == "demo" and update == "ok" and "example-tool" not in calls:
            problems.append(f"{what}: apt-get was not asked for the list's packages: {calls!r}")
        if result.returncode != expected:
            problems.append(f"{what}: ensure-packages ended with {result.returncode}, expected {expected}:\n"
                            f"{result.stdout}{result.stderr}")
            continue
        found, _ = bash(copy, 'archive_state_failed packages "$1" 1', str(result.returncode))
        if (found == 0) != archive:
            problems.append(f"{what}: the archive's state {found == 0} in testing, expected {archive}")
    return problems


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} SCRIPTS_DIR", file=sys.stderr)
        return 2
    scripts = os.path.abspath(argv[1])
    workdir = tempfile.mkdtemp(prefix="sizematch-release-archive-")
    try:
        problems = check_releases(scripts, workdir) + check_verdicts(scripts) + check_installs(scripts, workdir)
    except Failure as failure:
        problems = [str(failure)]
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    for problem in problems:
        print(f"FAILED: {problem}")
    if problems:
        return 1
    print(f"passed: {len(RELEASES)} Release files, {len(VERDICTS)} failed steps, {len(INSTALLS)} installations")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
