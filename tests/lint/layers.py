#!/usr/bin/env python3
"""Checks that the program's folders include one another one way only, from the top down, that
the platform keeps its inside to itself, and that its two halves mirror each other by name.

Usage: layers.py SOURCE_DIR. Prints each include that goes against the layers, and each mention
of _WIN32 outside the platform, and exits 1.
"""
import pathlib
import re
import sys

# Each folder and the folders below it that it may use. main.cpp stands above them all.
LAYERS = {
    "text": set(),
    "platform": {"text"},
    "questionnaire": set(),
    "record": {"questionnaire", "text"},
    "diagnostics": {"platform", "text"},
    "interview": {"record", "questionnaire", "diagnostics", "platform", "text"},
    # The study's arithmetic knows nothing of records, the study or its page.
    "study/numerics": {"questionnaire", "text"},
    "study": {"study/numerics", "record", "questionnaire", "diagnostics", "platform", "text"},
    "study/page": {"study", "study/numerics", "record", "questionnaire", "diagnostics", "text"},
    "command": {"interview", "study/page", "study", "study/numerics", "record", "questionnaire",
                "diagnostics", "platform", "text"},
    "main.cpp": {"command", "platform"},
}
# Folders that are rooms of their own within a folder above.
ROOMS = ("study/numerics", "study/page")
# The platform's face is the headers at its root; internal/ is what its halves share, and each
# system's half is its own.
HALVES = ("platform/linux/", "platform/windows/")
INSIDE = ("platform/internal/",) + HALVES

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
WINDOWS_CHECK = re.compile(r"\b_WIN32\b")


def folder_of(path: str) -> str:
    room = next((room for room in ROOMS if path.startswith(room + "/")), None)
    return room if room else path.split("/", 1)[0]


def wrong_includes(name: str, layer: str, text: str) -> list:
    wrong = []
    for included in INCLUDE.findall(text):
        target = folder_of(included)
        if target not in LAYERS or (target == layer and layer != "platform"):
            continue
        if target == layer:
            # Within the platform: a half never includes the other half, and what the halves
            # share never includes either.
            own_half = next((half for half in HALVES if name.startswith(half)), None)
            for half in HALVES:
                if included.startswith(half) and half != own_half:
                    wrong.append(f"{name}: includes {included}, which is another half's")
            continue
        if target not in LAYERS[layer]:
            wrong.append(f"{name}: includes {included}, which {layer} may not use")
        elif included.startswith(INSIDE):
            wrong.append(f"{name}: includes {included}, which is inside the platform")
    return wrong


FACE_INCLUDE_INSIDE = "includes {}, which is inside the platform: a public header shows none of it"
ONE_SYSTEM_ONLY = re.compile(r"^// (Linux|Windows) only: ", re.MULTILINE)


def wrong_face(root: pathlib.Path) -> list:
    """The platform's face (the headers at its root) includes nothing of its inside."""
    wrong = []
    for header in sorted((root / "platform").glob("*.hpp")):
        name = header.relative_to(root).as_posix()
        for included in INCLUDE.findall(header.read_text(encoding="utf-8")):
            if included.startswith(INSIDE):
                wrong.append(f"{name}: " + FACE_INCLUDE_INSIDE.format(included))
    return wrong


def unmirrored(root: pathlib.Path) -> list:
    """Each file of one half has its namesake in the other, so that a step's two halves are found
    by name; but for a helper of that half alone (a header of the same name beside it), or a file
    whose face header says in one line that one system only needs it."""
    wrong = []
    for half, other in (HALVES, tuple(reversed(HALVES))):
        for source in sorted((root / half).glob("*.cpp")):
            stem = source.stem
            if (root / other / source.name).exists() or (root / half / f"{stem}.hpp").exists():
                continue
            face = root / "platform" / f"{stem}.hpp"
            if face.exists() and ONE_SYSTEM_ONLY.search(face.read_text(encoding="utf-8")):
                continue
            wrong.append(f"{half}{source.name}: has no namesake in {other}, nor a line in "
                         f"platform/{stem}.hpp saying which system only needs it")
    return wrong


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    wrong = wrong_face(root) + unmirrored(root)
    for source in sorted(root.glob("**/*.[ch]pp")):
        name = source.relative_to(root).as_posix()
        layer = "main.cpp" if name == "main.cpp" else folder_of(name)
        if layer not in LAYERS:
            continue
        text = source.read_text(encoding="utf-8")
        wrong += wrong_includes(name, layer, text)
        if layer != "platform" and WINDOWS_CHECK.search(text):
            wrong.append(f"{name}: asks _WIN32, which only the platform may; ask the platform")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
