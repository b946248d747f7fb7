#!/usr/bin/env python3
"""The summary page as a reader sees it, in a real browser: headless Chromium through WebDriver.

Usage: summary_browser_test.py PROGRAM STORED_RECORDS

Makes two studies and writes each one's --summary page and --table CSV. The first holds the
stored records of every kind, a few fresh runs and two files whose names are HTML; the second 60
records of a study as it is run (a few abandoned, one with an answer outside 0 to 3). Opens each
page in Chromium and checks that the bars are drawn to scale and say the numbers of the overview
and the CSV, that the three scales' shares fill their bars, that the histograms' count axes mark
whole numbers and their bands' limits and shades never fall on a column, that the records at
each score are folded away, that the browser logs no error and fetches nothing beyond the page,
that the names from files show as text and make no element; and, printed to PDF on A4 and
Letter, that the 60 records take at most 6 pages, the overview and the shares stand on the first,
every section is there, and no table, row, picture or caption is split (the print style asks
every one of them to stay whole, and the printed text shows each whole on one page).

Exits 0 when all holds, 1 with the reasons when not, and 77 (skipped) where no browser is
installed, unless CI=true: there a missing browser is a failure.
"""
import base64
import csv
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# The instrument's band table: each scale's highest score of Normal, Mild, Moderate and Severe.
BAND_UPPER = {"Depression": [9, 12, 19, 26], "Stress": [13, 17, 25, 33],
              "Anxiety": [6, 9, 14, 19]}
BANDS = ["Normal", "Mild", "Moderate", "Severe", "Extremely Severe"]
SECTIONS = ["The study at a glance", "Between the scales", "Depression", "Stress", "Anxiety",
            "Records set aside", "Files not counted", "Scoring key"]
SCRIPT_NAME = "<script>alert(1)<\\script>.txt"
IMAGE_NAME = '"><img src=x onerror=alert(2)>.txt'
PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}
MOST_PAGES = 6  # for the study of 60 records
# What the print style must keep whole, and keep with what follows.
KEPT_WHOLE = "table, tr, caption, figure, figcaption, svg"
KEPT_WITH_NEXT = "h2, h3, caption"


def unavailable(why):
    if os.environ.get("CI") == "true":
        print(f"needs {why}, which every CI machine has (CI=true)")
        return 1
    print(f"skipped: needs {why}")
    return 77


def save_run(program, path, name, answers):
    typed = f"{name} Quill 14/12/2026\n" + "\n".join(answers) + "\n\n\n"
    subprocess.run([program, "-o", str(path)], input=typed.encode(), capture_output=True,
                   check=True)


def make_mixed_study(program, stored, study):
    for record in Path(stored).glob("*.txt"):
        shutil.copy(record, study / record.name)
    for index, shift in enumerate([0, 1, 2, 3, 1]):
        save_run(program, study / f"run{index}.txt", f"Nova{index}",
                 [str((i * shift + index) % 4) for i in range(42)])
    # A set-aside record and an unreadable file, each named to break a careless page.
    shutil.copy(study / "input_ended.txt", study / SCRIPT_NAME)
    (study / IMAGE_NAME).write_text("not a result\n")


def make_study_of_sixty(program, study):
    rng = random.Random(60)
    for index in range(60):
        level = rng.uniform(0, 3)
        answers = [str(min(3, max(0, round(level + rng.gauss(0, 0.9))))) for _ in range(42)]
        if index % 15 == 4:
            answers = answers[: rng.randrange(42)]
        elif index == 33:
            answers[7] = "5"
        save_run(program, study / f"p{index + 1:03}.txt", f"Resp{index}", answers)


def study_page(program, scratch, name, make):
    study = Path(scratch) / name
    study.mkdir()
    make(study)
    summary = subprocess.run([program, "--summary", name], cwd=scratch, capture_output=True)
    table = subprocess.run([program, "--table", name], cwd=scratch, capture_output=True)
    page = Path(scratch) / f"{name}.html"
    page.write_bytes(summary.stdout)
    rows = list(csv.DictReader(io.StringIO(table.stdout.decode(), newline="")))
    return page, summary, table, rows


