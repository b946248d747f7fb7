#!/usr/bin/env python3
"""The syntax file of --export=spss, run by PSPP over generated studies: the data set it makes
holds every record with its variables typed, labelled and missing where nothing was answered,
names come through whole whatever they hold (a name that would end the data stays a name), and
PSPP's RELIABILITY over the counted records gives the summary page's N, alpha and item figures.

Usage: spss_export_test.py PROGRAM PSPP

The studies are those of the R export's test (r_export_test.py), with names of their own for
the syntax's data: END DATA as a name, a name of 300 bytes and one longer than any string of SPSS,
and a file named "END DATA." given by its name alone, whose line would begin as the data's end. Exits 1,
saying what differed.
"""
import csv
import io
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import r_export_test  # noqa: E402
from summary_statistics_test import SCALES, Tables, plain  # noqa: E402

LONGEST = 32767
SPSS_NAMES = ["END DATA.", "Ł" * 150, "é" * (LONGEST // 2 + 10)]

# Run before the export's own syntax, every figure with six decimals; and after it, the dictionary
# and the data as PSPP holds them.
AFTER = """
FILTER OFF.
DISPLAY DICTIONARY.
SAVE TRANSLATE /OUTFILE='data.csv' /TYPE=CSV /FIELDNAMES /REPLACE /CELLS=VALUES.
"""
BEFORE = "SET FORMAT=F12.6.\n"


def pspp_tables(text):
    """The tables of PSPP's CSV output, each a list of rows, in order, with their titles."""
    tables, title, rows = [], None, []
    for line in text.splitlines() + [""]:
        if line.startswith("Table: "):
            title, rows = line[len("Table: "):], []
        elif not line and title is not None:
            tables.append((title, list(csv.reader(io.StringIO("\n".join(rows))))))
            title = None
        elif title is not None:
            rows.append(line)
    return tables


BREAKING = "Cr\rEND DATA.\rFILE HANDLE broke /NAME=broke."


def kept(name):
    """A name as a string of SPSS keeps it: whole, shown as the diagnostics show it where it holds
    a control character, or cut before the character that crosses the limit."""
    if "\r" in name:
        return "$'" + name.replace("\r", "\\r") + "'"
    return name.encode()[:LONGEST].decode(errors="ignore")


def main():
    program, pspp = str(Path(sys.argv[1]).resolve()), sys.argv[2]
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, where {wanted!r} was expected"[:600])

    def near(what, got, wanted, places):
        if abs(float(got) - float(plain(wanted))) > 0.5 * 10 ** -places + 1e-6:
            failures.append(f"{what}: PSPP gives {got}, the page {wanted}")

    r_export_test.NAMES = r_export_test.NAMES + SPSS_NAMES
    rng = random.Random(7)
    with tempfile.TemporaryDirectory() as scratch:
        for size in (14, 60):
            work = Path(scratch) / f"n{size}"
            study = work / "study"
            study.mkdir(parents=True)
            firsts = r_export_test.make_study(program, study, rng, size)
            # A name no one types but a file may hold: line ends that would end the data, then
            # a command.
            saved = (study / "p000.txt").read_bytes()
            (study / "p900.txt").write_bytes(saved.replace(firsts["p000.txt"].encode(),
                                                           BREAKING.encode()))
            firsts["p900.txt"] = BREAKING
            shutil.copy(study / "p002.txt", work / "END DATA.")
            given = ["END DATA.", "study"]
            syntax = subprocess.run([program, "--export=spss", *given], cwd=work,
                                    capture_output=True, check=False)
            expect(f"n{size}: the export's status", syntax.returncode, 0)
            told = syntax.stderr.decode()
            cut = [f for f, first in firsts.items() if len(first.encode()) > LONGEST]
            expect(f"n{size}: the names cut, told", told.count("cut to them in the syntax"),
                   len(cut))
            text = syntax.stdout.decode()
            first_line, rest = text.split("\n", 1)
            (work / "study.sps").write_text(first_line + "\n" + BEFORE + rest + AFTER)
            page = subprocess.run([program, "--summary", *given], cwd=work, capture_output=True)
            tables = Tables()
            tables.feed(page.stdout.decode())
            tables = tables.tables
            ran = subprocess.run([pspp, "-O", "format=csv", "-o", "out.csv", "study.sps"],
                                 cwd=work, capture_output=True)
            output = (work / "out.csv").read_text() if (work / "out.csv").exists() else ""
            said = [line for line in (ran.stdout + ran.stderr).decode().splitlines()
                    + output.splitlines() if "error:" in line or "warning:" in line]
            if ran.returncode != 0 or said:
                failures.append(f"n{size}: PSPP's status {ran.returncode}, and it said {said[:5]}")
                continue
            results = pspp_tables(output)
            with open(work / "data.csv", newline="", encoding="utf-8") as data:
                rows = list(csv.DictReader(data))
            expect(f"n{size}: the cases", len(rows), len(firsts) + 1)
            names = {row["file"]: row["first_name"] for row in rows}
            wanted = {f"study/{file}": first for file, first in firsts.items()}
            wanted["END DATA."] = firsts["p002.txt"]
            for file, first in wanted.items():
                expect(f"n{size}: {file}'s first name", names.get(file), kept(first))
            counted = [row for row in rows if row["counted"] == "1"]
            copies = {row["file"]: row["same_record_as"] for row in rows if row["same_record_as"]}
            expect(f"n{size}: the copies", copies,
                   {"study/p002.txt": "END DATA.", "study/zp001.txt": "study/p001.txt",
                    "study/zp004.txt": "study/p004.txt"})
            ended = [row for row in rows if row["stopped_at"]]
            expect(f"n{size}: an early-ended record's scores and last item missing",
                   {(row["depression"].strip(), row["q42"].strip()) for row in ended}, {("", "")})
            dates = {row["file"]: row["date_typed"].strip() for row in rows}
            expect(f"n{size}: the dates typed that name no date",
                   sorted(file for file, date in dates.items() if not date),
                   ["END DATA.", "study/p002.txt", "study/p003.txt"])
            expect(f"n{size}: a date typed, as PSPP writes it", dates["study/p000.txt"],
                   "12/14/2026")
            dictionary = next(rows for title, rows in results if title == "Variables")
            described = {row[0]: dict(zip(dictionary[0], row)) for row in dictionary[1:] if row}
            expect(f"n{size}: q1's label", described["q1"]["Label"],
                   "I found myself getting upset by quite trival things")
            expect(f"n{size}: the formats",
                   [described[name]["Print Format"] for name in
                    ("date_typed", "q1", "depression_band", "saved", "counted")],
                   ["SDATE10", "F1.0", "F1.0", "DATETIME20.0", "F1.0"])
            expect(f"n{size}: the first name's width, the longest name's",
                   described["first_name"]["Print Format"],
                   f"A{max(len(kept(first).encode()) for first in firsts.values())}")
            value_labels = next(rows for title, rows in results if title == "Value Labels")
            labels = [row for row in value_labels if row and "Extremely Severe" in row]
            expect(f"n{size}: the bands labelled", len(labels), 3)
            items_labelled = [row for row in value_labels if "Did not apply to me at all" in row]
            expect(f"n{size}: every item's ratings labelled", len(items_labelled), 42)
            overview = tables[f"The three scales over the {len(counted)} complete records"]
            cells = {row[0]: dict(zip(SCALES, row[1:])) for row in overview[1:]}
            reliability = [rows for title, rows in results if title == "Reliability Statistics"]
            processed = [rows for title, rows in results if title == "Case Processing Summary"]
            item_totals = [rows for title, rows in results if title == "Item-Total Statistics"]
            for scale, stats, cases, items in zip(SCALES, reliability, processed, item_totals):
                expect(f"n{size} {scale}: N", cases[1][1], cells["Complete records (N)"][scale])
                near(f"n{size} {scale}: alpha", stats[1][0], cells["Cronbach’s alpha"][scale], 3)
                page_items = tables[f"{scale} items over the {len(counted)} complete records"][1:]
                for got, item in zip(items[1:], page_items):
                    near(f"n{size} {scale} {item[0]}: r.drop", got[3], item[4], 2)
                    near(f"n{size} {scale} {item[0]}: alpha if left out", got[4], item[5], 3)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
