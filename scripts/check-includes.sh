#!/usr/bin/env bash
# check-includes.sh [ROOT]
# Keeps the walls between the folders of src/: a module (disease, drug, search, symptom, info,
# compat, special, prescription, history, fulltext) includes only itself and the layers below it (shell,
# forms, store); a layer includes only the layers below it (store, then forms, then shell); app/
# includes everything but the desktop. The desktop and the tools are not checked: they stand
# on app/. Each include over a wall is named as FILE:LINE, and the status is 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

modules="disease drug search symptom info compat special prescription history fulltext"
# The folders each folder may include, itself excepted.
allowed_for() {
    case $1 in
        store) echo "" ;;
        forms) echo "store" ;;
        shell) echo "forms store" ;;
        app) echo "$modules shell forms store" ;;
        *) echo "shell forms store" ;;
    esac
}

status=0
for folder in store forms shell $modules app; do
    [ -d "src/$folder" ] || continue
    allowed=" $folder $(allowed_for "$folder") "
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/' <<< "$text")
        # A relative include is read from the including file's folder.
        case $target in
            ../*) target=$(realpath -m --relative-to=src "$(dirname "$file")/$target") ;;
        esac
        top=${target%%/*}
        [ "$top" != "$target" ] || continue
        [ -d "src/$top" ] || continue
        if [[ $allowed != *" $top "* ]]; then
            echo "$file:$line: $folder/ includes $target ($top/ is not below $folder/)"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "src/$folder" \
        --include='*.h' --include='*.cpp' | sort -t: -k1,1 -k2,2n)
done
exit $status
