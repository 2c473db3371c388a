#!/usr/bin/env python3
"""What scripts/junit-summary makes of the results that this machine's CTest
writes: a small CTest project of its own with a test that passes, one that
fails, one that skips itself with its reason, and one whose fixture fails, run
by the CTest given; then the summary of its JUnit file, of no file, of a run
that ended badly without a failed test, and CI's total over several runs.

    junit_summary_check.py SCRIPTS_DIR CMAKE CTEST

Exit status 0: passed; 1: failed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(summary NONE)
enable_testing()
add_test(NAME good COMMAND sh -c "echo it checked 3 things")
add_test(NAME bad COMMAND sh -c "echo what went wrong; exit 1")
add_test(NAME away COMMAND sh -c "echo 'skipped: away: no such device here'; exit 77")
add_test(NAME setup COMMAND sh -c "exit 1")
add_test(NAME needs_setup COMMAND sh -c "exit 0")
set_tests_properties(good bad away PROPERTIES LABELS first)
set_tests_properties(setup needs_setup PROPERTIES LABELS second)
set_tests_properties(away PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(setup PROPERTIES FIXTURES_SETUP thing)
set_tests_properties(needs_setup PROPERTIES FIXTURES_REQUIRED thing)
"""
PASSING = """cmake_minimum_required(VERSION 3.25)
project(summary NONE)
enable_testing()
add_test(NAME good COMMAND sh -c "exit 0")
"""


def ctest_run(cmake, ctest, folder, project):
    """The JUnit file and the test list of a run of PROJECT by this CTest."""
    source, build = os.path.join(folder, "source"), os.path.join(folder, "build")
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as lists:
        lists.write(project)
    subprocess.run([cmake, "-S", source, "-B", build], check=True, capture_output=True)
    junit, listing = os.path.join(folder, "junit.xml"), os.path.join(folder, "tests.json")
    subprocess.run([ctest, "--test-dir", build, "--output-junit", junit], capture_output=True)
    with open(listing, "w") as out:
        subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True, stdout=out)
    return junit, listing


def summary(scripts, *arguments):
    ran = subprocess.run([os.path.join(scripts, "junit-summary"), *arguments], capture_output=True, text=True)
    return ran.returncode, ran.stdout.splitlines()


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} SCRIPTS_DIR CMAKE CTEST", file=sys.stderr)
        return 2
    scripts, cmake, ctest = os.path.abspath(argv[1]), argv[2], argv[3]
    folder = tempfile.mkdtemp(prefix="sizematch-junit-summary-")
    problems = []

    def expect(what, got, status, lines):
        """Each line must begin a printed line (a label's line ends with its time), in this order, and
        the last printed line must be the closing line."""
        code, printed = got
        found = [next((n for n, line in enumerate(printed) if line.startswith(start)), -1) for start in lines]
        if code != status or printed[-1:] != lines[-1:] or -1 in found or found != sorted(found):
            problems.append(f"{what}: status {code}, printed {printed}; expected status {status} and {lines}")

    try:
        junit, listing = ctest_run(cmake, ctest, os.path.join(folder, "mixed"), PROJECT)
        expect("a run with a failure, a skip and a failed fixture", summary(scripts, "--tests", listing, junit), 1,
               ["first       FAILED  1 of 3 tests passed, 1 skipped ",
                "            skipped away: away: no such device here",
                "            FAILED  bad",
                "                    good: it checked 3 things",
                "second      FAILED  0 of 2 tests passed ",
                "            FAILED  needs_setup",
                "what went wrong",
                "FAILED: 1 passed, 3 failed, 1 skipped"])
        good, good_listing = ctest_run(cmake, ctest, os.path.join(folder, "passing"), PASSING)
        expect("a passing run", summary(scripts, "--tests", good_listing, good), 0,
               ["PASSED: 1 passed, 0 failed, 0 skipped"])
        expect("no results", summary(scripts, os.path.join(folder, "none.xml")), 1,
               ["FAILED: 0 passed, 1 failed, 0 skipped (the run: no test ran)"])
        expect("a run that ended with status 8 and no failed test", summary(scripts, "--status", "8", good), 1,
               ["FAILED: 1 passed, 1 failed, 0 skipped (the run: ended with status 8 without a failed test)"])
        expect("CI's total", summary(scripts, "--total", "here", "0", good, "there", "1", junit, "gone", "1",
                                     os.path.join(folder, "none.xml")), 1,
               ["FAILED: 2 passed, 4 failed, 1 skipped (gone: no test ran)"])
    except (subprocess.CalledProcessError, OSError) as error:
        problems.append(f"the CTest project could not run: {error}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for problem in problems:
        print(f"FAILED: {problem}")
    if problems:
        return 1
    print("passed: the summary of a mixed run, a passing one, none, a bad status and CI's total")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
