#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace bm {

// The workbench's stored pane layout: the widths the user dragged the
// explorer and the right pane to (none: the layout mode's default) and
// whether each column is collapsed. Kept as one JSON text under
// "workbench_layout_v1", the same entry for every account of the machine.
struct WorkbenchLayoutEntry {
    static inline const QString kPreferenceKey = QStringLiteral("workbench_layout_v1");

    std::optional<double> filesWidth;
    std::optional<double> rightWidth;
    bool filesCollapsed = false;
    bool rightCollapsed = false;

    // Reads `text` into `into` field by field, in the entry's key order
    // (filesWidth, rightWidth, filesCollapsed, rightCollapsed). A width is
    // any JSON number (absent or null: none), a flag true or false (absent
    // or null: false). Reading stops at the first fault (not JSON, not an
    // object, a width that is no number, a flag that is no boolean): the
    // fields read before it keep their new values, the rest keep theirs,
    // and the answer is false. True when every field was read.
    static bool readInto(const QByteArray &text, WorkbenchLayoutEntry &into);

    // The entry's JSON text with its keys in order; a width only when it is
    // set, written as a real number (a whole width keeps ".0").
    QByteArray toJson() const;

    bool operator==(const WorkbenchLayoutEntry &) const = default;
};

// A real number as JSON text that always reads back as a real: 252 -> "252.0",
// 252.5 -> "252.5". A value that is not finite is written as 0.0.
QByteArray realNumberText(double value);

} // namespace bm
