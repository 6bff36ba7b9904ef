#!/usr/bin/env bash
# orisk benchmark: search writes two motif files from the example bank (its entries carry
# keywords and features by family), the second from twice the queries, and orisk learns
# from each. Prints the wall seconds and peak memory of every run, the ratio of the two
# orisk times and of each orisk time to the search that made its motif file.
#
#   bench/orisk.sh [--queries N] [--runs R] [--power P] [--apower F] [--workdir DIR]
#                  [--search PATH] [--orisk PATH]
#
# The queries are the first N (then 2N) entries of the bank, in Swiss-Prot form with their
# index, so that orisk reads the queries' keywords and features as well.
#
#   bench/orisk.sh --segmentation [--before PATH] [--steps "1 0.25 0.125"] [--segm "3 10"]
#                  [--cap SECONDS] [--runs R] [--workdir DIR] [--search PATH] [--orisk PATH]
#
# The least-bending segmentation instead: search writes the motif file of the emboss-test
# Swiss-Prot entries against themselves, and orisk learns from it (-KW KW DE) on the grids
# 5 55 STEP (51, 201 and 401 bins) with -D equX_30 for each X of --segm; with --before, that
# program runs too, in turn with orisk, and both statistics files must be the same bytes
# (exit 1 otherwise). Prints the median wall seconds and peak memory of each, and the median
# of the before/after ratios taken run by run; a run past --cap (300 s) is stopped and shown
# as ">CAP".
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
queries=50
runs=3
power=3.0
apower=4.5
work=$ROOT/out/bench-orisk
search=$ROOT/build/search
orisk=$ROOT/build/orisk
segmentation=0
before=
steps="1 0.25 0.125"
segm="3 10"
cap=300
while (($#)); do
  case $1 in
    --segmentation) segmentation=1 ;;
    --before) before=${2:?}; shift ;;
    --steps) steps=${2:?}; shift ;;
    --segm) segm=${2:?}; shift ;;
    --cap) cap=${2:?}; shift ;;
    --queries) queries=${2:?}; shift ;;
    --runs) runs=${2:?}; shift ;;
    --power) power=${2:?}; shift ;;
    --apower) apower=${2:?}; shift ;;
    --workdir) work=${2:?}; shift ;;
    --search) search=${2:?}; shift ;;
    --orisk) orisk=${2:?}; shift ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) echo "bench: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ $queries =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ && $cap =~ ^[1-9][0-9]*$ ]] ||
  { echo "bench: --queries, --runs and --cap need positive numbers" >&2; exit 2; }
for x in $segm; do
  [[ $x =~ ^[1-9][0-9]*$ ]] || { echo "bench: --segm needs segment counts" >&2; exit 2; }
done
for x in $steps; do
  [[ $x =~ ^[0-9]*\.?[0-9]+$ ]] && awk -v s="$x" 'BEGIN { exit !(s > 0) }' ||
    { echo "bench: --steps needs positive steps" >&2; exit 2; }
done
for p in "$search" "$orisk" ${before:+"$before"} /usr/bin/time; do
  [[ -x $p ]] || { echo "bench: no program at $p (build it first)" >&2; exit 3; }
done

