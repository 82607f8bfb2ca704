#!/usr/bin/env bash
# Rebuilds the embedded fonts in resources/fonts from the npm registry's webfont packages.
#
# Needs Debian's: apt-get install -y python3-fonttools python3-brotli nodejs npm
#
# The generated TTF files and their licence texts are committed, so a build never needs the
# network; run this only to refresh them. The versions are pinned so that a run gives the same files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# On a fresh machine, bring in the tools first.
if ! command -v npm > /dev/null || ! /usr/bin/python3 -c "import fontTools, brotli" 2> /dev/null; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-fonttools python3-brotli nodejs npm
fi
out="$here/fonts"
python=/usr/bin/python3
[ -x "$python" ] || python="$(command -v python3)"

saira="@fontsource/saira-condensed@5.3.0"
syncopate="@fontsource/syncopate@5.3.0"
noto="@fontsource/noto-sans-jp@5.3.1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unpack() # package spec, folder name
{
    mkdir -p "$work/$2"
    (cd "$work" && npm pack --silent "$1" > "$2.name")
    tar xzf "$work/$(cat "$work/$2.name")" -C "$work/$2"
}

unpack "$saira" saira
unpack "$syncopate" syncopate
unpack "$noto" noto

mkdir -p "$out"

"$python" - "$work" "$out" <<'PY'
import re, sys, os
from fontTools.ttLib import TTFont
from fontTools import subset

work, out = sys.argv[1], sys.argv[2]

def to_ttf(src, dst):
    font = TTFont(src)
    font.flavor = None
    font.save(dst)

# The lettering draws every name, so it carries the Latin Extended letters too ("Shōmyō"): the
# latin and latin-ext slices merged into one face (JUCE 7 on Linux never falls back to another font).
from fontTools.merge import Merger
for part in ("latin", "latin-ext"):
    to_ttf(f"{work}/saira/package/files/saira-condensed-{part}-600-normal.woff2", f"{work}/saira-{part}.ttf")
Merger().merge([f"{work}/saira-latin.ttf", f"{work}/saira-latin-ext.ttf"]).save(f"{out}/SairaCondensed-SemiBold.ttf")
to_ttf(f"{work}/syncopate/package/files/syncopate-latin-700-normal.woff2",
       f"{out}/Syncopate-Bold.ttf")

# The katakana the deciphering names use as look-alikes of the capitals.
kana = [0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AD, 0x30AF, 0x30B1, 0x30B7, 0x30B8,
        0x30B9, 0x30BC, 0x30C7, 0x30C8, 0x30CB, 0x30CF, 0x30D3, 0x30D4, 0x30D5, 0x30E0,
        0x30E4, 0x30E9, 0x30EB, 0x30EF, 0x30F3, 0x30F4]

# Noto Sans JP comes cut into slices by unicode range; find the slice that holds them all.
css = open(f"{work}/noto/package/400.css").read()
slice_file = None
for m in re.finditer(r"url\(\./files/([^)]*\.woff2)\).*?unicode-range: ([^;]*);", css, re.S):
    name, ranges = m.groups()
    covered = set()
    for part in ranges.split(","):
        lo, _, hi = part.strip()[2:].partition("-")
        lo = int(lo, 16); hi = int(hi, 16) if hi else lo
        covered.update(c for c in kana if lo <= c <= hi)
    if len(covered) == len(kana):
        slice_file = name
        break
if slice_file is None:
    sys.exit("no single Noto Sans JP slice holds every katakana needed")

full = f"{work}/noto-slice.ttf"
to_ttf(f"{work}/noto/package/files/{slice_file}", full)

options = subset.Options()
options.layout_features = []
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = False
font = subset.load_font(full, options)
sub = subset.Subsetter(options)
sub.populate(unicodes=kana)
sub.subset(font)

# A modified font carries a name of its own.
family = "ORLO DESCIFRE Kana"
names = font["name"]
for rec in list(names.names):
    if rec.nameID in (1, 16):
        names.setName(family, rec.nameID, rec.platformID, rec.platEncID, rec.langID)
    elif rec.nameID in (2, 17):
        names.setName("Regular", rec.nameID, rec.platformID, rec.platEncID, rec.langID)
    elif rec.nameID == 4:
        names.setName(family, rec.nameID, rec.platformID, rec.platEncID, rec.langID)
    elif rec.nameID == 6:
        names.setName("ORLODESCIFREKana-Regular", rec.nameID, rec.platformID, rec.platEncID, rec.langID)
    elif rec.nameID == 3:
        names.setName(family + " subset of Noto Sans JP", rec.nameID, rec.platformID, rec.platEncID, rec.langID)
font.flavor = None
subset.save_font(font, f"{out}/OrloDescifreKana.ttf", options)
PY

cp "$work/saira/package/LICENSE" "$out/SairaCondensed-OFL.txt"
cp "$work/noto/package/LICENSE" "$out/NotoSansJP-OFL.txt"
# Syncopate is published under the Apache License 2.0; ship the full text Debian keeps.
if [ -f /usr/share/common-licenses/Apache-2.0 ]; then
    cp /usr/share/common-licenses/Apache-2.0 "$out/Syncopate-Apache-2.0.txt"
else
    cp "$work/syncopate/package/LICENSE" "$out/Syncopate-Apache-2.0.txt"
fi

ls -l "$out"
