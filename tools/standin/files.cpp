// The general picture upload (POST /files/image, a multipart form with the
// field "file") and the pictures it keeps, served back under
// "/api/files/image/<name>" without a token, as picture loaders send none.
// The chat's attachments: a photo (POST /files/agent-image, stored under
// "/uploads/agent-images/<name>" and served by media.cpp) and a document
// (POST /files/document, at most 10 MiB). Videos (POST /files/video) are
// kept the same way and served back under "/api/files/video/<name>".

#include "router.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>

namespace bm::standin {

namespace {

// The uploads compare with `>`, so a file of exactly 10,485,760 bytes is still accepted.
constexpr qsizetype kMaxImageBytes = 10 * 1024 * 1024;
constexpr qsizetype kMaxDocumentBytes = 10 * 1024 * 1024;
// Large enough for a long lecture recording.
constexpr qsizetype kMaxVideoBytes = qsizetype(1536) * 1024 * 1024;

// Judges a picture by its first bytes, whatever name it was sent under. An empty result means none
// of the four formats matched, and both picture uploads refuse on it.
QByteArray contentTypeOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("\xFF\xD8"))
        return "image/jpeg";
    if (bytes.startsWith("GIF8"))
        return "image/gif";
    // RIFF is a container that WAV and AVI files use too, so the four bytes at offset 8 must name
    // the format as well.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

Reply upload(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty())
        return Reply::error(400, QStringLiteral("请选择图片"));
    if (part->data.size() > kMaxImageBytes)
        return Reply::error(413, QStringLiteral("图片不能超过 10MB"));
    const QByteArray type = contentTypeOf(part->data);
    if (type.isEmpty())
        return Reply::refuse(400, QStringLiteral("不支持的图片格式"));
    // The stored name is made here; nothing of the sent name reaches it.
    const QByteArray digest = QCryptographicHash::hash(part->data, QCryptographicHash::Sha1).toHex().left(16);
    // The extension follows the detected type. JPEG is the only type left for the last branch,
    // since an empty one was refused above.
    const QString extension = type == "image/png" ? QStringLiteral("png")
        : type == "image/gif"                     ? QStringLiteral("gif")
        : type == "image/webp"                    ? QStringLiteral("webp")
                                                  : QStringLiteral("jpg");
    // The name joins the user's id and the first 16 hex digits of the SHA-1, as in
    // "7-0123456789abcdef.png". The same picture sent again by the same user gets the same name,
    // while another user's copy gets a different one.
    const QString name = QStringLiteral("%1-%2.%3").arg(call.me().id).arg(QString::fromLatin1(digest), extension);
    call.store.images.insert(name, Store::StoredImage{part->data, type});
    return Reply::ok(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/image/") + name},
                                 {QStringLiteral("name"), name}});
}

// Makes the stored name from the user's id, the content and the extension. The extension goes in
// unchecked, so callers pass a fixed one or one they have already matched against their list.
QString storedName(Call &call, const QByteArray &bytes, const QString &extension)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("%1-%2.%3").arg(call.me().id).arg(QString::fromLatin1(digest), extension);
}

Reply agentImage(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty())
        return Reply::error(400, QStringLiteral("请选择图片"));
    if (part->data.size() > kMaxImageBytes)
        return Reply::refuse(413, QStringLiteral("图片不能超过 10MB"));
    const QByteArray type = contentTypeOf(part->data);
    if (type.isEmpty())
        return Reply::refuse(400, QStringLiteral("不支持的图片格式"));
    const QString name =
        storedName(call, part->data, type == "image/png" ? QStringLiteral("png") : QStringLiteral("jpg"));
    // The "agent/" prefix keeps these entries apart from those of `upload` in the same map, where
    // the same user and picture could give the same name. The URL leaves the prefix out, so a
    // lookup from it has to put it back.
    call.store.images.insert(QStringLiteral("agent/") + name, Store::StoredImage{part->data, type});
    return Reply::ok(QJsonObject{{QStringLiteral("url"), QStringLiteral("/uploads/agent-images/") + name},
                                 {QStringLiteral("name"), QFileInfo(part->fileName).fileName()}});
}

