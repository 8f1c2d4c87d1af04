#pragma once

#include "utils/json_reader.h"

#include <QStringList>

namespace bm {

// Field readers shared by the records whose lists and flags are read
// leniently element by element (the strict reader covers the rest).

// A list of texts built from each element's text form: a text as it is, the
// number 3 as "3", true as "true". A missing or null key gives an empty
// list; a present value that is not a list fails the parse.
QStringList textFormList(const JsonReader &reader, const QString &key);

// True only when the value is the boolean true; anything else (missing,
// null, the text "true", 1) is false and never fails the parse.
bool trueOnlyWhenTrue(const JsonReader &reader, const QString &key);

} // namespace bm
