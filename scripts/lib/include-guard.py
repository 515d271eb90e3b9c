#!/usr/bin/env python3
"""Compiles alone each source and header that the latest commits changed.

The builds compile sixteen sources as one, so a source that lacks an include
of its own still builds there when a file before it in its batch has the
include. Here each such file is parsed on its own, with the flags its target
compiles it with, and every file that does not compile alone is named.

usage: include-guard.py BUILD_DIR [HOURS], in the checkout
HOURS (4 by default) is how far before the newest commit the commits reach
whose files are checked: one landing's worth, as a working session lasts
three hours.

A source is compiled to a scratch object through the build's compiler cache
when the build has one: each check costs as much as a whole compile of the
file, and the checks that a developer ran before landing are then found
again by every later run (CI's in a fresh clone too), where they were parsed
anew each time. A compile that fails is never kept, so each failure is seen.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SOURCE_SUFFIXES = (".cpp", ".c")
HEADER_SUFFIXES = (".h",)


def changed_files(root, hours):
    newest = subprocess.run(["git", "-C", root, "log", "-1", "--format=%ct"], capture_output=True,
                            text=True)
    if newest.returncode != 0 or not newest.stdout.strip():
        return []
    since = int(newest.stdout) - hours * 3600
    names = subprocess.run(["git", "-C", root, "log", f"--since=@{since}", "--name-only", "--format="],
                           capture_output=True, text=True).stdout.split()
    wanted = SOURCE_SUFFIXES + HEADER_SUFFIXES
    found = sorted({n for n in names if n.endswith(wanted) and os.path.isfile(os.path.join(root, n))})
    return [n for n in found if not n.startswith(("build/", "fuzz/corpus/"))]


def commands_by_source(build):
    """Each source compiled in a batch, with the arguments of its batch."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    by_source = {}
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        batch = entry["file"]
        members = [batch]
        if "/Unity/unity_" in batch:
            with open(batch) as f:
                members = re.findall(r'#include "([^"]+)"', f.read())
        for member in members:
            by_source[os.path.realpath(member)] = (entry["directory"], arguments, batch)
    return by_source


def alone(arguments, batch, path, scratch=None):
    """The batch's compile turned into a parse of one file; "-" reads it from the
    input. Given a scratch object, a compile into it instead of a parse."""
    out = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MT", "-MF"):
            skip = True
            continue
        # The batch's dependency file is the build's: the checks write none.
        if argument in ("-c", "-MD", batch):
            continue
        # The checks of the sanitizers do not change what a file must include.
        if argument.startswith(("-fsanitize", "-fno-sanitize")):
            continue
        out.append(argument)
    language = ["-x", "c++"] if path == "-" or path.endswith(".cpp") else []
    output = ["-c", "-o", scratch] if scratch else ["-fsyntax-only"]
    return out + output + language + [path]


def includer_of(by_source, root, name):
    """A source that includes the header, its own source first: the header
    is parsed with that source's flags (its target's folders, the definitions
    only that source is given)."""
    own = os.path.realpath(os.path.join(root, os.path.splitext(name)[0] + ".cpp"))
    candidates = [own] + [source for source in by_source if source != own]
    needle = f'#include "{name}"'
    for source in candidates:
        if source not in by_source:
            continue
        try:
            with open(source, errors="replace") as f:
                if needle in f.read():
                    return source
        except OSError:
            continue
    return None


def check(job):
    directory, arguments, name, text, environment = job
    result = subprocess.run(arguments, cwd=directory, input=text, capture_output=True, text=True,
                            env=environment)
    return name, result.returncode, result.stderr


def compiler_cache(build, root):
    """The build's compiler cache as a launcher and its environment, or (None, None).
    Paths below the checkout are hashed as relative ones, as in the build."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            found = re.search(r"^CCACHE_PROGRAM:FILEPATH=(.+)$", f.read(), re.MULTILINE)
    except OSError:
        return None, None
    program = found.group(1).strip() if found else ""
    if not program or not shutil.which(program):
        return None, None
    return program, dict(os.environ, CCACHE_BASEDIR=root)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    hours = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True,
                          text=True).stdout.strip() or os.getcwd()
    by_source = commands_by_source(build)
    cache, cached_environment = compiler_cache(build, root)
    scratch = tempfile.TemporaryDirectory(prefix="include-guard-")
    jobs = []
    sources = set()
    headers = []
    for name in changed_files(root, hours):
        if name.endswith(HEADER_SUFFIXES):
            headers.append(name)
        else:
            sources.add(os.path.realpath(os.path.join(root, name)))
    for name in headers:
        includer = includer_of(by_source, root, name)
        if includer is None:
            continue
        # A source includes its own header first, so parsing the source alone
        # parses its header alone too; another header gets a file of its own.
        if includer.endswith(os.path.splitext(name)[0] + ".cpp"):
            sources.add(includer)
            continue
        directory, arguments, batch = by_source[includer]
        # The cache cannot take a file read from the input: a header's check is a parse.
        jobs.append((directory, alone(arguments, batch, "-"), name,
                     f'#include "{os.path.join(root, name)}"\n', None))
    for path in sorted(sources):
        directory, arguments, batch = by_source.get(path, (None, None, ""))
        # A file outside every batch is compiled alone by the build already.
        if directory is None or "/Unity/unity_" not in batch:
            continue
        if cache:
            object_file = os.path.join(scratch.name, f"{len(jobs)}.o")
            command = [cache] + alone(arguments, batch, path, object_file)
            jobs.append((directory, command, os.path.relpath(path, root), None, cached_environment))
        else:
            jobs.append((directory, alone(arguments, batch, path), os.path.relpath(path, root), None, None))
    failed = 0
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for name, code, said in pool.map(check, jobs):
            if code != 0:
                failed += 1
                print(f"include-guard: {name} does not compile alone:\n{said}", file=sys.stderr)
    print(f"include-guard: {len(jobs) - failed} of {len(jobs)} recently changed files compile alone",
          file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
