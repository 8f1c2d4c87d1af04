#!/usr/bin/env bash
# Runs qmllint over every QML file of the app's modules, as the build lays
# them out (build/qml/Brenmoor/<Module>/: qmldir, type information and each
# file under its plain name), and fails on any warning.
#   qml_lint.sh <qmllint> <src dir> <build/qml dir>
#
# Unqualified access is a warning like any other: every file is checked in
# full.
set -euo pipefail
qmllint=$1
src=$(realpath "$2")
build=$(realpath "$3")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A copy of the module tree without the "prefer" lines (which point qmllint
# at the resources) and with QtQuick as every module's dependency.
cp -r "$build/Brenmoor" "$tmp/Brenmoor"
while IFS= read -r -d '' qmldir; do
  grep -v '^prefer ' "$qmldir" > "$qmldir.new"
  echo "depends QtQuick" >> "$qmldir.new"
  mv "$qmldir.new" "$qmldir"
done < <(find "$tmp/Brenmoor" -name qmldir -print0)
# Every source file must have its copy in the tree (the build lists where
# each lands): one missing from a module's file list would go unchecked.
declare -A copy_of
while IFS='=' read -r copy rel; do
  [ -n "$copy" ] && copy_of[$rel]=$copy
done < "$build/qml_sources.txt"
mapfile -t files < <(find "$src" -name '*.qml' | sort)
copies=()
declare -A source_of
for f in "${files[@]}"; do
  rel=${f#"$src"/}
  copy="$tmp/${copy_of[$rel]:-}"
  if [ -z "${copy_of[$rel]:-}" ] || [ ! -f "$copy" ]; then
    echo "qmllint: $rel has no copy${copy_of[$rel]:+ at ${copy_of[$rel]}} in the build" >&2
    exit 1
  fi
  copies+=("$copy")
  source_of[$copy]=$f
done

lint() { "$qmllint" -I "$tmp" "$@" 2>&1 || true; }
out=$(lint --unqualified warning "${copies[@]}")$'\n'
# Name the source files in the report.
for copy in "${copies[@]}"; do
  out=${out//"$copy"/"${source_of[$copy]}"}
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
