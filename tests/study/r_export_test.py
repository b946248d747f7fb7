#!/usr/bin/env python3
"""The R script of --export=r, run by R itself over generated studies: the data frame it makes
holds every record with its columns typed, names come through whole whatever they hold (and a
name crafted to end R's string stays a name), and psych's alpha and item statistics over the
counted records equal the summary page's.

Usage: r_export_test.py PROGRAM RSCRIPT

Each study is saved with the program (--ask-again, so that a name may hold spaces, quotes,
commas and backslashes): records of random answers whose items hang together, some abandoned,
some with an answer outside 0 to 3, copies under a second name. Exits 1, saying what differed.
"""
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from summary_statistics_test import SCALES, Tables, plain  # noqa: E402

NAMES = ["Zoë", "O'Brien", 'Ann "Nan"', "van Dijk, Jr", "back\\slash", "山田 太郎",
         '"); file.create("broke-out"); x <- ("', "\\\"); q()#"]


def typed_run(rng, index, kind):
    level = {scale: rng.uniform(0, 3) for scale in SCALES}
    answers = []
    for item in range(1, 43):
        scale = next(s for s, items in SCALES.items() if item in items)
        answers.append(str(min(3, max(0, round(level[scale] + rng.gauss(0, 0.9))))))
    if kind == "ended":
        answers = answers[: rng.randrange(1, 42)]
    elif kind == "off":
        answers[rng.randrange(42)] = "7"
    first = NAMES[index % len(NAMES)]
    # Two dates typed that name no date: one with a letter after it, one of no such day.
    date = {2: "14/12/2026x", 3: "31/02/2026"}.get(index, "14/12/2026")
    return "\n".join([first, f"Tester{index}", date] + answers) + "\n\n\n", first


def make_study(program, study, rng, size):
    firsts = {}
    for index in range(size):
        kind = "ended" if index % 9 == 4 else "off" if index % 11 == 6 else "complete"
        typed, first = typed_run(rng, index, kind)
        name = f"p{index:03}.txt"
        firsts[name] = first
        subprocess.run([program, "--ask-again", "-o", str(study / name)], input=typed.encode(),
                       capture_output=True, check=True)
    for original in ("p001.txt", "p004.txt"):
        shutil.copy(study / original, study / ("z" + original))
        firsts["z" + original] = firsts[original]
    return firsts


R_CHECK = r"""
out <- capture.output(source("study.R"))
scales <- list()
for (scale in names(vesk42_scales)) {
  counted <- vesk42[vesk42$counted, vesk42_scales[[scale]]]
  # psych tells of items that go against their scale on the standard output: kept apart.
  invisible(capture.output(a <- suppressWarnings(psych::alpha(counted, check.keys = FALSE))))
  scales[[scale]] <- list(n = nrow(counted), alpha = a$total$raw_alpha,
                          r_drop = unname(a$item.stats$r.drop),
                          alpha_drop = unname(a$alpha.drop$raw_alpha))
}
classes <- sapply(vesk42, function(column) class(column)[1])
writeLines(c(out, "---",
  paste(names(classes), classes, sep = "=", collapse = ";"), "---",
  paste(vesk42$file, vesk42$first_name, sep = "\t"), "---",
  paste(names(scales), sapply(scales, function(s) s$n), sapply(scales, function(s) sprintf("%.6f", s$alpha)),
        sapply(scales, function(s) paste(sprintf("%.6f", s$r_drop), collapse = " ")),
        sapply(scales, function(s) paste(sprintf("%.6f", s$alpha_drop), collapse = " ")), sep = "|"),
  "---", attr(vesk42$q1, "label"), levels(vesk42$stress_band),
  paste(sum(is.na(vesk42$q42)), sum(is.na(vesk42$date_typed)), sep = " ")))
"""


def main():
    program, rscript = str(Path(sys.argv[1]).resolve()), sys.argv[2]
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, where {wanted!r} was expected")

    def near(what, got, wanted, places):
        if abs(float(got) - float(plain(wanted))) > 0.5 * 10 ** -places + 1e-9:
            failures.append(f"{what}: R gives {got}, the page {wanted}")

    rng = random.Random(42)
    with tempfile.TemporaryDirectory() as scratch:
        for size in (12, 60):
            work = Path(scratch) / f"n{size}"
            study = work / "study"
            study.mkdir(parents=True)
            firsts = make_study(program, study, rng, size)
            script = subprocess.run([program, "--export=r", "study"], cwd=work,
                                    capture_output=True, check=False)
            expect(f"n{size}: the export's status", script.returncode, 0)
            (work / "study.R").write_bytes(script.stdout)
            page = subprocess.run([program, "--summary", "study"], cwd=work, capture_output=True)
            tables = Tables()
            tables.feed(page.stdout.decode())
            tables = tables.tables
            ran = subprocess.run([rscript, "-e", R_CHECK], cwd=work, capture_output=True)
            if ran.returncode != 0:
                failures.append(f"n{size}: R failed: {ran.stderr.decode()[-800:]}")
                continue
            said, classes, names, figures, rest = ran.stdout.decode().split("---\n")
            expect(f"n{size}: nothing ran but the script", (work / "broke-out").exists(), False)
            n = int(figures.splitlines()[0].split("|")[1])
            expect(f"n{size}: what the script says", said.strip(),
                   f"vesk42: {len(firsts)} records, {n} counted")
            types = dict(pair.split("=") for pair in classes.strip().split(";"))
            for column, wanted in [("file", "character"), ("date", "character"),
                                   ("date_typed", "Date"), ("q1", "integer"),
                                   ("depression", "integer"), ("depression_band", "ordered"),
                                   ("saved", "POSIXct"), ("counted", "logical"),
                                   ("same_record_as", "character")]:
                expect(f"n{size}: {column}'s type", types.get(column), wanted)
            expect(f"n{size}: the columns in order", list(types)[:5],
                   ["file", "first_name", "last_name", "date", "date_typed"])
            read = dict(line.split("\t", 1) for line in names.splitlines())
            expect(f"n{size}: every name as typed", read,
                   {f"study/{file}": first for file, first in firsts.items()})
            label, *levels, missing = rest.strip().splitlines()
            expect(f"n{size}: q1's label", label, "I found myself getting upset by quite trival things")
            expect(f"n{size}: the bands' levels", levels,
                   ["Normal", "Mild", "Moderate", "Severe", "Extremely Severe"])
            expect(f"n{size}: the dates typed that name no date", missing.split()[1], "2")
            overview = tables[f"The three scales over the {n} complete records"]
            cells = {row[0]: dict(zip(SCALES, row[1:])) for row in overview[1:]}
            for row in figures.splitlines():
                scale, scale_n, alpha, r_drop, alpha_drop = row.split("|")
                expect(f"n{size} {scale}: N", scale_n, cells["Complete records (N)"][scale])
                near(f"n{size} {scale}: alpha", alpha, cells["Cronbach’s alpha"][scale], 3)
                items = tables[f"{scale} items over the {n} complete records"][1:]
                for item, r, without in zip(items, r_drop.split(), alpha_drop.split()):
                    near(f"n{size} {scale} {item[0]}: r.drop", r, item[4], 2)
                    near(f"n{size} {scale} {item[0]}: alpha if left out", without, item[5], 3)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
