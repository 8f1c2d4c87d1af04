#pragma once

#include <QChar>
#include <QString>

namespace bm {

// The leading label of a choice option ("A. ", "B、", "C．").
struct OptionLabel {
    // `text` without its leading label: one upper-case letter from "A" to
    // `lastLetter` at the very start, then ".", "、" or "．", then any white
    // space. A text with no such label is returned unchanged.
    static QString strip(const QString &text, QChar lastLetter);
    // The letter of the option at `position` (0 gives "A", 4 gives "E").
    static QString letter(int position);
};

} // namespace bm
