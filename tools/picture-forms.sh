#!/usr/bin/env bash
# tools/picture-forms.sh ASSETS_CACHE: the table assets/picture-forms.txt from a searching build's
# reports (astc.txt: name, footprint, ...; webp.txt: name, form, ...), one picture per line.
set -euo pipefail
export LC_ALL=C
cache=$1
echo "# Each picture's ASTC block footprint and WebP form, as the last search chose them."
echo "# Written by \`make picture-forms\`; the build compresses each picture once in these forms."
echo "# picture footprint webp-form"
join <(awk '{print $1, $2}' "$cache/astc.txt" | sort) <(awk '{print $1, $2}' "$cache/webp.txt" | sort)