def distinct_complete(rows):
    """The complete rows, each record once: a copy under another name is not counted again. The
    table's own counted and same_record_as columns must say the same."""
    seen, complete = {}, []
    for r in rows:
        key = tuple(v for k, v in r.items()
                    if k not in ("file", "saved", "counted", "same_record_as"))
        if key in seen:
            # Records that stopped for different reasons give the same row: only the record
            # knows why, so a set-aside row that looks like another's may be its own record.
            if r["counted"] != "0" or (r["same_record_as"] != seen[key] and not r["stopped_at"]):
                raise SystemExit(f"{r['file']}: a copy of {seen[key]}, but the table says "
                                 f"counted {r['counted']}, same record as {r['same_record_as']!r}")
            continue
        seen[key] = r["file"]
        counts = not r["stopped_at"] and not r["out_of_range"]
        if r["counted"] != ("1" if counts else "0") or r["same_record_as"]:
            raise SystemExit(f"{r['file']}: the table says counted {r['counted']}, same record as "
                             f"{r['same_record_as']!r}")
        if counts:
            complete.append(r)
    return complete


def main():
    program, stored = str(Path(sys.argv[1]).resolve()), sys.argv[2]
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.print_page_options import PrintOptions
    except ImportError:
        return unavailable("python3-selenium")
    driver_path = shutil.which("chromedriver")
    if driver_path is None or shutil.which("chromium") is None:
        return unavailable("chromium and chromium-driver")
    if shutil.which("pdftotext") is None:
        return unavailable("pdftotext (poppler-utils)")

    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, where {wanted!r} was expected")

    with tempfile.TemporaryDirectory() as scratch:
        mixed, summary, table, rows = study_page(
            program, scratch, "study", lambda s: make_mixed_study(program, stored, s))
        expect("--summary's exit status (one file unreadable)", summary.returncode, 1)
        expect("--summary's diagnostics but for its notes",
               [line for line in summary.stderr.decode().splitlines()
                if "same record as" not in line],
               table.stderr.decode().splitlines())
        sixty, _, _, sixty_rows = study_page(
            program, scratch, "sixty", lambda s: make_study_of_sixty(program, s))
        expect("records in the study of sixty", len(sixty_rows), 60)

        options = Options()
        for argument in ("--headless=new", "--disable-gpu", "--window-size=1200,1600",
                         "--disable-background-networking", "--no-first-run"):
            options.add_argument(argument)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        driver = webdriver.Chrome(options=options, service=Service(driver_path))
        try:
            for page, study_rows in ((mixed, rows), (sixty, sixty_rows)):
                check_page(driver, By, page, distinct_complete(study_rows), expect, failures)
            for paper, (width, height) in PAPERS.items():
                for page, study_rows in ((mixed, rows), (sixty, sixty_rows)):
                    driver.get(page.as_uri())
                    print_options = PrintOptions()
                    print_options.page_width, print_options.page_height = width, height
                    pdf = Path(scratch) / f"{page.stem}-{paper}.pdf"
                    pdf.write_bytes(base64.b64decode(driver.print_page(print_options)))
                    pages = subprocess.run(["pdftotext", "-layout", str(pdf), "-"],
                                           capture_output=True,
                                           check=True).stdout.decode().split("\f")
                    pages = [p for p in pages if p.strip()]
                    print(f"{page.stem} on {paper}: {len(pages)} pages")
                    check_print(f"{page.stem} on {paper}", pages, distinct_complete(study_rows),
                                failures)
                    if page == sixty and len(pages) > MOST_PAGES:
                        failures.append(f"60 records on {paper}: {len(pages)} pages, more than "
                                        f"{MOST_PAGES}")
            check_print_style(driver, sixty, expect)
        finally:
            driver.quit()

    for failure in failures:
        print(failure)
    print("the page in Chromium: " + ("as it should be" if not failures else "FAULTS FOUND"))
    return 1 if failures else 0


