#!/usr/bin/env python3
"""The summary page as a reader sees it, in a real browser: headless Chromium through WebDriver.

Usage: summary_browser_test.py PROGRAM STORED_RECORDS

Makes a study (the stored records of every kind, a few fresh runs, and two files whose names are
HTML), writes its --summary page and --table CSV, and opens the page in Chromium. Checks that the
bars are drawn to scale and say the numbers of the tables and the CSV, that the histograms mark
each band's first score where it is, that the browser logs no error and fetches nothing beyond
the page, that the names from files show as text and make no element, and that the page printed
to PDF (A4 and Letter) has every section, with no bar chart or table row cut by a page break.

Exits 0 when all holds, 1 with the reasons when not, and 77 (skipped) where no browser is
installed, unless CI=true: there a missing browser is a failure.
"""
import base64
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# The instrument's band table: each scale's highest score of Normal, Mild, Moderate and Severe.
BAND_UPPER = {"Depression": [9, 12, 19, 26], "Anxiety": [6, 9, 14, 19],
              "Stress": [13, 17, 25, 33]}
BANDS = ["Normal", "Mild", "Moderate", "Severe", "Extremely Severe"]
SECTIONS = ["The study at a glance", "Depression", "Stress", "Anxiety", "Records set aside"]
SCRIPT_NAME = "<script>alert(1)<\\script>.txt"
IMAGE_NAME = '"><img src=x onerror=alert(2)>.txt'


def unavailable(why):
    if os.environ.get("CI") == "true":
        print(f"needs {why}, which every CI machine has (CI=true)")
        return 1
    print(f"skipped: needs {why}")
    return 77


