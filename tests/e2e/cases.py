"""How an end-to-end driver tells CMake its cases (tests/e2e/CMakeLists.txt):

    DRIVER --list QT_VERSION

prints one line for each case that this Qt runs: the test's name after "e2e.",
then the driver's arguments after the program, where a program of this folder
is named by its CMake target ($<TARGET_FILE:...>). A case is written in its
driver alone, and runs once it is there.
"""

import sys


def listed_for(argv):
    """The Qt version (major, minor) that argv asks the list of cases for, or None where it asks to run one."""
    if argv[1:2] != ["--list"]:
        return None
    if len(argv) != 3 or not all(part.isdigit() for part in argv[2].split(".")[:2]):
        sys.exit(f"usage: {argv[0]} --list QT_VERSION")
    major, minor = argv[2].split(".")[:2]
    return int(major), int(minor)


def print_cases(cases):
    """Prints the cases, {test name: [argument, ...]}; returns the exit status."""
    for name, arguments in cases.items():
        print(" ".join([name, *arguments]))
    return 0


def target_file(target):
    """The path of a program of this folder, as CMake gives it to the test."""
    return f"$<TARGET_FILE:{target}>"
