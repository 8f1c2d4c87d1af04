#!/usr/bin/env bash
# Runs qmllint over every QML file under src/ against the built "Brenmoor"
# module and fails on any warning.
#   qml_lint.sh <qmllint> <src dir> <build dir of src>
set -euo pipefail
qmllint=$1
src=$(realpath "$2")
build=$(realpath "$3")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
module=$tmp/Brenmoor
mkdir -p "$module"
# The module as qmllint expects it: qmldir, type info and every QML file
# under its plain name (the module's resources are flat).
grep -v '^prefer ' "$build/qmldir" > "$module/qmldir"
echo "depends QtQuick" >> "$module/qmldir"
ln -s "$build/brenmoor_app.qmltypes" "$module/brenmoor_app.qmltypes"
mapfile -t files < <(find "$src" -name '*.qml' | sort)
for f in "${files[@]}"; do
  ln -sf "$f" "$module/$(basename "$f")"
done

# Qt 6.4's qmllint reports every access from a delegate to an id outside it
# as unqualified, so that category only informs.
out=$("$qmllint" -I "$tmp" --unqualified info "${files[@]}" 2>&1) || true

# Gaps of Qt 6.4's own type information that qmllint reports on any QtQuick
# file: Qt.* enumerations, the cursor, button and easing properties, the
# easing curve type and childrenRect's rect type.
known='Property "[A-Za-z]+" not found on type "Qt"|No type found for property "(cursorShape|acceptedButtons|easing)"|Type "QRectF" of property "childrenRect" not found|Type "QEasingCurve" of property'
warnings=$(printf '%s\n' "$out" | grep '^Warning:' | grep -v -E "$known" || true)
if [ -n "$warnings" ]; then
  printf '%s\n' "$out"
  echo
  echo "qmllint warnings:"
  printf '%s\n' "$warnings"
  exit 1
fi
echo "qmllint: ${#files[@]} files clean"
