#!/usr/bin/env python3
"""The summary page's figures, checked against an independent computation over a generated study.

Usage: summary_statistics_test.py PROGRAM

A study of 300 runs with invented names, some abandoned, some with answers outside 0 to 3, a few
records copied under a second name, a file that is no result and one not named *.txt, is saved
with the program into a scratch folder; its --table CSV is the raw data. Every figure on the
--summary page must equal what Python computes from that data with its statistics module and the
formulas written out here: the counts and how they add up, the bands, mean, standard deviation,
median and quartiles, Cronbach's alpha and Feldt's interval (with an F quantile of its own, by a
different series than the program's), each item's mean, standard deviation, corrected item-total
correlation and alpha if left out, the scales' correlations, and the files by name. Exits 1,
saying what differed, if any figure does not.
"""
import csv
import html.parser
import io
import math
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

# The instrument's scale key, as its item table states it, in the order of the results.
SCALES = {
    "Depression": [3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42],
    "Stress": [1, 6, 8, 11, 12, 14, 18, 22, 27, 29, 32, 33, 35, 39],
    "Anxiety": [2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41],
}
BANDS = ["Normal", "Mild", "Moderate", "Severe", "Extremely Severe"]
NOISE_ITEM = 12  # answered at random, whatever the respondent: it should be marked low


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


def typed_run(rng, index):
    """One run's typed input and what it should leave: abandoned, off the legend, or complete.
    Each respondent has a level of their own on each scale, so that the items hang together."""
    level = {scale: rng.uniform(0, 3) for scale in SCALES}
    answers = []
    for item in range(1, 43):
        if item == NOISE_ITEM:
            answers.append(rng.randrange(4))
            continue
        scale = next(s for s, items in SCALES.items() if item in items)
        answers.append(min(3, max(0, round(level[scale] + rng.gauss(0, 0.8)))))
    answers = [str(a) for a in answers]
    kind = "complete"
    if index % 11 == 5:
        answers = answers[: rng.randrange(0, 42)]  # the input ends: abandoned
        kind = "ended"
    elif index % 13 == 7:
        answers[rng.randrange(42)] = rng.choice(["5", "-1", "12"])
        kind = "off"
    return f"Resp{index} Tester{index} 14/12/2026\n" + "\n".join(answers) + "\n\n\n", kind


def beta_cdf(x, a, b):
    """I_x(a, b) by the hypergeometric series x^a (1-x)^b / (a B(a, b)) 2F1(a+b, 1; a+1; x),
    taken for whichever of x and 1 - x it converges for fastest."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    if x > a / (a + b):
        return 1 - beta_cdf(1 - x, b, a)
    log_front = (a * math.log(x) + b * math.log1p(-x)
                 - (math.lgamma(a) + math.lgamma(b) - math.lgamma(a + b)) - math.log(a))
    term, total, n = 1.0, 1.0, 0
    while term > 1e-17 * total:
        term *= (a + b + n) / (a + 1 + n) * x
        total += term
        n += 1
    return math.exp(log_front) * total


def f_quantile(p, d1, d2):
    """The F distribution's quantile, by bisection on its cumulative distribution."""
    low, high = 0.0, 1.0
    while high - low > 1e-15:
        middle = (low + high) / 2
        if beta_cdf(middle, d1 / 2, d2 / 2) < p:
            low = middle
        else:
            high = middle
    y = (low + high) / 2
    return d2 * y / (d1 * (1 - y))


def alpha_of(columns):
    """Cronbach's alpha of item columns (lists of the same records' answers)."""
    k = len(columns)
    totals = [sum(answers) for answers in zip(*columns)]
    return k / (k - 1) * (1 - sum(statistics.variance(c) for c in columns)
                          / statistics.variance(totals))


def plain(cell):
    """A cell's number as Python writes it: the minus sign as a hyphen, the mark apart."""
    return cell.replace("−", "-").replace(" low", "")


