// libFuzzer target: the community's post page, the post detail and the
// nested comment thread. Any input either reads or is refused with a
// ParseError (a bad element fails its whole page or list); nothing else
// escapes, however deep the replies nest.

#include "models/community_post.h"
#include "models/post_detail_records.h"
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

int depthOf(const CommunityComment &c)
{
    int deepest = 0;
    for (const CommunityComment &r : c.replies)
        deepest = std::max(deepest, depthOf(r));
    return deepest + 1;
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
    tryRead([&] {
        const QList<CommunityPost> page = CommunityPost::pageFromJson(value);
        for (const CommunityPost &p : page) {
            if (p.imageUrls.contains(QString()))
                qFatal("an empty picture path was kept");
        }
    });
    tryRead([&] {
        PostDetail post = PostDetail::fromJson(value);
        post.applyEdit({{QStringLiteral("action"), QStringLiteral("updated")},
                        {QStringLiteral("content"), post.content()},
                        {QStringLiteral("imageUrls"), post.imageUrls()}});
        if (post.imageUrls() != CommunityPost::splitPaths(post.imageUrls().join(u',')))
            qFatal("an edit changed the pictures");
    });
    tryRead([&] {
        const QList<CommunityComment> thread = CommunityComment::threadFromJson(value);
        for (const CommunityComment &c : thread) {
            if (depthOf(c) > 1024)
                qFatal("deeper than the JSON reader allows");
            (void)c.replyValues();
            (void)c.likeText();
        }
    });
    tryRead([&] { (void)CommentLikeState::fromJson(value); });
    return 0;
}