def check_page(driver, By, page, complete, expect, failures):
    url = page.as_uri()
    driver.get(url)
    name = page.stem
    expect(f"{name}: the title", driver.title, "VESK-42 study summary")

    # Nothing came from a file name but text.
    for tag in ("script", "img", "iframe", "object", "embed", "link"):
        expect(f"{name}: <{tag}> elements", len(driver.find_elements(By.TAG_NAME, tag)), 0)
    text = driver.find_element(By.TAG_NAME, "body").text
    if name == "study":
        for odd in (SCRIPT_NAME, IMAGE_NAME):
            if f"study/{odd}" not in text:
                failures.append(f"the name {odd!r} does not show as text")
    headings = [h.text for h in driver.find_elements(By.TAG_NAME, "h2")]
    expect(f"{name}: the sections in order", headings, SECTIONS)

    # The overview: a column per scale, in the order of the results.
    overview = driver.find_element(By.CSS_SELECTOR, "table.scales")
    expect(f"{name}: the overview's columns",
           [th.text for th in overview.find_elements(By.CSS_SELECTOR, "thead th")][1:],
           list(BAND_UPPER))
    said = {}
    for tr in overview.find_elements(By.CSS_SELECTOR, "tbody tr"):
        cells = tr.find_elements(By.CSS_SELECTOR, "th, td")
        said[cells[0].text] = [c.text for c in cells[1:]]

    n = len(complete)
    for column, (scale, upper) in enumerate(BAND_UPPER.items()):
        key = scale.lower()
        wanted = {band: sum(1 for r in complete if r[key + "_band"] == band) for band in BANDS}
        # The overview's counts, as the CSV's.
        for band in BANDS:
            expect(f"{name} {scale} {band}: the overview's count",
                   said[band][column].split(" ")[0], str(wanted[band]))
        # The shares: one bar of the whole width a scale, each band its part of it.
        shares = driver.find_elements(By.CSS_SELECTOR, f"svg.shares rect.share[data-scale='{scale}']")
        expect(f"{name} {scale}: shares drawn", [s.get_attribute("data-band") for s in shares], BANDS)
        widths = [s.rect["width"] for s in shares]
        if n and abs(sum(widths) - 220 * sum(wanted.values()) / n) > 0.5:
            failures.append(f"{name} {scale}: the shares fill {sum(widths)} px, not their bar")
        # The band bars: to scale, and saying the counts of the overview.
        section = driver.find_element(By.ID, key)
        bars = section.find_elements(By.CSS_SELECTOR, "svg.bands rect.band")
        expect(f"{name} {scale}: bars", len(bars), len(BANDS))
        per_record = []
        for band, bar in zip(BANDS, bars):
            expect(f"{name} {scale} {band}: the bar's count", bar.get_attribute("data-records"),
                   str(wanted[band]))
            width = bar.rect["width"]
            if wanted[band] == 0:
                if width > 0.5:
                    failures.append(f"{name} {scale} {band}: no record, but a bar {width} long")
            else:
                per_record.append(width / wanted[band])
        if per_record and max(per_record) - min(per_record) > 0.05:
            failures.append(f"{name} {scale}: bars not to one scale, {per_record} px a record")
        check_histogram(section, By, name, scale, upper, key, complete, expect, failures)
        # The records at each score: folded away, and their table hidden until opened.
        details = section.find_element(By.TAG_NAME, "details")
        expect(f"{name} {scale}: the table of scores open", details.get_attribute("open"), None)
        expect(f"{name} {scale}: the table of scores shown",
               details.find_element(By.TAG_NAME, "table").is_displayed(), False)

    # No error, and no request but for the page itself.
    for entry in driver.get_log("browser"):
        if entry["level"] == "SEVERE":
            failures.append(f"{name}: the browser logged: {entry['message']}")
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            requested = message["params"]["request"]["url"]
            if requested != url:
                failures.append(f"{name}: the page fetched {requested}")


def check_histogram(section, By, name, scale, upper, key, complete, expect, failures):
    columns = {int(r.get_attribute("data-score")): r.rect for r in
               section.find_elements(By.CSS_SELECTOR, "svg.histogram rect.score")}
    limits = section.find_elements(By.CSS_SELECTOR, "svg.histogram line.limit")
    firsts = [u + 1 for u in upper]
    expect(f"{name} {scale}: band limits marked",
           [int(line.get_attribute("data-from")) for line in limits], firsts)
    # Each limit and each shade's edge in a gap between columns, never on one.
    edges = [line.rect["x"] for line in limits]
    for area in section.find_elements(By.CSS_SELECTOR, "svg.histogram rect.band-area"):
        edges += [area.rect["x"], area.rect["x"] + area.rect["width"]]
    for edge in edges:
        for score, column in columns.items():
            if column["x"] + 0.5 < edge < column["x"] + column["width"] - 0.5:
                failures.append(f"{name} {scale}: an edge at {edge} on the column of {score}")
    for line, first in zip(limits, firsts):
        column = columns[first]
        if not column["x"] - 2 <= line.rect["x"] <= column["x"]:
            failures.append(f"{name} {scale}: the limit of score {first} is drawn at "
                            f"{line.rect['x']}, its column at {column['x']}")
    # Each band's name written above its own shade, Normal's too, no two names on one another.
    names = [t for t in section.find_elements(By.CSS_SELECTOR, "svg.histogram text")
             if t.text in BANDS]
    expect(f"{name} {scale}: the bands named on the histogram", [t.text for t in names], BANDS)
    areas = section.find_elements(By.CSS_SELECTOR, "svg.histogram rect.band-area")
    for text, area in zip(names, areas):
        if not area.rect["x"] - 1 <= text.rect["x"] < area.rect["x"] + area.rect["width"]:
            failures.append(f"{name} {scale}: {text.text}'s name at {text.rect['x']}, outside "
                            f"its shade from {area.rect['x']}")
    for one, other in zip(names, names[1:]):
        a, b = one.rect, other.rect
        if a["x"] + a["width"] > b["x"] and abs(a["y"] - b["y"]) < a["height"]:
            failures.append(f"{name} {scale}: {one.text}'s name overlaps {other.text}'s")
    # Each band's first score written under the axis.
    labels = [t.text for t in section.find_elements(By.CSS_SELECTOR, "svg.histogram text.score-label")]
    for first in [0] + firsts:
        if str(first) not in labels:
            failures.append(f"{name} {scale}: the first score {first} is not written")
    # The count axis: whole numbers, from 0, each written as it is; columns to its scale.
    ticks = section.find_elements(By.CSS_SELECTOR, "svg.histogram line.tick")
    counts = [t.get_attribute("data-count") for t in ticks]
    if not counts or counts[0] != "0" or not all(c.isdigit() for c in counts):
        failures.append(f"{name} {scale}: the count axis marks {counts}")
        return
    written = [t.text for t in section.find_elements(By.CSS_SELECTOR, "svg.histogram text.count")]
    expect(f"{name} {scale}: the counts written on the axis", written, counts)
    top = int(counts[-1])
    records = {s: sum(1 for r in complete if int(r[key]) == s) for s in columns}
    if max(records.values()) > top:
        failures.append(f"{name} {scale}: the axis ends at {top}, below a column")
    for s, count in records.items():
        if abs(columns[s]["height"] - 120 * count / top) > 1:
            failures.append(f"{name} {scale}: the column of {s} is {columns[s]['height']} high "
                            f"for {count} records on an axis to {top}")


