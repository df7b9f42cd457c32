#!/usr/bin/env bash
# Builds the seed corpus of each fuzz target from the shipped files, so new content (scenes,
# templates, data assets of any type) and new input scripts are seeds without anyone listing them:
#   make-seeds.sh <out folder>
# writes <out>/<target>/ for save_file, remote_text, input_script and content, and <out>/<target>.dict
# (libFuzzer dictionaries: the keys and type names the shipped files use).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
assets=$root/assets
out=${1:?usage: make-seeds.sh <out folder>}
rm -rf "$out"
mkdir -p "$out"/{save_file,remote_text,input_script,content}

# Saves: the committed records (a full save as the game writes it, one with its backup, an old
# partial one); remote texts: the game's own test configurations.
cp "$here"/seeds/save_file/* "$out/save_file/"
cp "$root"/tests/data/*.json "$out/remote_text/"
cp "$root"/tests/data/*.jsonl "$out/input_script/"

# The authored remote groups as a remote configuration file would hold them.
perl -MJSON::PP -0777 -ne '
  my $a = JSON::PP->new->decode($_);
  print JSON::PP->new->canonical->encode({Parameters => $a->{m_Parameters}, Incremental => $a->{m_IncrementalData},
                                          LevelOrder => $a->{m_LevelOrderData}});' \
  "$assets/data/RemoteVariables.asset.json" > "$out/remote_text/authored.json"

# Content: every scene as it is, every template and data asset behind its header.
while IFS= read -r -d '' f; do
  cp "$f" "$out/content/scene-$(basename "$f" .scene.json)"
done < <(find "$assets" -name '*.scene.json' -print0)
while IFS= read -r -d '' f; do
  name=$(basename "$f" .template.json)
  { printf '#template %s\n' "$name"; cat "$f"; } > "$out/content/template-$name"
done < <(find "$assets" -name '*.template.json' -print0)
while IFS= read -r -d '' f; do
  name=$(basename "$f" .asset.json)
  folder=$(dirname "${f#"$assets"/}")
  { printf '#asset %s %s\n' "$name" "$folder"; cat "$f"; } > "$out/content/asset-$name"
done < <(find "$assets" -name '*.asset.json' -print0)

# Dictionaries: every quoted word of the shipped JSON (keys, type and enum names), plus JSON's own tokens.
words() { find "$@" -name '*.json' -print0 | xargs -0 grep -oh '"[A-Za-z_][A-Za-z0-9_.]*"' | sort -u; }
tokens='"{"
"}"
"["
"]"
":"
","
"true"
"false"
"null"
"1e400"
"-1"
"\\u0000"'
{ echo "$tokens"; words "$assets"; printf '"#%s "\n' template asset scene; } | awk '{ printf "w%d=%s\n", NR, $0 }' > "$out/content.dict"
{ echo "$tokens"; words "$assets/data/RemoteVariables.asset.json" "$root/tests/data"; echo '"Parameters"'; echo '"Incremental"'; echo '"LevelOrder"'; } |
  awk '{ printf "w%d=%s\n", NR, $0 }' > "$out/remote_text.dict"
{ echo "$tokens"; words "$assets/data/PlayerData.asset.json"; grep -oh '"m_[A-Za-z]*"' "$here"/seeds/save_file/* | sort -u; echo '"#backup"'; } |
  awk '{ printf "w%d=%s\n", NR, $0 }' > "$out/save_file.dict"
{ echo "$tokens"; printf '"%s"\n' frame kind finger x y key size down move up key-down key-up Space Escape F1 A; } |
  awk '{ printf "w%d=%s\n", NR, $0 }' > "$out/input_script.dict"
echo "seeds: $(find "$out" -type f ! -name '*.dict' | wc -l) files in $out"
