#!/usr/bin/env bash
# The Windows build's speed beside the native build's, measured in one run
# on this machine: the redraw of the crowded map (BM_RefreshFullGrid) by
# navik-bench-windows.exe under Wine against navik-bench's native time, as a
# ratio (the aim is at most 1.5).
#
#   bench/wine_bench.sh [--windows DIR] [--bin DIR]
#
# DIR defaults: build/windows/bin (the Windows programs) and
# build/release/bin (the native ones). Wine runs in a prefix made in a
# temporary folder, or in WINEPREFIX when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build/windows/bin
bin=build/release/bin
while (($#)); do
  case $1 in
    --windows) windows=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) echo "usage: bench/wine_bench.sh [--windows DIR] [--bin DIR]" >&2; exit 2 ;;
  esac
done
wine=/usr/lib/wine/wine64
for f in "$wine" "$windows/navik-bench-windows.exe" "$bin/navik-bench"; do
  [[ -e $f ]] || { echo "bench/wine_bench.sh: $f is missing" >&2; exit 1; }
done

export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEARCH=win64
own_prefix=""
if [[ -z ${WINEPREFIX:-} ]]; then
  own_prefix=$(mktemp -d)
  export WINEPREFIX=$own_prefix
fi
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [[ -z $own_prefix ]] || rm -rf "$own_prefix"
}
trap cleanup EXIT
"$wine" wineboot -i >/dev/null 2>&1

native=$("$bin/navik-bench" --benchmark_filter='^BM_RefreshFullGrid$' --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"?BM_RefreshFullGrid"?,/ { t = $3; u = $5; gsub(/"/, "", u)
    print (u == "ns" ? t / 1e3 : u == "ms" ? t * 1e3 : t) }')
read -r _ windows_us _ runs _ same < <("$wine" "$windows/navik-bench-windows.exe" | tr -d '\r')
[[ $same == 1 ]] || { echo "the Windows build drew another picture" >&2; exit 1; }
awk -v w="$windows_us" -v n="$native" -v r="$runs" 'BEGIN {
  printf "%-22s %10.2f us  native %10.2f us  ratio %5.2f  (%d runs under Wine)\n", "BM_RefreshFullGrid", w, n, w / n, r }'
