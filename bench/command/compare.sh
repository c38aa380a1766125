#!/usr/bin/env bash
# Whole-command comparison: domewarp apply against the tools a user would pick instead,
# on the same 4096 x 3072 RGB input, PNG and PPM output, each tool on one thread and with
# its default threads; domewarp's scaling over --threads against vips in the same run;
# then 16 images with -j against the fastest tool with all its threads. Prints markdown
# tables of seconds and ratios from this one run.
#   bench/command/compare.sh [BUILD]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=${BENCH_WORK:-$(mktemp -d /tmp/domewarp-bench-XXXXXX)}
runs=${BENCH_RUNS:-3}
width=4096 height=3072

# The peers and the timer, from Debian's packages.
need=()
command -v gegl >/dev/null || need+=(gegl)
command -v gmic >/dev/null || need+=(gmic)
[ -x /usr/bin/convert ] || need+=(imagemagick)
command -v vips >/dev/null || need+=(libvips-tools)
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then echo "compare.sh: needs ${need[*]}; run as root to install" >&2; exit 1; fi
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

domewarp=$build/bin/domewarp
cd "$work"
[ -f in.png ] || "$build/bench-tools/make_bench_image" $width $height in.png
[ -f in.ppm ] || "$build/bench-tools/make_bench_image" $width $height in.ppm
[ -f map.v ] || { "$build/bench-tools/make_bulge_map" $width $height map.pfm && vips extract_band map.pfm map.v 0 --n 2 && rm map.pfm; }
ratio=$(awk "BEGIN { printf \"%.4f\", $width / $height }")

# name, single-thread environment, command with IN and OUT placeholders
tools=(
  "domewarp|DOMEWARP_ONE=--threads 1|$domewarp apply IN -o OUT"
  "gegl|GEGL_THREADS=1|gegl IN -o OUT -- gegl:spherize mode=radial amount=1.0 sampler-type=linear"
  "gmic|OMP_NUM_THREADS=1|gmic -v - IN spherize 50,1,0,50,50,$ratio,0,1 o OUT"
  "magick|MAGICK_THREAD_LIMIT=1|/usr/bin/convert IN -interpolate bilinear -implode -1 OUT"
  "vips|VIPS_CONCURRENCY=1|vips mapim IN OUT map.v --interpolate bilinear"
)

# Median wall seconds of a command line run by hyperfine: on a shared machine a run now
# and then takes several times as long, which would move a mean but not the median.
measure() {
    local json; json=$(mktemp)
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$json" "$1" >/dev/null 2>&1 || { echo "nan"; rm -f "$json"; return; }
    python3 -c "import json,sys; print('%.3f' % json.load(open(sys.argv[1]))['results'][0]['median'])" "$json"
    rm -f "$json"
}
peak_mb() { /usr/bin/time -f %M env $1 >/dev/null 2>"$work/time.txt" && awk '{v=$1} END {printf "%.0f", v/1024}' "$work/time.txt"; }

