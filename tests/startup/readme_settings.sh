#!/usr/bin/env bash
# The README's Settings table names every LYRANO_* variable that the app, the
# stand-in and the scripts read, and no other. C++ reads a variable by its name
# as a string of its own (getenv("LYRANO_X")); the scripts by $LYRANO_X or
# ${LYRANO_X...}.
set -euo pipefail
cd "${1:?usage: readme_settings.sh SOURCE_DIR}"

read_in_code() {
  grep -rhoE '"LYRANO_[A-Z0-9_]+"' --include='*.cpp' --include='*.h' app ui platform base devservice | tr -d '"'
  grep -rhoE '\$\{?LYRANO_[A-Z0-9_]+' scripts | sed -E 's/^\$\{?//'
}

in_table() {
  awk '/^## /{inside = ($0 == "## Settings")} inside && /^\| `LYRANO_/' README.md |
    sed -E 's/^\| `(LYRANO_[A-Z0-9_]+)`.*/\1/'
}

code=$(read_in_code | sort -u)
table=$(in_table | sort -u)
missing=$(comm -23 <(echo "$code") <(echo "$table"))
stale=$(comm -13 <(echo "$code") <(echo "$table"))
if [[ -n $missing || -n $stale ]]; then
  [[ -z $missing ]] || printf 'read in the code but not in the README'"'"'s Settings table:\n%s\n' "$missing"
  [[ -z $stale ]] || printf 'in the README'"'"'s Settings table but read nowhere:\n%s\n' "$stale"
  exit 1
fi
echo "the README's Settings table names all $(echo "$code" | wc -l) variables the code reads"
