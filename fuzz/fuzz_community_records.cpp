// libFuzzer target: the community's answer readers (a member's profile, a
// member's posts, follow rows, the follow toggle, the buddy rows) and the
// forwarded post's text. Any input either reads or is refused with a
// ParseError; nothing else escapes, and the payload always stays JSON.

#include "models/community_records.h"
#include "models/partner_records.h"
#include "models/shared_post_payload.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

template<class F>
void tryRead(F read)
{
    try {
        read();
    } catch (const ParseError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.isArray() && !doc.array().isEmpty()) {
        const QJsonValue value = doc.array().at(0);
        tryRead([&] {
            CommunityProfile p = CommunityProfile::fromJson(value);
            p.applyFollow(!p.following);
        });
        tryRead([&] {
            const CommunityUserPost post = CommunityUserPost::fromJson(value);
            if (post.timeText().size() > 16 && post.createdAt.size() >= 16)
                qFatal("a shown time is at most 16 characters");
        });
        tryRead([&] { (void)JsonReader::listOf<FollowRow>(value.toArray()); });
        tryRead([&] { (void)FollowState::fromJson(value); });
        tryRead([&] { (void)PartnerListItem::fromJson(value); });
    }
    // The payload over arbitrary text: always one JSON object, never a
    // split character.
    SharedPostPayload payload;
    payload.postId = qint64(size);
    payload.author = QString::fromUtf8(bytes.left(8));
    payload.content = QString::fromUtf8(bytes);
    payload.tag = QStringLiteral("其他");
    const QString cut = SharedPostPayload::cutContent(payload.content);
    if (cut.size() > SharedPostPayload::kContentLimit)
        qFatal("the cut is longer than the limit");
    if (!cut.isEmpty() && cut.back().isHighSurrogate() && payload.content.size() > cut.size()
        && payload.content.at(cut.size()).isLowSurrogate())
        qFatal("the cut split a character");
    if (!QJsonDocument::fromJson(payload.toJson()).isObject())
        qFatal("the payload is not a JSON object");
    return 0;
}