declare -A seconds
for format in png ppm; do
    for threads in one default; do
        for entry in "${tools[@]}"; do
            IFS='|' read -r name env_one line <<<"$entry"
            cmd=${line//IN/in.$format}; cmd=${cmd//OUT/out-$name.$format}
            if [ "$name" = domewarp ]; then
                # Its one-thread setting is an option, not the environment.
                [ "$threads" = one ] && cmd="$cmd ${env_one#*=}"
            else
                [ "$threads" = one ] && cmd="env $env_one $cmd" || cmd="env $cmd"
            fi
            seconds[$format,$threads,$name]=$(measure "$cmd")
        done
    done
done
# The filter's own cost: a full run less a run that filters a single pixel (the same
# decoding, copying and encoding of the same files).
full=${seconds[ppm,one,domewarp]}
io=$(measure "$domewarp apply in.ppm -o out-io.ppm --select 0,0,1,1")
memory=$(peak_mb "$domewarp apply in.png -o out-mem.png")
decoded_mb=$(awk "BEGIN { printf \"%.1f\", $width * $height * 3 / 1048576 }")

# One image on more and more threads, PPM and PNG, with peak memory at each count.
cores=$(nproc)
counts=(1 2 4 8)
[ "$cores" -gt 8 ] && counts+=("$cores")
declare -A scaled scaled_mb
for format in ppm png; do
    for n in "${counts[@]}"; do
        scaled[$format,$n]=$(measure "$domewarp apply in.$format -o out-scale.$format --threads $n")
        scaled_mb[$format,$n]=$(peak_mb "$domewarp apply in.$format -o out-scale-mem.$format --threads $n")
    done
done

# Throughput: 16 images, domewarp in worker processes against the fastest peer with its
# own threads, one image after the other.
mkdir -p many out-many out-peer
for i in $(seq 1 16); do [ -e many/in$i.png ] || ln -s ../in.png many/in$i.png; done
best=""; best_time=1e9
for entry in "${tools[@]:1}"; do
    IFS='|' read -r name env_one line <<<"$entry"
    t=${seconds[png,default,$name]}
    [ "$t" != nan ] && awk "BEGIN { exit !($t < $best_time) }" && { best=$name; best_time=$t; }
done
jobs=$(nproc)
many_files=$(for i in $(seq 1 16); do printf 'many/in%d.png ' "$i"; done)
t_many=$(measure "$domewarp apply -j $jobs --out-dir out-many --force $many_files")
peer_line=""
for entry in "${tools[@]}"; do IFS='|' read -r name env_one line <<<"$entry"; [ "$name" = "$best" ] && peer_line=$line; done
loop="for i in \$(seq 1 16); do ${peer_line//IN/many/in\$i.png}; done"
loop=${loop//OUT/out-peer/out\$i.png}
t_peer_many=$(hyperfine --warmup 0 --runs 1 --export-json peer.json "bash -c '$loop'" >/dev/null 2>&1 &&
              python3 -c "import json; print('%.3f' % json.load(open('peer.json'))['results'][0]['mean'])")

fastest() { # format threads
    local f="" ft=1e9
    for name in gegl gmic magick vips; do
        t=${seconds[$1,$2,$name]}
        [ "$t" != nan ] && awk "BEGIN { exit !($t < $ft) }" && { f=$name; ft=$t; }
    done
    echo "$f $ft"
}
echo
echo "| run | domewarp | gegl | gmic | magick | vips | domewarp / fastest peer |"
echo "|---|---|---|---|---|---|---|"
for format in png ppm; do
    for threads in one default; do
        read -r f ft <<<"$(fastest $format $threads)"
        d=${seconds[$format,$threads,domewarp]}
        printf "| %s, %s thread(s) | %s s | %s s | %s s | %s s | %s s | %.2f (%s) |\n" "$format" "$threads" "$d" \
            "${seconds[$format,$threads,gegl]}" "${seconds[$format,$threads,gmic]}" \
            "${seconds[$format,$threads,magick]}" "${seconds[$format,$threads,vips]}" \
            "$(awk "BEGIN { print $d / $ft }")" "$f"
    done
done
echo
echo "| domewarp --threads | PPM | / vips default | PNG | / vips default | peak MB (PPM, PNG) |"
echo "|---|---|---|---|---|---|"
for n in "${counts[@]}"; do
    printf "| %s | %s s | %.2f | %s s | %.2f | %s, %s |\n" "$n" "${scaled[ppm,$n]}" \
        "$(awk "BEGIN { print ${scaled[ppm,$n]} / ${seconds[ppm,default,vips]} }")" "${scaled[png,$n]}" \
        "$(awk "BEGIN { print ${scaled[png,$n]} / ${seconds[png,default,vips]} }")" \
        "${scaled_mb[ppm,$n]}" "${scaled_mb[png,$n]}"
done
echo
for format in ppm png; do
    echo "- $format: all threads $(awk "BEGIN { printf \"%.2f\", ${seconds[$format,default,domewarp]} / ${seconds[$format,default,vips]} }") x vips with its threads (goal at most 0.75); one thread $(awk "BEGIN { printf \"%.2f\", ${seconds[$format,one,domewarp]} / ${seconds[$format,one,vips]} }") x vips on one (goal at most 0.5)"
done
pixels=$((width * height))
echo
echo "- filter's own cost: $(awk "BEGIN { printf \"%.1f\", ($full - $io) * 1e9 / $pixels }") ns per pixel (PPM run $full s less $io s of decoding, copying and encoding)"
echo "- peak memory: $memory MB for a $decoded_mb MB decoded image (goal: at most $(awk "BEGIN { printf \"%.0f\", 2.5 * $decoded_mb + 32 }") MB)"
echo "- 16 images: domewarp -j $jobs $t_many s ($(awk "BEGIN { printf \"%.2f\", 16 / $t_many }") images/s); $best with its threads $t_peer_many s ($(awk "BEGIN { printf \"%.2f\", 16 / $t_peer_many }") images/s)"
