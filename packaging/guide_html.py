#!/usr/bin/env python3
"""Writes the user's documents as HTML pages for the installed documentation.

    guide_html.py OUTPUT_DIR FILE...

The FILEs are what is installed together, from one folder: each NAME.md
becomes OUTPUT_DIR/NAME.html, converted by cmark-gfm the way the repository's
own pages are read (GitHub's tables and links); the others (the pictures, the
record sheet) are installed beside the pages as they are. A link to one of
the FILEs leads to its page or to the file; a link to anything else (a
developer's page of the source) keeps its text without the link, since that
file is not installed. Headings get GitHub's
anchors, so that "page.md#a-heading" leads to the same place on both.
"""

import html
import os
import re
import shutil
import subprocess
import sys

STYLE = """body { max-width: 50em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
table { border-collapse: collapse; } th, td { border: 1px solid #999; padding: 0.2em 0.5em; vertical-align: top; }
code, pre { background: #f2f2f2; } pre { padding: 0.5em; overflow-x: auto; }
blockquote { margin-left: 0; padding-left: 1em; border-left: 0.3em solid #ccc; }
img { max-width: 100%; }"""


def anchor(text, taken):
    """GitHub's anchor of a heading: lower case, letters, digits, "-" and "_"
    kept, spaces made "-", a repeated one numbered."""
    slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
    name, number = slug, 0
    while name in taken:
        number += 1
        name = f"{slug}-{number}"
    taken.add(name)
    return name


def link(target, source, pages, local_files):
    """Where a link of the documents leads in the installed pages, or None
    where its file is not installed. A link to no file at all is an error."""
    if re.match(r"^[a-z][a-z0-9+.-]*:|^#", target):
        return target
    path, hash_mark, fragment = target.partition("#")
    if path in pages:
        return os.path.splitext(path)[0] + ".html" + hash_mark + fragment
    if path in local_files:
        return target
    if not os.path.exists(os.path.join(os.path.dirname(source), path)):
        raise SystemExit(f"guide_html.py: {source} links {target}, which does not exist")
    return None


def convert(cmark, source, pages, local_files):
    with open(source, encoding="utf-8") as markdown:
        first = markdown.readline()
    title = first[2:].strip() if first.startswith("# ") else os.path.basename(source)
    body = subprocess.run([cmark, "--to", "html", "--validate-utf8", "-e", "table", "-e", "autolink", source],
                          check=True, capture_output=True, text=True, encoding="utf-8").stdout
    taken = set()

    def heading(match):
        text = html.unescape(re.sub(r"<[^>]+>", "", match.group(2)))
        return f'<h{match.group(1)} id="{anchor(text, taken)}">{match.group(2)}</h{match.group(1)}>'

    body = re.sub(r"<h([1-6])>(.*?)</h\1>", heading, body)

    def anchor_link(match):
        target = link(html.unescape(match.group(1)), source, pages, local_files)
        if target is None:
            return match.group(2)
        return f'<a href="{html.escape(target)}">{match.group(2)}</a>'

    body = re.sub(r'<a href="([^"]*)">(.*?)</a>', anchor_link, body, flags=re.S)
    return (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{html.escape(title)}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}</body>\n</html>\n")


def main(argv):
    if len(argv) < 3:
        print(f"usage: {argv[0]} OUTPUT_DIR FILE...", file=sys.stderr)
        return 2
    output, files = argv[1], argv[2:]
    # Looked up when the pages are made, not when the build is configured: a
    # tree that scripts/run configured before the package's tools were
    # installed makes the package all the same.
    cmark = shutil.which("cmark-gfm")
    if cmark is None:
        print("guide_html.py: cmark-gfm is not installed (scripts/ensure-packages package installs it)",
              file=sys.stderr)
        return 1
    if len({os.path.dirname(os.path.abspath(name)) for name in files}) != 1:
        print("guide_html.py: the files must share one folder", file=sys.stderr)
        return 2
    sources = [name for name in files if name.endswith(".md")]
    pages = {os.path.basename(source) for source in sources}
    local_files = {os.path.basename(name) for name in files} - pages
    os.makedirs(output, exist_ok=True)
    for source in sources:
        page = os.path.join(output, os.path.splitext(os.path.basename(source))[0] + ".html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(convert(cmark, source, pages, local_files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
