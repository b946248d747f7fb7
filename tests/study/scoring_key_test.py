#!/usr/bin/env python3
"""The scoring key a researcher cites, the same in every place it is written: the README's
"Scoring" section, the manual's SCORING section and the Windows README's key against the key on
the summary page, which the program writes from its own item bank and band table.

Usage: scoring_key_test.py PROGRAM README MANUAL WINDOWS_README
Exits 1, saying what differs, where any of them does.
"""
import html.parser
import re
import subprocess
import sys
import tempfile

SCALES = ("Depression", "Stress", "Anxiety")


class KeyTables(html.parser.HTMLParser):
    """The rows of the page's two key tables, as cell texts."""

    def __init__(self):
        super().__init__()
        self.rows = {"key": [], "limits": []}
        self._table = None
        self._cell = None

    def handle_starttag(self, tag, attrs):
        classes = dict(attrs).get("class", "")
        if tag == "table":
            self._table = classes if classes in self.rows else None
        elif tag == "tr" and self._table:
            self.rows[self._table].append([])
        elif tag in ("td", "th") and self._table:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self.rows[self._table][-1].append(self._cell.strip())
            self._cell = None
        elif tag == "table":
            self._table = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def page_key(program):
    with tempfile.TemporaryDirectory() as scratch:
        page = subprocess.run([program, "--summary", scratch], capture_output=True).stdout
    tables = KeyTables()
    tables.feed(page.decode())
    items = {row[0]: row[1] for row in tables.rows["key"][1:]}
    limits = {row[0]: row[1:] for row in tables.rows["limits"][1:]}
    return items, limits


def readme_key(text):
    section = text[text.index("\n## Scoring\n"):]
    section = section[: section.index("\n## ", 5)]
    items = dict(re.findall(r"^- (\w+): (.+)$", section, re.M))
    limits = {}
    for row in re.findall(r"^\| (\w+) \| (.+) \|$", section, re.M):
        if row[0] in SCALES:
            limits[row[0]] = [cell.strip() for cell in row[1].split("|")]
    return items, limits


def manual_key(text):
    section = text[text.index(".SH SCORING\n"): text.index(".SH FILES\n")]
    items = dict(re.findall(r"^\.B (\w+)\n(Q.+)$", section, re.M))
    table = section[section.index(".TS\n"): section.index(".TE\n")]
    limits = {}
    for line in table.splitlines():
        cells = line.split("\t")
        if cells[0] in SCALES:
            limits[cells[0]] = [cell.replace("\\(en", " to ") for cell in cells[1:]]
    return items, limits


def windows_key(text):
    section = text[text.index("\nThe scoring key\n"):]
    items, limits = {}, {}
    for scale, rest in re.findall(r"^    (\w+) +(Q.+)$", section, re.M):
        items[scale] = ", ".join(rest.split())
    for scale, rest in re.findall(r"^    (\w+) +(\d+-.+)$", section, re.M):
        limits[scale] = [cell.replace("-", " to ") for cell in rest.split()]
    return items, limits


def main():
    program, readme, manual, windows = sys.argv[1:5]
    wanted = page_key(program)
    failures = []
    if sorted(wanted[0]) != sorted(SCALES) or sorted(wanted[1]) != sorted(SCALES):
        failures.append(f"the page's key is not one of three scales: {wanted}")
    for where, key in (("README.md", readme_key(open(readme, encoding="utf-8").read())),
                       ("the manual", manual_key(open(manual, encoding="utf-8").read())),
                       ("the Windows README.txt",
                        windows_key(open(windows, encoding="utf-8").read()))):
        for part, got, page in zip(("items", "band limits"), key, wanted):
            if got != page:
                failures.append(f"{where}'s {part}: {got}, where the page has {page}")
    for failure in failures:
        print(failure)
    print("the scoring key: " + ("the same everywhere" if not failures else "WRITTEN DIFFERENTLY"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
