#!/usr/bin/env bash
# Runs qmllint over every QML file under src/ against the built "Brenmoor"
# module and fails on any warning.
#   qml_lint.sh <qmllint> <src dir> <build dir of src> [qualified dirs]
# Qualified dirs (relative to src, separated by ":") hold QML files that are
# reached by a directory import of their folder's name rather than as module
# types; they are laid out as at run time, under "<folder name>/".
#
# Unqualified access is a warning like any other: every file is checked in
# full.
set -euo pipefail
qmllint=$1
src=$(realpath "$2")
build=$(realpath "$3")
IFS=: read -r -a qualified <<< "${4:-}"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
module=$tmp/Brenmoor
mkdir -p "$module"
# The module as qmllint expects it: qmldir, type info and every QML file
# under its plain name (the module's resources are flat).
grep -v '^prefer ' "$build/qmldir" > "$module/qmldir"
echo "depends QtQuick" >> "$module/qmldir"
ln -s "$build/brenmoor_app.qmltypes" "$module/brenmoor_app.qmltypes"
# Files are copied, not linked: qmllint resolves a directory import from the
# file's real place, and at run time that place is the module's folder.
mapfile -t files < <(find "$src" -name '*.qml' | sort)
copies=()
for f in "${files[@]}"; do
  dir=$(dirname "${f#"$src"/}")
  target="$module/$(basename "$f")"
  for q in "${qualified[@]}"; do
    if [ "$dir" = "$q" ]; then
      mkdir -p "$module/$(basename "$q")"
      target="$module/$(basename "$q")/$(basename "$f")"
    fi
  done
  cp "$f" "$target"
  copies+=("$target")
done

lint() { "$qmllint" -I "$tmp" "$@" 2>&1 || true; }
out=$(lint --unqualified warning "${copies[@]}")$'\n'
# Name the source files in the report.
for i in "${!files[@]}"; do
  out=${out//"${copies[$i]}"/"${files[$i]}"}
done

# Gaps of Qt 6.4's own type information that qmllint reports on any QtQuick
# file: Qt.* enumerations, the cursor, button and easing properties, the
# easing curve type and childrenRect's rect type; QLocale and the input
# method hints; the point, rect and size
# value types (an Image's sourceSize, a ShaderEffectSource's sourceRect and
# textureSize, a C++ QPointF property); the list models made in QML (their base, QAbstractItemModel,
# has no type information);
# and Qt5Compat.GraphicalEffects, whose private module ships no type file.
known='Property "[A-Za-z]+" not found on type "Qt"|No type found for property "(cursorShape|acceptedButtons|easing|sourceSize|sourceRect|textureSize|offset|locale|inputMethodHints)"|Type "QRectF" of property "childrenRect" not found|Type "QEasingCurve" of property'
known+='|(point|rect) was not found\. Did you add all import paths\?|Type "(point|rect|QPointF)" of property "[A-Za-z]+" not found'
# A list model made in QML: Qt 6.4 ships no type information for its base,
# QAbstractItemModel, so qmllint cannot resolve the model's own type.
known+='|QAbstractItemModel was not found\. Did you add all import paths\?|'"'"'?(Type )?(CommandPaletteModel|ReplyBlockModel)'"'"'? is used but it is not resolved'
known+='|Warnings occurred while importing module "Qt5Compat\.GraphicalEffects"|QML types file does not exist: [^ ]*/Qt5Compat/GraphicalEffects/private/plugins\.qmltypes'
warnings=$(printf '%s\n' "$out" | grep '^Warning:' | grep -v -E "$known" || true)
status=0
if [ -n "$warnings" ]; then
  printf '%s\n' "$out"
  echo
  echo "qmllint warnings:"
  printf '%s\n' "$warnings"
  status=1
fi
[ $status -ne 0 ] && exit $status
echo "qmllint: ${#files[@]} files clean"
