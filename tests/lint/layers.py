#!/usr/bin/env python3
"""Checks that the program's folders include one another one way only, from the top down.

Usage: layers.py SOURCE_DIR. Prints each include that goes against the layers and exits 1.
"""
import pathlib
import re
import sys

# Each folder and the folders below it that it may use. main.cpp stands above them all.
LAYERS = {
    "platform": set(),
    "questionnaire": set(),
    "record": {"questionnaire"},
    "diagnostics": {"platform"},
    "interview": {"record", "questionnaire", "diagnostics", "platform"},
    "study": {"record", "questionnaire", "diagnostics", "platform"},
    "command": {"interview", "study", "record", "questionnaire", "diagnostics", "platform"},
    "main.cpp": {"command", "platform"},
}
# Each system's half of the platform, and the save's steps, are the platform's own business.
PRIVATE = ("platform/linux/", "platform/windows/", "platform/save_steps.hpp")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path: str) -> str:
    return path.split("/", 1)[0]


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    wrong = []
    for source in sorted(root.glob("**/*.[ch]pp")):
        name = source.relative_to(root).as_posix()
        layer = "main.cpp" if name == "main.cpp" else folder_of(name)
        if layer not in LAYERS:
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            target = folder_of(included)
            if target == layer and layer != "main.cpp":
                continue
            if target not in LAYERS:
                continue
            if target not in LAYERS[layer]:
                wrong.append(f"{name}: includes {included}, which {layer} may not use")
            elif included.startswith(PRIVATE):
                wrong.append(f"{name}: includes {included}, which is private to the platform")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
