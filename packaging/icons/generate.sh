#!/usr/bin/env bash
# Renders zandrel.svg into the PNGs and the Windows icon that the build installs as they are,
# so building needs no image tools. Run again after changing the SVG and commit the outputs.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick 6.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg=$here/zandrel.svg
sizes=(16 32 48 64 128 256)
# Debian's ImageMagick by its full path, ahead of any other convert in PATH.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert)
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

pngs=()
for n in "${sizes[@]}"; do
    dir=$here/hicolor/${n}x${n}/apps
    mkdir -p "$dir"
    # PNG32 keeps the alpha channel even where a size ends up fully opaque; -strip keeps the
    # files free of time stamps so that running the script again changes nothing.
    rsvg-convert -w "$n" -h "$n" "$svg" | "$convert" png:- -strip PNG32:"$dir/zandrel.png"
    pngs+=("$dir/zandrel.png")
done

# One icon file with all six sizes in 32-bit colour; the 256 px entry is stored as PNG.
"$convert" "${pngs[@]}" -strip "$here/zandrel.ico"
identify "$here/zandrel.ico"
