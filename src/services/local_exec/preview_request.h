#pragma once

// Reading one request to the preview server: the head as it arrives, then
// what it asks for, checked before the disk is touched. Pure functions of
// the bytes received, so that they can be fuzzed on their own.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace bm::previewrequest {

// A request head larger than this is refused.
inline constexpr qsizetype kMaxHeadBytes = 16 * 1024;

using Headers = QList<QPair<QByteArray, QByteArray>>; // names in lower case

struct Head {
    enum Status { Incomplete, TooLarge, Complete };
    Status status = Incomplete;
    QByteArray requestLine;
    Headers headers;
    qint64 contentLength = 0; // as announced; 0 when absent or unreadable
    qsizetype bodyStart = 0;  // where the body starts in the buffer
};

// The head at the start of `buffer`: Incomplete until the blank line after
// it arrived, TooLarge past kMaxHeadBytes.
Head readHead(const QByteArray &buffer);

// What to do with a complete request: look up the file `name` (relative,
// "/" between parts) when `status` is 0, else answer `status`.
struct Target {
    int status = 0;
    QString name;
    bool withBody = false; // GET, not HEAD
};

// Checks a request to the server at `expectedHost` ("127.0.0.1:<port>")
// whose addresses start with `prefix`; `serving` is false when no folder is
// served. Hidden names (a part starting with ".") and names that hold a
// backslash or a slash sent encoded are refused (403) whether or not
// anything exists there, so the answer says nothing about the disk.
Target checkRequest(const Head &head, const QByteArray &expectedHost, const QByteArray &prefix, bool serving);

} // namespace bm::previewrequest