def make_study(program, stored, study):
    for record in Path(stored).glob("*.txt"):
        shutil.copy(record, study / record.name)
    for index, shift in enumerate([0, 1, 2, 3, 1]):
        typed = f"Nova{index} Quill 14/12/2026\n" + "\n".join(
            str((i * shift + index) % 4) for i in range(42)) + "\n\n\n"
        subprocess.run([program, "-o", str(study / f"run{index}.txt")], input=typed.encode(),
                       capture_output=True, check=True)
    # A set-aside record and an unreadable file, each named to break a careless page.
    shutil.copy(study / "input_ended.txt", study / SCRIPT_NAME)
    (study / IMAGE_NAME).write_text("not a result\n")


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
        study = Path(scratch) / "study"
        study.mkdir()
        make_study(program, stored, study)
        summary = subprocess.run([program, "--summary", "study"], cwd=scratch,
                                 capture_output=True)
        table = subprocess.run([program, "--table", "study"], cwd=scratch, capture_output=True)
        page = Path(scratch) / "study.html"
        page.write_bytes(summary.stdout)
        expect("--summary's exit status (one file unreadable)", summary.returncode, 1)
        expect("--summary's diagnostics", summary.stderr, table.stderr)
        rows = list(csv.DictReader(io.StringIO(table.stdout.decode(), newline="")))
        complete = [r for r in rows if not r["stopped_at"] and not r["out_of_range"]]

        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--window-size=1200,1600"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        driver = webdriver.Chrome(options=options, service=Service(driver_path))
        try:
            url = page.as_uri()
            driver.get(url)
            expect("the title", driver.title, "VESK-42 study summary")

            # Nothing came from a file name but text.
            for tag in ("script", "img", "iframe", "object", "embed", "link"):
                expect(f"<{tag}> elements", len(driver.find_elements(By.TAG_NAME, tag)), 0)
            text = driver.find_element(By.TAG_NAME, "body").text
            for name in (SCRIPT_NAME, IMAGE_NAME):
                if f"study/{name}" not in text:
                    failures.append(f"the name {name!r} does not show as text")

            # Each scale: bars to scale, the same numbers as its table and the CSV.
            for scale, upper in BAND_UPPER.items():
                key = scale.lower()
                section = driver.find_element(By.ID, key)
                bars = section.find_elements(By.CSS_SELECTOR, "svg.bands rect.band")
                cells = section.find_elements(By.CSS_SELECTOR, "table.bands tbody tr")
                expect(f"{scale}: bars", len(bars), len(BANDS))
                per_record = []
                for band, bar, cell in zip(BANDS, bars, cells):
                    wanted = sum(1 for r in complete if r[key + "_band"] == band)
                    drawn = bar.get_attribute("data-records")
                    expect(f"{scale} {band}: the bar's count", drawn, str(wanted))
                    said = cell.find_elements(By.TAG_NAME, "td")[0].text
                    expect(f"{scale} {band}: the table's count", said, str(wanted))
                    width = bar.rect["width"]
                    if wanted == 0:
                        if width > 0.5:
                            failures.append(f"{scale} {band}: no record, but a bar {width} long")
                    else:
                        per_record.append(width / wanted)
                if per_record and max(per_record) - min(per_record) > 0.05:
                    failures.append(f"{scale}: bars not to one scale, {per_record} px a record")
                # The histogram: each band's first score is where its limit is drawn.
                columns = {int(r.get_attribute("data-score")): r for r in
                           section.find_elements(By.CSS_SELECTOR, "svg.histogram rect.score")}
                limits = section.find_elements(By.CSS_SELECTOR, "svg.histogram line.limit")
                expect(f"{scale}: band limits marked",
                       [int(line.get_attribute("data-from")) for line in limits],
                       [u + 1 for u in upper])
                for line, first in zip(limits, [u + 1 for u in upper]):
                    column = columns[first].rect
                    if abs(line.rect["x"] - (column["x"] - 1)) > 1.5:
                        failures.append(f"{scale}: the limit of score {first} is drawn at "
                                        f"{line.rect['x']}, its column at {column['x']}")
                heights = {s: c.rect["height"] for s, c in columns.items()}
                counts = {s: sum(1 for r in complete if int(r[key]) == s) for s in columns}
                tallest = max(counts.values())
                for s, count in counts.items():
                    if tallest and abs(heights[s] - 160 * count / tallest) > 1:
                        failures.append(f"{scale}: the column of {s} is {heights[s]} high for "
                                        f"{count} records")

            # No error, and no request but for the page itself.
            for entry in driver.get_log("browser"):
                if entry["level"] == "SEVERE":
                    failures.append(f"the browser logged: {entry['message']}")
            for entry in driver.get_log("performance"):
                message = json.loads(entry["message"])["message"]
                if message["method"] == "Network.requestWillBeSent":
                    requested = message["params"]["request"]["url"]
                    if requested != url:
                        failures.append(f"the page fetched {requested}")

            # Printed on A4 and on Letter: every section there, nothing cut by a page break.
            for paper, (width, height) in {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}.items():
                print_options = PrintOptions()
                print_options.page_width, print_options.page_height = width, height
                pdf = Path(scratch) / f"study-{paper}.pdf"
                pdf.write_bytes(base64.b64decode(driver.print_page(print_options)))
                pages = subprocess.run(["pdftotext", "-layout", str(pdf), "-"],
                                       capture_output=True, check=True).stdout.decode().split("\f")
                check_print(paper, pages, complete, failures)
        finally:
            driver.quit()

    for failure in failures:
        print(failure)
    print("the page in Chromium: " + ("as it should be" if not failures else "FAULTS FOUND"))
    return 1 if failures else 0


def on_one_page(pages, words):
    """Whether some page holds `words` in order, on one line or on lines that follow."""
    pattern = re.compile(r"\s+".join(re.escape(w) for w in words))
    return any(pattern.search(page) for page in pages)


def check_print(paper, pages, complete, failures):
    whole = "\n".join(pages)
    for heading in SECTIONS:
        if heading not in whole:
            failures.append(f"{paper}: the section {heading!r} is missing from the print")
    for scale in BAND_UPPER:
        key = scale.lower()
        # A band table's rows, each whole on one page.
        for band in BANDS:
            wanted = sum(1 for r in complete if r[key + "_band"] == band)
            if not on_one_page(pages, [band, str(wanted)]):
                failures.append(f"{paper}: {scale}'s row {band} is cut or missing")
        # The bar chart whole on one page: each bar's "count (percent)" beside it.
        n = len(complete)
        labels = []
        for band in BANDS:
            wanted = sum(1 for r in complete if r[key + "_band"] == band)
            labels.append(f"{wanted} ({100 * wanted / n:.1f} %)")
        if not any(all(label in page for label in labels) for page in pages):
            failures.append(f"{paper}: {scale}'s bar chart is split across pages or missing")

if __name__ == "__main__":
    sys.exit(main())
