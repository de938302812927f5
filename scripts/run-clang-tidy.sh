#!/usr/bin/env bash
# clang-tidy over src/ with a build folder's compile commands: scripts/run-clang-tidy.sh [BUILD]
# The checks walk every header a file includes, so Qt's or json's headers would be walked
# once per file: the files of one target are checked together instead, a dozen per translation
# unit, two units at a time. Findings fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
units=$build/tidy-units
rm -rf "$units"
mkdir -p "$units"

python3 - "$build" "$units" <<'EOF'
import collections, json, os, shlex, sys

build, units = sys.argv[1:]
root = os.getcwd()
files_per_unit = 12
groups = collections.OrderedDict()
seen = set()

def sources_of(path):
    """The sources one compile command compiles: a unity build's file includes several."""
    if "/Unity/unity_" not in path:
        return [path]
    with open(path) as unity:
        return [line.split('"')[1] for line in unity if line.startswith("#include \"")]


for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    # One group per target and flags: the flags without the file's own input, output and
    # dependency file.
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1]
    target = output[: output.find(".dir/")]
    flags, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-c"):
            skip = word != "-c"
        elif word != entry["file"] and os.path.normpath(os.path.join(entry["directory"], word)) != compiled:
            flags.append(word)
    for path in sources_of(compiled):
        relative = os.path.relpath(path, root)
        if not relative.startswith("src/") or not relative.endswith(".cpp") or path in seen:
            continue
        seen.add(path)
        groups.setdefault((target, entry["directory"], tuple(flags)), []).append(path)

database = []
for number, ((_, directory, flags), paths) in enumerate(groups.items()):
    for start in range(0, len(paths), files_per_unit):
        unit = os.path.abspath(os.path.join(units, f"unit{number}_{start // files_per_unit}.cpp"))
        with open(unit, "w") as out:
            out.writelines(f'#include "{path}"\n' for path in paths[start:start + files_per_unit])
        database.append({"directory": directory,
                         "command": shlex.join(list(flags) + ["-c", unit]),
                         "file": unit})
    # Each file alone too, for a unit that does not compile as one.
    database += [{"directory": directory, "command": shlex.join(list(flags) + ["-c", path]),
                  "file": path} for path in paths]
json.dump(database, open(os.path.join(units, "compile_commands.json"), "w"), indent=1)
EOF

# check_unit UNIT: clang-tidy over one unit. A unit that does not compile as one (two of its
# files define the same name in their anonymous namespaces) is checked file by file instead.
check_unit() {
    local unit=$1 report status=0
    # The units include .cpp files on purpose.
    report=$(clang-tidy -p "$units" --quiet --warnings-as-errors='*' \
        --checks=-bugprone-suspicious-include "$unit" 2>&1) || status=$?
    if [ "$status" -ne 0 ] && grep -q '\[clang-diagnostic-error\]' <<<"$report"; then
        sed -n 's/^#include "\(.*\)"$/\1/p' "$unit" |
            xargs clang-tidy -p "$units" --quiet --warnings-as-errors='*'
        return
    fi
    printf '%s\n' "$report"
    return "$status"
}
export -f check_unit
export build units

find "$units" -name '*.cpp' -print0 | xargs -0 -P2 -I{} bash -c 'check_unit {}' 2>&1 |
    { grep -v 'warnings\? generated\.$' || true; }
exit "${PIPESTATUS[1]}"
