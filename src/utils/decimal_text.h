#pragma once

#include <QString>

namespace bm {

// A decimal number as the course screens write it: the shortest text that
// reads back as the same number, with at least one digit after the point
// (3 -> "3.0", 2.5 -> "2.5").
QString decimalText(double value);

} // namespace bm
