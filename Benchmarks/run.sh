#!/usr/bin/env bash
# Runs every hot path's benchmark in a build without sanitizers and prints one table: path, figure, reference,
# ratio, goal. A row whose program or benchmark is not built yet says so and the others still run.
#
#   Benchmarks/run.sh [build folder]     (default Build/Rel, configured as RelWithDebInfo when missing)
#
# Environment: HALVORIN_BENCH_JOBS (build parallelism, default 5), HALVORIN_BENCH_NO_BUILD=1 (run what is built).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-Build/Rel}
JOBS=${HALVORIN_BENCH_JOBS:-5}

# One row a line: path | program | benchmark | unit of the figure | goal (all of: figure|ratio <=|>= number).
# A benchmark that reports the counters Figure, Reference and Ratio measured its reference in the same run; one
# without them is read by its time per iteration.
ROWS=$(cat <<'EOF'
GLB to run-time asset, 20 MB, 200 nodes, 50 textures|glTFRuntimeBenchmark|BM_GlbToRuntimeAsset|ms|ratio <= 1.5
undo snapshot step, 200-wall level|UndoRedoBenchmark|BM_SnapshotStepOfOneWall|us|ratio <= 2
wall rebuild with two openings (reference: the two CGAL differences alone)|WallMeshRebuildBenchmark|BM_WallMeshRebuild|ms|ratio <= 1.5, figure <= 5
mouse trace, 200 furnished rooms|CollisionBenchmark|BM_MouseTraceFurnishedRooms|us|figure <= 10
mouse trace, 2,000 rooms (reference: the same rays in 200)|CollisionBenchmark|BM_MouseTraceTenTimesTheRooms|us|ratio <= 2
local web service, 32 clients: sign-ins (reference: the hash alone on all cores)|DevServiceBenchmark|BM_SignInsOf32Clients|/s|ratio <= 1.2
local web service, 32 clients: catalog requests, kept alive|DevServiceBenchmark|BM_CatalogSearchesOf32Clients|/s|figure >= 3000
EOF
)

PROGRAMS=$(printf '%s\n' "$ROWS" | cut -d'|' -f2 | sort -u)

if [ "${HALVORIN_BENCH_NO_BUILD:-0}" != "1" ]; then
	if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
		cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORIN_SANITIZE=OFF >/dev/null || exit 1
	fi
	for Program in $PROGRAMS; do
		# A program that does not exist yet is no target: its rows report so below.
		cmake --build "$BUILD_DIR" -j "$JOBS" --target "$Program" >/dev/null 2>&1 || echo "note: $Program did not build" >&2
	done
fi

OUT_DIR=$(mktemp -d)
trap 'rm -rf "$OUT_DIR"' EXIT
for Program in $PROGRAMS; do
	Executable=$(find "$BUILD_DIR/Benchmarks" -type f -name "$Program" -perm -u+x 2>/dev/null | head -n 1)
	if [ -z "$Executable" ]; then
		continue
	fi
	touch "$OUT_DIR/$Program.built"
	Filter=$(printf '%s\n' "$ROWS" | awk -F'|' -v P="$Program" '$2 == P { printf "%s%s(/|$)", (N++ ? "|^" : "^"), $3 }')
	echo "running $Program ..." >&2
	"$Executable" --benchmark_filter="$Filter" --benchmark_format=json --benchmark_out="$OUT_DIR/$Program.json" --benchmark_out_format=json >/dev/null 2>"$OUT_DIR/$Program.log" || echo "note: $Program failed, see its output above" >&2
done

printf '%s\n' "$ROWS" >"$OUT_DIR/rows.txt"
python3 - "$OUT_DIR" "$OUT_DIR/rows.txt" <<'PY'
import json, os, sys

out_dir = sys.argv[1]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
to_unit = {"us": 1.0, "ms": 1e-3, "/s": None}

def load(program):
    if not os.path.exists(os.path.join(out_dir, program + ".built")):
        return None
    # Built, but none of its benchmarks matched: the program then writes nothing, or nothing whole.
    try:
        with open(os.path.join(out_dir, program + ".json")) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []

def find(runs, name):
    for run in runs:
        if run.get("run_name", run.get("name", "")).split("/")[0] == name and run.get("run_type", "iteration") == "iteration":
            return run
    return None

def figure_of(run, unit):
    if "Figure" in run:
        return run["Figure"], run.get("Reference"), run.get("Ratio")
    micros = run["real_time"] * scale.get(run.get("time_unit", "ns"), 1e-3)
    return (micros * to_unit[unit] if to_unit.get(unit) else micros), None, None

def met(goal, figure, ratio):
    for part in goal.split(","):
        field, op, number = part.split()
        value = figure if field == "figure" else ratio
        if value is None:
            return "?"
        if not (value <= float(number) if op == "<=" else value >= float(number)):
            return "no"
    return "yes"

def show(value):
    if value is None:
        return "-"
    return f"{value:,.3g}" if abs(value) < 100 else f"{value:,.0f}"

rows = []
for line in open(sys.argv[2]).read().strip().splitlines():
    path, program, name, unit, goal = line.split("|")
    runs = load(program)
    run = find(runs, name) if runs is not None else None
    if run is None:
        why = "program not built yet" if runs is None else "benchmark not there yet"
        rows.append((path, why, "", "", goal, "-"))
        continue
    if run.get("error_occurred"):
        rows.append((path, "failed: " + run.get("error_message", ""), "", "", goal, "no"))
        continue
    figure, reference, ratio = figure_of(run, unit)
    rows.append((path, f"{show(figure)} {unit}", f"{show(reference)} {unit}" if reference is not None else "-", show(ratio), goal, met(goal, figure, ratio)))

headers = ("path", "figure", "reference", "ratio", "goal", "met")
widths = [max(len(str(row[i])) for row in rows + [headers]) for i in range(len(headers))]
print("  ".join(h.ljust(w) for h, w in zip(headers, widths)))
print("  ".join("-" * w for w in widths))
for row in rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))
PY