def make_study(program, study, rng):
    kinds = {}
    for index in range(300):
        typed, kind = typed_run(rng, index)
        name = f"p{index:03}.txt"
        kinds[name] = kind
        subprocess.run([program, "-o", str(study / name)], input=typed.encode(),
                       capture_output=True, check=True)
    # Records copied under a name read after theirs: one complete twice, one abandoned once.
    copies = {"p001.txt": ["p001b.txt", "p001c.txt"], "p005.txt": ["p005b.txt"]}
    for original, names in copies.items():
        for name in names:
            shutil.copy(study / original, study / name)
    (study / "notes.txt").write_text("minutes of the meeting\n")
    (study / "plan.doc").write_text("the plan")
    return kinds, copies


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
        kinds, copies = make_study(program, study, rng)
        table = subprocess.run([program, "--table", "study"], cwd=scratch, capture_output=True)
        summary = subprocess.run([program, "--summary", "study"], cwd=scratch,
                                 capture_output=True)
    page = summary.stdout.decode()
    expect("--summary's exit status (notes.txt is no result)", summary.returncode, 1)
    told = summary.stderr.decode().splitlines()
    notes = [line for line in told if "same record as" in line]
    expect("--summary's other diagnostics, as --table's",
           [line for line in told if line not in notes], table.stderr.decode().splitlines())
    expect("the notes of records read twice", notes, [
        "vesk42: study/p001b.txt: same record as study/p001.txt; counted once",
        "vesk42: study/p001c.txt: same record as study/p001.txt; counted once",
        "vesk42: study/p005b.txt: same record as study/p005.txt; counted once",
    ])

    rows = list(csv.DictReader(io.StringIO(table.stdout.decode(), newline="")))
    # The CSV keeps every file; the figures take each record once.
    expect("rows in the table", len(rows), 303)
    copied = {f"study/{name}" for names in copies.values() for name in names}
    records = [r for r in rows if r["file"] not in copied]
    complete = [r for r in records if not r["stopped_at"] and not r["out_of_range"]]
    ended = [r for r in records if r["stopped_at"]]
    off = [r for r in records if r["out_of_range"]]
    if len(ended) < 20 or len(off) < 15:
        failures.append("the generated study lacks the records it should set aside")
    for r in records:
        name = r["file"].split("/")[-1]
        if kinds[name] == "ended" and not r["stopped_at"]:
            failures.append(f"{name} was abandoned, but the table has no stopped_at")

    parser = Tables()
    parser.feed(page)
    tables = parser.tables
    n = len(complete)

    files = {row[0]: row[1] for row in tables["What the files held"]}
    expect("complete records", files["Complete records"], str(n))
    expect("records set aside", files["Records set aside (a record may be both of these)"],
           str(len(records) - n))
    expect("ended early", files["of these, ended early"], str(len(ended)))
    expect("with answers outside 0 to 3", files["of these, with answers outside 0 to 3"],
           str(len(off)))
    expect("read twice", files["Files whose record was counted already"], "3")
    expect("could not be read", files["Files and names that could not be read"], "1")
    expect("left out", files["Files left out"], "1")
    expect("in all", files["In all"], "305")
    expect("earliest saved", files["Earliest saved"], min(r["saved"] for r in records))
    expect("latest saved", files["Latest saved"], max(r["saved"] for r in records))

    overview = tables[f"The three scales over the {n} complete records"]
    expect("the overview's columns", overview[0][1:], list(SCALES))
    cells = {row[0]: dict(zip(SCALES, row[1:])) for row in overview[1:]}
    scores = {scale: [int(r[scale.lower()]) for r in complete] for scale in SCALES}
    for scale, items in SCALES.items():
        key = scale.lower()
        got = {head: plain(cell[scale]) for head, cell in cells.items()}
        values = scores[scale]
        quartiles = statistics.quantiles(values, n=4, method="inclusive")
        expect(f"{scale} N", got["Complete records (N)"], str(n))
        expect(f"{scale} mean", got["Mean"], f"{statistics.mean(values):.2f}")
        expect(f"{scale} SD", got["Standard deviation (n − 1)"], f"{statistics.stdev(values):.2f}")
        expect(f"{scale} median", got["Median"], f"{statistics.median(values):.2f}")
        expect(f"{scale} lower quartile", got["Lower quartile"], f"{quartiles[0]:.2f}")
        expect(f"{scale} upper quartile", got["Upper quartile"], f"{quartiles[2]:.2f}")
        for band in BANDS:
            wanted = sum(1 for r in complete if r[key + "_band"] == band)
            expect(f"{scale} {band}", got[band], f"{wanted} ({100 * wanted / n:.1f} %)")
        columns = {i: [int(r[f"q{i}"]) for r in complete] for i in items}
        alpha = alpha_of(list(columns.values()))
        expect(f"{scale} alpha", got["Cronbach’s alpha"], f"{alpha:.3f}")
        k = len(items)
        d1, d2 = n - 1, (n - 1) * (k - 1)
        low = 1 - (1 - alpha) * f_quantile(0.975, d1, d2)
        high = 1 - (1 - alpha) * f_quantile(0.025, d1, d2)
        expect(f"{scale} Feldt's interval", got["95 % interval of alpha (Feldt)"],
               f"{low:.3f} to {high:.3f}")

        item_rows = {row[0]: row for row in tables[f"{scale} items over the {n} complete records"][1:]}
        expect(f"{scale} items listed", list(item_rows), [f"Q{i}" for i in items])
        for i in items:
            row = item_rows[f"Q{i}"]
            answers = columns[i]
            rest = [t - a for t, a in zip(scores[scale], answers)]
            r_rest = statistics.correlation(answers, rest)
            without = alpha_of([c for j, c in columns.items() if j != i])
            expect(f"{scale} Q{i}", [plain(c) for c in row[2:]],
                   [f"{statistics.mean(answers):.2f}", f"{statistics.stdev(answers):.2f}",
                    f"{r_rest:.2f}", f"{without:.3f}"])
            expect(f"{scale} Q{i} marked low", row[4].endswith(" low"), r_rest < 0.30)
        if scale == "Stress":
            expect("the item answered at random is marked low",
                   item_rows[f"Q{NOISE_ITEM}"][4].endswith(" low"), True)

        histogram = tables[f"{scale} scores: records at each score"]
        for score, count, band in histogram[1:]:
            expect(f"{scale} records at {score}", count,
                   str(sum(1 for s in values if s == int(score))))

    between = {row[0]: plain(row[1]) for row in
               tables[f"Pearson correlations of the scale scores over the {n} complete records"][1:]}
    for first, second in [("Depression", "Stress"), ("Depression", "Anxiety"),
                          ("Stress", "Anxiety")]:
        r = statistics.correlation(scores[first], scores[second])
        expect(f"r of {first} and {second}", between[f"{first} and {second}"], f"{r:.2f}")

    set_aside = tables[f"Ended early ({len(ended)})"]
    expect("files ended early", [row[0] for row in set_aside[1:]], [r["file"] for r in ended])
    expect("where they stopped", [row[1] for row in set_aside[1:]],
           [r["stopped_at"] for r in ended])
    outside = tables[f"With answers outside 0 to 3 ({len(off)})"]
    expect("files with answers outside 0 to 3", [row[0] for row in outside[1:]],
           [r["file"] for r in off])
    expect("their items", [row[1] for row in outside[1:]], [r["out_of_range"] for r in off])
    expect("records read twice", tables["Read twice, counted once (3)"][1:], [
        ["study/p001b.txt", "study/p001.txt"], ["study/p001c.txt", "study/p001.txt"],
        ["study/p005b.txt", "study/p005.txt"]])
    expect("files with no record", tables["Files and names with no record (2)"][1:], [
        ["study/notes.txt", "could not be read",
         "not a result file (line 1: not a first name, a last name and a date separated by "
         "tabs); left out"],
        ["study/plan.doc", "left out", "left out, not named *.txt"]])

    for failure in failures:
        print(failure)
    print(f"{len(rows)} rows, {len(records)} records, {n} complete: "
          f"{'every figure as Python computes it' if not failures else 'FIGURES DIFFER'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
