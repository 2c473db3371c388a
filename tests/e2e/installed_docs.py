"""The user's documents as installed: the guide's pages, the pictures they show
and the record sheet, checked against the sources in docs/.

Used by the checks of an installation (cmake --install) and of the Debian
package: what they find wrong is returned as a list of sentences.
"""

import html.parser
import os
import re

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
PAGES = ["guide.html", "saving.html", "desktop.html"]
# Installed as they are in docs/: the sheet to print and to type into, and the guide's pictures.
COPIED = ["record-sheet.pdf", "record-sheet.csv", "screenshot.png", "window-guide.png"]


class _Page(html.parser.HTMLParser):
    """A page's anchors (id) and its links (href, src), in order."""

    def __init__(self):
        super().__init__()
        self.ids = set()
        self.links = []
        self.headings = []
        self._heading = None

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if "id" in attributes:
            self.ids.add(attributes["id"])
        for name in ("href", "src"):
            if name in attributes:
                self.links.append(attributes[name])
        if tag == "h2":
            self._heading = ""

    def handle_data(self, data):
        if self._heading is not None:
            self._heading += data

    def handle_endtag(self, tag):
        if tag == "h2" and self._heading is not None:
            self.headings.append(self._heading.strip())
            self._heading = None


def _read_page(path):
    page = _Page()
    with open(path, encoding="utf-8") as source:
        page.feed(source.read())
    return page


def _markdown_headings(name):
    with open(os.path.join(DOCS, name), encoding="utf-8") as source:
        return [line[3:].strip().replace("`", "") for line in source if line.startswith("## ")]


def problems(doc_dir):
    """What is wrong with the documents installed in doc_dir."""
    found = []
    for name in PAGES + COPIED:
        if not os.path.isfile(os.path.join(doc_dir, name)):
            found.append(f"not installed: {os.path.join(doc_dir, name)}")
    if found:
        return found
    for name in COPIED:
        with open(os.path.join(doc_dir, name), "rb") as installed, open(os.path.join(DOCS, name), "rb") as source:
            if installed.read() != source.read():
                found.append(f"{name} differs from docs/{name}")
    pages = {name: _read_page(os.path.join(doc_dir, name)) for name in PAGES}
    for name, page in pages.items():
        # The page carries every section of its source, not an older or a partial copy.
        expected = _markdown_headings(os.path.splitext(name)[0] + ".md")
        if page.headings != expected:
            found.append(f"{name} has the sections {page.headings}, its source {expected}")
        for target in page.links:
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            path, _, fragment = target.partition("#")
            path = path or name
            if not os.path.isfile(os.path.join(doc_dir, path)):
                found.append(f"{name} links {target}, which is not installed")
            elif fragment and (path not in pages or fragment not in pages[path].ids):
                found.append(f"{name} links {target}, whose page has no such anchor")
    return found
