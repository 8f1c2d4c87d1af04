// libFuzzer target: what the compose page reads of the server and of its
// route: an upload's answer, a saved post's answer (the "updated" map and
// its address lists) and the "post" map of an edit. Any input either reads
// or is refused with a ParseError; nothing else escapes, and no address in
// a list is empty or has blanks at its ends.

#include "models/post_compose_result.h"
#include "models/upload_answer.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

void checkUrls(const QStringList &urls)
{
    for (const QString &url : urls) {
        if (url.isEmpty() || url.trimmed() != url || url.contains(QLatin1Char(',')))
            qFatal("a malformed address in a list");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    try {
        (void)uploadedFileUrl(value);
    } catch (const ParseError &) {
    }
    checkUrls(parsePostUrls(value));
    const QJsonObject answer = value.toObject();
    const QVariantMap updated = postUpdatedResult(answer, QStringLiteral("正文"), QStringLiteral("其他"));
    checkUrls(updated.value(QStringLiteral("imageUrls")).toStringList());
    if (updated.value(QStringLiteral("action")).toString() != QLatin1String("updated"))
        qFatal("the updated map lost its action");
    const PostComposeInput input = PostComposeInput::fromRouteValue(answer.toVariantMap());
    if (!input.isEdit || input.tag.isEmpty())
        qFatal("an edit without its tag");
    for (const QString &url : input.imageUrls) {
        if (url.isEmpty())
            qFatal("an empty picture address");
    }
    if ((input.videoUrl && input.videoUrl->isEmpty()) || (input.videoCoverUrl && input.videoCoverUrl->isEmpty()))
        qFatal("an empty video address");
    return 0;
}
