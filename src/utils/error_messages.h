#pragma once

#include <QString>

#include <exception>

namespace bm {

// The Chinese text a screen shows for a failed call: the server's own
// non-empty "message" of an HTTP error; a time-out or connection text for
// transport failures; `fallback` for everything else (cancelled requests,
// certificate failures, HTTP errors without a message, parse errors and any
// other exception).
QString friendlyErrorMessage(const std::exception &error, const QString &fallback);
QString friendlyErrorMessage(const std::exception_ptr &error, const QString &fallback);

} // namespace bm
