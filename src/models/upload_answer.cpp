/*
 * Fetches the one required text of an upload's answer.
 */
#include "models/upload_answer.h"

#include "utils/json_reader.h"

namespace bm {

QString uploadedFileUrl(const QJsonValue &data)
{
    return JsonReader(data, "data").reqString(QStringLiteral("url"));
}

} // namespace bm
