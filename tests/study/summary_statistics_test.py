#!/usr/bin/env python3
"""The summary page's figures, checked against Python's own statistics over a generated study.

Usage: summary_statistics_test.py PROGRAM

A study of 300 runs with invented names, some abandoned and some with answers outside 0 to 3, is
saved with the program into a scratch folder; its --table CSV is the raw data. Every figure on
the --summary page (counts, bands, mean, standard deviation, median, quartiles, Cronbach's alpha,
the records set aside) must equal what Python computes from that data, independently of the
program's own arithmetic. Exits 1, saying what differed, if any figure does not.
"""
import csv
import html.parser
import io
import random
import re
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

# The instrument's scale key, as its item table states it.
SCALES = {
    "Depression": [3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42],
    "Anxiety": [2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41],
    "Stress": [1, 6, 8, 11, 12, 14, 18, 22, 27, 29, 32, 33, 35, 39],
}


class Tables(html.parser.HTMLParser):
    """Every table of a page, by its caption (or its first header cell), as rows of cell texts."""

    def __init__(self):
        super().__init__()
        self.tables = {}
        self._rows = None
        self._cell = None
        self._caption = None
        self._in_caption = False

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self._rows, self._caption = [], None
        elif tag == "caption":
            self._in_caption, self._caption = True, ""
        elif tag == "tr" and self._rows is not None:
            self._rows.append([])
        elif tag in ("td", "th") and self._rows is not None:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "caption":
            self._in_caption = False
        elif tag in ("td", "th") and self._cell is not None:
            self._rows[-1].append(self._cell)
            self._cell = None
        elif tag == "table" and self._rows is not None:
            self.tables[self._caption or self._rows[0][0]] = self._rows
            self._rows = None

    def handle_data(self, data):
        if self._in_caption:
            self._caption += data
        elif self._cell is not None:
            self._cell += data


def answers_typed(rng, index):
    """One run's typed input and what it should leave: abandoned, off the legend, or complete."""
    answers = [str(rng.choice([0, 0, 1, 1, 1, 2, 2, 3])) for _ in range(42)]
    kind = "complete"
    if index % 11 == 5:
        answers = answers[: rng.randrange(0, 42)]  # the input ends: abandoned
        kind = "ended"
    elif index % 13 == 7:
        answers[rng.randrange(42)] = rng.choice(["5", "-1", "12"])
        kind = "off"
    return f"Resp{index} Tester{index} 14/12/2026\n" + "\n".join(answers) + "\n\n\n", kind


def main():
    program = str(Path(sys.argv[1]).resolve())
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: the page says {got!r}, Python computes {wanted!r}")

    rng = random.Random(20261214)
    with tempfile.TemporaryDirectory() as scratch:
        study = Path(scratch) / "study"
        study.mkdir()
        kinds = {}
        for index in range(300):
            typed, kind = answers_typed(rng, index)
            name = f"p{index:03}.txt"
            kinds[name] = kind
            subprocess.run([program, "-o", str(study / name)], input=typed.encode(),
                           capture_output=True, check=True)
        table = subprocess.run([program, "--table", "study"], cwd=scratch, capture_output=True,
                               check=True).stdout.decode()
        page = subprocess.run([program, "--summary", "study"], cwd=scratch, capture_output=True,
                              check=True).stdout.decode()

    rows = list(csv.DictReader(io.StringIO(table, newline="")))
    complete = [r for r in rows if not r["stopped_at"] and not r["out_of_range"]]
    ended = [r for r in rows if r["stopped_at"]]
    off = [r for r in rows if r["out_of_range"]]
    if len(ended) < 20 or len(off) < 15:
        failures.append("the generated study lacks the records it should set aside")
    # The generator's own account of each file agrees with the table's.
    for r in rows:
        name = r["file"].split("/")[-1]
        if kinds[name] == "ended" and not r["stopped_at"]:
            failures.append(f"{name} was abandoned, but the table has no stopped_at")

    parser = Tables()
    parser.feed(page)
    tables = parser.tables
    glance = {row[0]: row[1] for row in tables["Records and files"]}
    expect("records read", glance["Records read"], str(len(rows)))
    expect("complete", glance["Complete"], str(len(complete)))
    expect("ended early", glance["Ended early"], str(len(ended)))
    expect("with answers outside 0 to 3", glance["With answers outside 0 to 3"], str(len(off)))
    expect("earliest saved", glance["Earliest saved"], min(r["saved"] for r in rows))
    expect("latest saved", glance["Latest saved"], max(r["saved"] for r in rows))

    n = len(complete)
    for scale, items in SCALES.items():
        key = scale.lower()
        scores = [int(r[key]) for r in complete]
        bands = tables[f"{scale} bands, of the {n} complete records"]
        for band_row in bands[1:]:
            band, count, percent = band_row
            wanted = sum(1 for r in complete if r[key + "_band"] == band)
            expect(f"{scale} {band} records", count, str(wanted))
            expect(f"{scale} {band} percent", percent, f"{100 * wanted / n:.1f} %")
        spread = {row[0]: row[1] for row in tables[f"{scale} scores of the {n} complete records"]}
        quartiles = statistics.quantiles(scores, n=4, method="inclusive")
        expect(f"{scale} mean", spread["Mean"], f"{statistics.mean(scores):.2f}")
        expect(f"{scale} SD", spread["Standard deviation (n − 1)"],
               f"{statistics.stdev(scores):.2f}")
        expect(f"{scale} median", spread["Median"], f"{statistics.median(scores):.2f}")
        expect(f"{scale} lower quartile", spread["Lower quartile"], f"{quartiles[0]:.2f}")
        expect(f"{scale} upper quartile", spread["Upper quartile"], f"{quartiles[2]:.2f}")
        histogram = tables[f"{scale} scores: records at each score"]
        for score_row in histogram[1:]:
            score, count, band = score_row
            expect(f"{scale} records at {score}", count,
                   str(sum(1 for s in scores if s == int(score))))
        item_variance = sum(
            statistics.variance([int(r[f"q{i}"]) for r in complete]) for i in items)
        k = len(items)
        alpha = k / (k - 1) * (1 - item_variance / statistics.variance(scores))
        expect(f"{scale} alpha and N", [row[1] for row in alpha_table(page, scale)],
               [f"{alpha:.3f}", str(n)])

    set_aside = tables[f"Ended early ({len(ended)})"]
    expect("files ended early", [row[0] for row in set_aside[1:]],
           [r["file"] for r in ended])
    expect("where they stopped", [row[1] for row in set_aside[1:]],
           [r["stopped_at"] for r in ended])
    outside = tables[f"With answers outside 0 to 3 ({len(off)})"]
    expect("files with answers outside 0 to 3", [row[0] for row in outside[1:]],
           [r["file"] for r in off])
    expect("their items", [row[1] for row in outside[1:]], [r["out_of_range"] for r in off])

    for failure in failures:
        print(failure)
    print(f"{len(rows)} records, {n} complete: "
          f"{'every figure as Python computes it' if not failures else 'FIGURES DIFFER'}")
    return 1 if failures else 0


def alpha_table(page, scale):
    """The rows of the consistency table in the section of `scale`."""
    start = re.search(f"<section id=[\"']{scale.lower()}[\"']>", page).start()
    section = page[start: page.index("</section>", start)]
    table = section[re.search("<table class=[\"']alpha[\"']>", section).start():]
    parser = Tables()
    parser.feed(table[: table.index("</table>") + len("</table>")])
    return next(iter(parser.tables.values()))

if __name__ == "__main__":
    sys.exit(main())
