#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the URL parser's libFuzzer target with clang-16
# and runs it for SECONDS (default 60), starting from the web-platform-tests
# URL inputs. Findings land in build-fuzz/findings/; the exit status is
# libFuzzer's (0 when it found nothing).
#
# Debian 12's clang cannot compile std::expected against libstdc++ 12, so the
# fuzzed sources are built against libc++-16; they reach ICU only through
# its C API. libFuzzer's runtime archive is built against libstdc++, which is
# linked by its full path because -stdlib=libc++ turns -lstdc++ into libc++.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
data=${ORVEL_WPT_URL_DIR:-$root/../shared/testdata/wpt-url}
"$root/scripts/setup.sh"

clangxx=clang++-16
fuzzer_main=$("$clangxx" -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a
libstdcxx=$(g++ -print-file-name=libstdc++.so)
[[ -f $fuzzer_main ]] || { echo "fuzz.sh: libFuzzer runtime missing: $fuzzer_main" >&2; exit 2; }

mkdir -p "$out/obj" "$out/corpus" "$out/seeds" "$out/findings"
flags=(-std=c++2b -stdlib=libc++ -O1 -g -fno-omit-frame-pointer -I"$root"
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
       -DU_SHOW_CPLUSPLUS_API=0)
url_sources=("$root"/platform/url/*.cc "$root/platform/text/utf8.cc")
sources=("${url_sources[@]}" "$root/fuzz/url_parse_fuzzer.cc")
objects=()
pids=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(basename "${src%.cc}").o"
  rm -f "$obj"
  "$clangxx" "${flags[@]}" -c "$src" -o "$obj" &
  objects+=("$obj")
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$clangxx" -stdlib=libc++ -fsanitize=address,undefined "${objects[@]}" "$fuzzer_main" \
  "$libstdcxx" $(pkg-config --libs icu-uc) -o "$out/url_parse_fuzzer"

# The seed corpus is written from the shared data at each run, never kept in
# the repository.
if [[ -d $data ]]; then
  g++ -std=c++23 -O1 -I"$root" "$root/fuzz/replay_main.cc" "$root/fuzz/url_parse_fuzzer.cc" \
    "$root/tests/conformance/read_file.cc" "$root/platform/json/json.cc" \
    "${url_sources[@]}" $(pkg-config --libs icu-uc) -o "$out/url_parse_fuzzer_replay"
  "$out/url_parse_fuzzer_replay" --write-seeds "$out/seeds" "$data/urltestdata.json" \
    "$data/toascii.json"
else
  echo "fuzz.sh: no URL test data in $data; starting without seeds" >&2
fi

cd "$out/findings"
exec "$out/url_parse_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  "$out/corpus" "$out/seeds"
