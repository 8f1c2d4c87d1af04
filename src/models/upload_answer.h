#pragma once

#include <QJsonValue>
#include <QString>

namespace bm {

// The stored file's address in an upload's answer: the text under "url" of
// `data`. Raises ParseError when `data` is not an object or has no text
// there.
QString uploadedFileUrl(const QJsonValue &data);

} // namespace bm
