#!/usr/bin/env python3
"""Checks that the build itself keeps the layers of src/: each part of the app
compiles with only its own folders and those below it on the include path, so
an upward #include fails to compile.

    include_roots.py <build dir>

For a source file of each part (from compile_commands.json), compiles a
one-line file with that file's own command: including a header of the part's
own layer must compile, including one of a higher layer (or of another
feature) must fail because the header is not found."""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (part, a source of it, a header it may include, headers it must not reach)
CASES = [
    ("base", "src/utils/clock.cpp", "models/course_model.h",
     ["services/route_table.h", "widgets/sheet_host.h", "shell/page_stack.h", "screens/focus/focus_screen.h"]),
    ("core", "src/services/route_table.cpp", "api/api_client.h",
     ["widgets/sheet_host.h", "shell/page_stack.h", "screens/focus/focus_screen.h"]),
    ("kit", "src/widgets/sheet_host.cpp", "design/theme.h",
     ["shell/page_stack.h", "screens/focus/focus_screen.h"]),
    ("shell", "src/shell/page_stack.cpp", "widgets/sheet_host.h", ["screens/focus/focus_screen.h"]),
    ("a feature", "src/screens/focus/focus_screen.cpp", "shell/page_stack.h", ["screens/home/home_controller.h"]),
]


def command_for(commands, source):
    for entry in commands:
        if os.path.normpath(entry["file"]).endswith(os.path.normpath(source)):
            args = entry.get("arguments") or shlex.split(entry["command"])
            return entry["directory"], args, entry["file"]
    return None


def compiles(directory, args, source, header):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as probe:
        probe.write(f'#include "{header}"\n')
    try:
        cmd = []
        skip = False
        for arg in args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if arg in ("-MD", "-MMD") or arg == source or arg.endswith("ccache"):
                continue
            cmd.append(arg)
        cmd += ["-fsyntax-only", probe.name]
        result = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        return result.returncode == 0, result.stderr
    finally:
        os.unlink(probe.name)


def main():
    build = sys.argv[1]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    failures = 0
    for part, source, allowed, forbidden in CASES:
        found = command_for(commands, source)
        if not found:
            print(f"FAIL {part}: no compile command for {source}")
            failures += 1
            continue
        directory, args, file = found
        ok, err = compiles(directory, args, file, allowed)
        print(f"{'ok  ' if ok else 'FAIL'} {part} includes {allowed}")
        if not ok:
            print(err[-2000:])
        failures += not ok
        for header in forbidden:
            ok, err = compiles(directory, args, file, header)
            refused = not ok and "No such file" in err
            print(f"{'ok  ' if refused else 'FAIL'} {part} cannot include {header}")
            failures += not refused
    print(f"{sum(1 + len(c[3]) for c in CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