if ((segmentation)); then
  swiss=/usr/share/EMBOSS/test/swiss/seq.dat
  [[ -r $swiss ]] || { echo "bench: no $swiss (Debian package emboss-test)" >&2; exit 3; }
  mkdir -p "$work"
  cd "$work"
  cp "$ROOT"/example/{colors.txt,code.txt} .
  ln -sf "$swiss" sw.dat
  python3 "$ROOT/tools/mkidx.py" sw.dat >/dev/null
  echo sw.dat >banks.lst
  printf 'Search parameters\n!c colors.txt\n!e code.txt\n' >params.txt
  "$search" params.txt banks.lst sw.dat sw.mot >/dev/null
  echo "segmentation: $(grep -c '^Supermotif' sw.mot) supermotifs of the emboss-test" \
    "Swiss-Prot entries against themselves, orisk -KW KW DE -D equX_30"
  printf '%5s %4s %10s %9s %10s %9s %14s  %s\n' bins X "before s" "MB" "after s" "MB" \
    before/after statistics
  # One capped run: "seconds kilobytes", or nothing when stopped at the cap.
  one() {
    /usr/bin/time -f "%e %M" -o time1.txt timeout "$cap" "$@" >/dev/null 2>&1 &&
      cat time1.txt || true
  }
  median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
  # The median seconds and megabytes of a file of runs, or the cap when none finished.
  fmt() {
    if [[ -s $1 ]]; then
      printf '%10.2f %9.1f' "$(cut -d' ' -f1 "$1" | median)" \
        "$(cut -d' ' -f2 "$1" | median | awk '{ print $1 / 1024 }')"
    else
      printf '%10s %9s' ">$cap" -
    fi
  }
  differ=0
  for step in $steps; do
    bins=$(awk -v s="$step" 'BEGIN { printf "%d", (55 - 5) / s + 1 }')
    for x in $segm; do
      : >after.txt
      : >before.txt
      : >ratios.txt
      for ((i = 0; i < runs; i++)); do
        b=
        [[ -n $before ]] && b=$(one "$before" sw.mot 5 55 "$step" b.sta -KW KW DE \
          -D "equ${x}_30")
        a=$(one "$orisk" sw.mot 5 55 "$step" a.sta -KW KW DE -D "equ${x}_30")
        [[ -n $a ]] && echo "$a" >>after.txt
        [[ -n $b ]] && echo "$b" >>before.txt
        if [[ -n $a && -n $b ]]; then
          awk -v b="${b% *}" -v a="${a% *}" 'BEGIN { if (a > 0) print b / a }' >>ratios.txt
        elif [[ -n $a && -n $before ]]; then
          awk -v c="$cap" -v a="${a% *}" 'BEGIN { if (a > 0) print c / a }' >>ratios.txt
        fi
      done
      verdict=-
      if [[ -n $before && -s before.txt && -s after.txt ]]; then
        if cmp -s a.sta b.sta; then verdict=same; else verdict=DIFFER; differ=1; fi
      elif [[ -n $before && -s after.txt ]]; then
        verdict="before stopped"
      fi
      ratio=-
      if [[ -s ratios.txt ]]; then
        ratio=$(median <ratios.txt | awk '{ printf "%.2f", $1 }')
        [[ -s before.txt ]] || ratio=">$ratio"
      fi
      if [[ -n $before ]]; then was=$(fmt before.txt); else printf -v was '%10s %9s' - -; fi
      printf '%5d %4d %s %s %14s  %s\n' "$bins" "$x" "$was" "$(fmt after.txt)" "$ratio" \
        "$verdict"
    done
  done
  ((differ == 0)) || { echo "bench: the statistics files differ" >&2; exit 1; }
  exit 0
fi

mkdir -p "$work"
cd "$work"
cp "$ROOT"/example/{colors.txt,code.txt,bank.dat} .
python3 "$ROOT/tools/mkidx.py" bank.dat >/dev/null
echo bank.dat >banks.lst
sed -e "s/!P [0-9.]*/!P $power/" -e "s/!F [0-9.]*/!F $apower/" "$ROOT/example/params.txt" \
  >params.txt

# Median of the wall seconds and peak kilobytes of R runs of a command.
timed() {
  local i
  : >times.txt
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o time1.txt "$@" >/dev/null
    cat time1.txt >>times.txt
  done
  sort -n times.txt | awk -v r="$runs" 'NR == int((r + 1) / 2) { print $1, $2 }'
}

declare -A wall mem sup
for n in "$queries" $((2 * queries)); do
  python3 - "$n" <<'EOF'
import sys
n = int(sys.argv[1])
entries = open("bank.dat").read().split("//\n")[:n]
open("q%d.dat" % n, "w").write("".join(e + "//\n" for e in entries))
EOF
  python3 "$ROOT/tools/mkidx.py" "q$n.dat" >/dev/null
  read -r wall[s$n] mem[s$n] < <(timed "$search" params.txt banks.lst "q$n.dat" "m$n.txt")
  sup[$n]=$(grep -c '^Supermotif' "m$n.txt" || true)
  read -r wall[o$n] mem[o$n] < <(timed "$orisk" "m$n.txt" "s$n.txt" -KW KW DE -I)
  printf '%5d queries: %6d supermotifs  search %7.2f s %7.1f MB   orisk %7.2f s %7.1f MB\n' \
    "$n" "${sup[$n]}" "${wall[s$n]}" "$(echo "${mem[s$n]} / 1024" | bc -l)" \
    "${wall[o$n]}" "$(echo "${mem[o$n]} / 1024" | bc -l)"
done
n1=$queries n2=$((2 * queries))
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "orisk time ratio (2x input / 1x): $(ratio "${wall[o$n2]}" "${wall[o$n1]}")  (target <= 2.2)"
echo "orisk / search: $(ratio "${wall[o$n1]}" "${wall[s$n1]}") and" \
  "$(ratio "${wall[o$n2]}" "${wall[s$n2]}")  (target <= 0.25)"
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "orisk peak memory: $(mb "${mem[o$n1]}") MB and $(mb "${mem[o$n2]}") MB  (target < 200 MB)"
