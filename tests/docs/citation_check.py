#!/usr/bin/env python3
"""CITATION.cff is a Citation File Format 1.2.0 file of this release.

    citation_check.py CITATION.cff LICENSE VERSION RELEASE_DATE

Parses the file as YAML; checks the keys the format requires and that every
key is one the format knows (a misspelt key is dropped by the tools that read
it); and that the version, its date and the licence are the project's own:
the version and the date of CMakeLists.txt's project(), the licence of
LICENSE.
"""

import datetime
import sys

try:
    import yaml
except ImportError:
    print(f"FAILED: citation: {sys.executable} has no yaml module (Debian: python3-yaml)")
    sys.exit(1)

REQUIRED = {"cff-version", "message", "title", "authors"}
KNOWN = REQUIRED | {"abstract", "commit", "contact", "date-released", "doi", "identifiers", "keywords", "license",
                    "license-url", "preferred-citation", "references", "repository", "repository-artifact",
                    "repository-code", "type", "url", "version"}


def problems(citation, licence, version, release_date):
    found = []
    if not isinstance(citation, dict):
        return [f"the file is not a mapping of keys: {citation!r}"]
    found += [f"the key {key} is missing" for key in sorted(REQUIRED - citation.keys())]
    found += [f"the key {key} is not one of the format's" for key in sorted(citation.keys() - KNOWN)]
    if citation.get("cff-version") != "1.2.0":
        found.append(f"cff-version is {citation.get('cff-version')!r}, not 1.2.0")
    authors = citation.get("authors")
    if not isinstance(authors, list) or not authors or not all(
            isinstance(author, dict) and (author.get("name") or author.get("family-names")) for author in authors):
        found.append(f"authors is not a list of named authors: {authors!r}")
    if citation.get("type", "software") not in ("software", "dataset"):
        found.append(f"type is {citation.get('type')!r}")
    if str(citation.get("version")) != version:
        found.append(f"version is {citation.get('version')!r}, the project's {version}")
    released = citation.get("date-released")
    if not isinstance(released, datetime.date) or released.isoformat() != release_date:
        found.append(f"date-released is {released!r}, the release's {release_date}")
    if citation.get("license") != licence:
        found.append(f"license is {citation.get('license')!r}, LICENSE's {licence}")
    return found


def main(argv):
    if len(argv) != 5:
        print(f"usage: {argv[0]} CITATION.cff LICENSE VERSION RELEASE_DATE", file=sys.stderr)
        return 2
    with open(argv[2], encoding="utf-8") as licence_file:
        first = licence_file.readline().split()
    licence = first[0] if first[1:] == ["License"] else " ".join(first)
    try:
        with open(argv[1], encoding="utf-8") as source:
            citation = yaml.safe_load(source)
    except yaml.YAMLError as error:
        print(f"FAILED: citation: {argv[1]} is not YAML: {error}")
        return 1
    found = problems(citation, licence, argv[3], argv[4])
    if found:
        print("FAILED: citation: " + "; ".join(found))
        return 1
    print(f"passed: citation: {argv[1]} cites version {argv[3]} of {argv[4]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