def check_print_style(driver, page, expect):
    """Every table, row, picture and caption asks to stay whole on paper, and every heading to
    stay with what follows: read from the style the browser computes for print."""
    driver.get(page.as_uri())
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    split = driver.execute_script(
        "const whole = [...document.querySelectorAll(arguments[0])]"
        "  .filter(e => getComputedStyle(e).breakInside !== 'avoid')"
        "  .map(e => e.tagName + ' ' + (e.className.baseVal ?? e.className));"
        "const alone = [...document.querySelectorAll(arguments[1])]"
        "  .filter(e => getComputedStyle(e).breakAfter !== 'avoid')"
        "  .map(e => e.tagName + ' ' + e.textContent.slice(0, 30));"
        "return [whole, alone];", KEPT_WHOLE, KEPT_WITH_NEXT)
    expect("elements that may be split across printed pages", split[0], [])
    expect("headings and captions that may be parted from what follows", split[1], [])
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})


def on_one_page(pages, words):
    """Whether some page holds `words` in order, on one line or on lines that follow."""
    pattern = re.compile(r"\s+".join(re.escape(w) for w in words))
    return any(pattern.search(page) for page in pages)


def check_print(name, pages, complete, failures):
    whole = "\n".join(pages)
    for heading in SECTIONS:
        if heading not in whole:
            failures.append(f"{name}: the section {heading!r} is missing from the print")
    n = len(complete)
    # The overview and the shares on the first page, whole.
    first = pages[0]
    for words in ([f"The three scales over the {n} complete records"],
                  ["95 % interval of alpha"], ["Bands of the complete records"],
                  ["Extremely Severe"]):
        if not on_one_page([first], " ".join(words).split()):
            failures.append(f"{name}: {words[0]!r} is not on the first page")
    for scale in BAND_UPPER:
        key = scale.lower()
        # The bar chart whole on one page: each bar's "count (percent)" beside it.
        labels = []
        for band in BANDS:
            wanted = sum(1 for r in complete if r[key + "_band"] == band)
            labels.append(f"{wanted} ({100 * wanted / n:.1f} %)")
        if not any(all(label in page for label in labels) for page in pages):
            failures.append(f"{name}: {scale}'s bar chart is split across pages or missing")
        # The items' table whole on one page: its caption and each item's row.
        caption = f"{scale} items over the {n} complete records"
        holding = [page for page in pages if caption in page]
        if len(holding) != 1:
            failures.append(f"{name}: {scale}'s items table is not on one page")
            continue
        for item in re.findall(r"^\s*Q(\d+)\s", whole[whole.index(caption):], re.M)[:14]:
            if not re.search(rf"^\s*Q{item}\s", holding[0], re.M):
                failures.append(f"{name}: {scale}'s row of Q{item} is not on its table's page")


if __name__ == "__main__":
    sys.exit(main())