Reply document(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty())
        return Reply::error(400, QStringLiteral("请选择文档"));
    if (part->data.size() > kMaxDocumentBytes)
        return Reply::refuse(413, QStringLiteral("文档最大 10MB"));
    // Only the sent name's last part is shown back; the stored name is ours.
    const QString shown = QFileInfo(part->fileName).fileName();
    // Only the part after the last dot counts, in lower case: "notes.v2.PDF" gives "pdf". A name
    // without a dot gives an empty extension, which is not in the list and is refused.
    const QString extension = QFileInfo(shown).suffix().toLower();
    static const QStringList allowed = {QStringLiteral("txt"), QStringLiteral("md"),  QStringLiteral("docx"),
                                        QStringLiteral("doc"), QStringLiteral("pdf"), QStringLiteral("csv")};
    if (!allowed.contains(extension))
        return Reply::refuse(400, QStringLiteral("不支持的文档格式"));
    const QString name = storedName(call, part->data, extension);
    return Reply::ok(QJsonObject{{QStringLiteral("url"), QStringLiteral("/uploads/documents/") + name},
                                 {QStringLiteral("name"), shown}});
}

Reply image(Call &call)
{
    const QString name = call.params.value(QStringLiteral("name"));
    // The name serves purely as a key into the map, and no file path is built from it. The picture
    // goes out with the type found at upload.
    const auto it = call.store.images.constFind(name);
    if (it == call.store.images.constEnd())
        return Reply::error(404, QStringLiteral("图片不存在"));
    return Reply::bytes(it->bytes, it->contentType);
}

// The media type of a video by its extension; empty for anything else.
QByteArray videoTypeOf(const QString &extension)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("mp4"), "video/mp4"},        {QStringLiteral("m4v"), "video/mp4"},
        {QStringLiteral("mov"), "video/quicktime"},  {QStringLiteral("webm"), "video/webm"},
        {QStringLiteral("mkv"), "video/x-matroska"}, {QStringLiteral("avi"), "video/x-msvideo"},
    };
    // The keys are in lower case, so a caller must lower the extension first, as `uploadVideo`
    // does.
    return types.value(extension);
}

Reply uploadVideo(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty())
        return Reply::error(400, QStringLiteral("请选择视频"));
    // The limit is 1536 MiB, or 1,610,612,736 bytes, which the message gives as 1.5GB.
    if (part->data.size() > kMaxVideoBytes)
        return Reply::refuse(413, QStringLiteral("视频不能超过 1.5GB"));
    // The sent name alone decides the type here, unlike for pictures: "lecture.MOV" becomes "mov"
    // and is served as `video/quicktime`. The content is not looked at.
    const QString extension = QFileInfo(part->fileName).suffix().toLower();
    const QByteArray type = videoTypeOf(extension);
    if (type.isEmpty())
        return Reply::refuse(400, QStringLiteral("不支持的视频格式"));
    const QString name = storedName(call, part->data, extension);
    call.store.videos.insert(name, Store::StoredImage{part->data, type});
    return Reply::ok(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/video/") + name},
                                 {QStringLiteral("name"), name}});
}

Reply video(Call &call)
{
    // Videos have a map of their own, so a picture's name finds nothing here.
    const auto it = call.store.videos.constFind(call.params.value(QStringLiteral("name")));
    if (it == call.store.videos.constEnd())
        return Reply::error(404, QStringLiteral("视频不存在"));
    return Reply::bytes(it->bytes, it->contentType);
}

void setup(Router &router)
{
    // The uploads need a signed-in user because the stored names contain the id from `call.me()`.
    // The two public handlers never ask for the user, and must stay that way to work without a
    // token.
    router.add("POST", QStringLiteral("/files/image"), Access::SignedIn, upload);
    router.add("GET", QStringLiteral("/files/image/{name}"), Access::Public, image);
    router.add("POST", QStringLiteral("/files/agent-image"), Access::SignedIn, agentImage);
    router.add("POST", QStringLiteral("/files/document"), Access::SignedIn, document);
    router.add("POST", QStringLiteral("/files/video"), Access::SignedIn, uploadVideo);
    router.add("GET", QStringLiteral("/files/video/{name}"), Access::Public, video);
}

// Built during static initialisation, this object is the only thing here that refers to `setup`;
// without it these routes would not be registered.
const Area area("files", setup);

} // namespace

} // namespace bm::standin
