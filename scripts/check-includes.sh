#!/usr/bin/env bash
# check-includes.sh [ROOT]
# Keeps the walls between the folders of src/. The layers are store, then forms, then shell;
# every other folder under src/ is a module (a new folder is one from the day it appears): it
# includes only itself and the layers. app/ composes the modules and the layers; the desktop
# stands on app/ and the layers, and on history/ only for the place keeper it implements.
# Nothing includes app/ but the desktop, and nothing includes the desktop. Each include over a
# wall is named as FILE:LINE, and the status is 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers="store forms shell"
modules=""
for dir in src/*/; do
    folder=$(basename "$dir")
    case " $layers app desktop " in
        *" $folder "*) ;;
        *) modules="$modules $folder" ;;
    esac
done
# The folders each folder may include, itself excepted.
allowed_for() {
    case $1 in
        store) echo "" ;;
        forms) echo "store" ;;
        shell) echo "forms store" ;;
        app) echo "$modules $layers" ;;
        desktop) echo "app history $layers" ;;
        *) echo "$layers" ;;
    esac
}

status=0
for folder in $layers $modules app desktop; do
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
