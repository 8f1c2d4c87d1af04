/*
 * Writes a forwarded post as compact JSON; the order of the add calls is the order of the keys.
 */
#include "models/shared_post_payload.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

QString SharedPostPayload::cutContent(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    // With limit 120, a surrogate pair at indexes 119 and 120 moves the cut to 119. Index `end` is
    // valid because the text is longer than the limit.
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end);
}

QByteArray SharedPostPayload::toJson() const
{
    OrderedJsonWriter out;
    out.add(u"postId"_s, QJsonValue(postId)).add(u"author"_s, author);
    if (!content.isEmpty())
        out.add(u"content"_s, cutContent(content));
    out.add(u"tag"_s, tag);
    if (imageUrl && !imageUrl->isEmpty())
        out.add(u"imageUrl"_s, *imageUrl);
    if (videoUrl && !videoUrl->isEmpty())
        out.add(u"videoUrl"_s, *videoUrl);
    return out.toJson();
}

} // namespace bm
