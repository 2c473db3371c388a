#!/usr/bin/env python3
"""The printable record sheet: docs/record-sheet.pdf as committed is one page
drawn from the present docs/record-sheet.txt and docs/record-sheet.csv, the tool
draws one page from them again, and it refuses, writing nothing, a source that
would not fit one page or whose rows do not match the columns.

    record_sheet_check.py RECORD_SHEET_TOOL DOCS_DIR
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = "record-sheet.txt"
CSV = "record-sheet.csv"
PDF = "record-sheet.pdf"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def pages(pdf):
    """The count of page objects in a PDF file's bytes."""
    return len(re.findall(rb"/Type\s*/Page(?![a-zA-Z])", pdf))


def names_sources(pdf, digest):
    """Whether the PDF's creator field names the sources' digest, in the UTF-16 text string the
    tool's writer stores, literal or in hexadecimal."""
    text = f"sources sha256 {digest}".encode("utf-16-be")
    return text in pdf or text.hex().encode() in pdf.lower()


def draw(tool, source_text, csv_text, workdir):
    """Runs the tool on the given source and CSV texts; returns (result, the PDF's bytes or None)."""
    source, csv, pdf = (os.path.join(workdir, name) for name in (SOURCE, CSV, PDF))
    for path, text in ((source, source_text), (csv, csv_text)):
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
    if os.path.exists(pdf):
        os.remove(pdf)
    result = subprocess.run([tool, source, csv, pdf], capture_output=True, text=True)
    if not os.path.exists(pdf):
        return result, None
    with open(pdf, "rb") as file:
        return result, file.read()


def run(tool, docs):
    with open(os.path.join(docs, SOURCE), "rb") as file:
        source = file.read()
    with open(os.path.join(docs, CSV), "rb") as file:
        csv = file.read()
    with open(os.path.join(docs, PDF), "rb") as file:
        committed = file.read()
    check(pages(committed) == 1, f"docs/{PDF} has {pages(committed)} pages, expected 1")
    check(names_sources(committed, hashlib.sha256(source + csv).hexdigest()),
          f"docs/{PDF} was drawn from other sources than docs/{SOURCE} and docs/{CSV}: run scripts/record-sheet")

    workdir = tempfile.mkdtemp(prefix="sizematch-record-sheet-")
    try:
        source_text, csv_text = source.decode("utf-8"), csv.decode("utf-8")
        result, pdf = draw(tool, source_text, csv_text, workdir)
        check(result.returncode == 0 and pdf is not None, f"the tool failed on the sources: {result.stderr}")
        check(pages(pdf) == 1, f"the tool drew {pages(pdf)} pages, expected 1")

        # Each change to the real sources, and what the tool must say instead of drawing.
        first_rows = re.search(r"^rows \d+$", source_text, re.MULTILINE).group(0)
        refusals = [
            ("too many rows for one page", source_text.replace(first_rows, "rows 40"), csv_text,
             "mm too tall for one page"),
            ("a printed row wider than its cell",
             source_text.replace(first_rows, "row x | 0 0 255 | 255 0 0 | 60 | 255 | 30 と 120 | " + "w" * 60),
             csv_text, "does not fit its width"),
            ("a row with too few cells", source_text.replace(first_rows, "row a | b"), csv_text,
             "\"row\" gives 2 cells for 7 columns"),
            # The trial table takes its columns from the CSV: one more column there no longer matches its hints.
            ("a CSV with one more column", source_text, csv_text.replace(",note", ",note,extra"),
             "\"hints\" gives 7 cells for 8 columns"),
            ("an unknown keyword", source_text + "footer x\n", csv_text, "unknown keyword \"footer\""),
        ]
        for what, changed_source, changed_csv, message in refusals:
            check(changed_source != source_text or changed_csv != csv_text, f"{what}: the change did not apply")
            result, pdf = draw(tool, changed_source, changed_csv, workdir)
            check(result.returncode == 1 and message in result.stderr,
                  f"{what}: status {result.returncode}, said {result.stderr.strip()!r}, expected {message!r}")
            check(pdf is None, f"{what}: the tool wrote a PDF all the same")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} RECORD_SHEET_TOOL DOCS_DIR", file=sys.stderr)
        return 2
    try:
        run(argv[1], argv[2])
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed: the record sheet is one page drawn from its sources")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
