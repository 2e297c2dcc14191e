"""lint.py format | lint.py tidy BUILD PATH...: checks the layout of every source, or lints the sources of paths."""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parents[1]
SOURCE_FOLDERS = "board browser core graphics platform reference tests tools ui update".split()


def check_format():
    sources = [path for folder in SOURCE_FOLDERS for pattern in ("*.cpp", "*.h") for path in (TOP / folder).rglob(pattern)]
    return subprocess.call(["clang-format-19", "--dry-run", "--Werror", *sources])


def tidy(build, folders):
    """Most sources are compiled twice; the firmware's command is the one that is linted."""
    commands = {}
    for command in json.loads((build / "compile_commands.json").read_text()):
        inside = any(Path(command["file"]).is_relative_to(TOP / folder) for folder in folders)
        if inside and (command["file"] not in commands or "mingw32" in command["command"]):
            commands[command["file"]] = command
    with tempfile.TemporaryDirectory() as database:
        Path(database, "compile_commands.json").write_text(json.dumps(list(commands.values())))
        linter = subprocess.run(["clang-tidy-19", "--quiet", "-p", database, *commands], stderr=subprocess.PIPE, text=True)
    print(*(line for line in linter.stderr.splitlines() if not line.endswith("generated.")), sep="\n")
    return linter.returncode


sys.exit(check_format() if sys.argv[1] == "format" else tidy(Path(sys.argv[2]), sys.argv[3:]))
