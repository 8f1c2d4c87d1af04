// Files of the assistant: speech for a text (a short tone of raw 16-bit
// PCM with its sample rate in "x-audio-sample-rate"), a generated slide
// deck and uploaded chat images.

#include "router.h"

#include <cmath>

namespace bm::standin {

namespace {

constexpr int kSpeechRate = 16000;

// About 0.1 s of a 440-Hz tone per character, at most 2 s.
QByteArray tone(const QString &text)
{
    const int samples = std::min(kSpeechRate * 2, int(text.size()) * kSpeechRate / 10);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto v = qint16(6000 * std::sin(2 * M_PI * 440.0 * i / kSpeechRate));
        pcm[2 * i] = char(v & 0xff);
        pcm[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return pcm;
}

Reply speech(Call &call)
{
    const QString text = call.query(QStringLiteral("text")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return Reply::error(400, QStringLiteral("缺少参数 text"));
    Reply reply = Reply::bytes(tone(text), "application/octet-stream");
    reply.headers.append({"x-audio-sample-rate", QByteArray::number(kSpeechRate)});
    return reply;
}

// A minimal deck: an empty zip archive (the end-of-central-directory
// record alone), which is what a .pptx is made of.
Reply deck(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    if (id <= 0)
        return Reply::error(404, QStringLiteral("演示文稿不存在"));
    QByteArray zip("PK\x05\x06", 4);
    zip.append(QByteArray(18, '\0'));
    return Reply::bytes(zip, "application/vnd.openxmlformats-officedocument.presentationml.presentation");
}

Reply image(Call &call)
{
    const QString name = call.params.value(QStringLiteral("name"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return Reply::error(404, QStringLiteral("图片不存在"));
    // A photo the chat uploaded comes back as sent.
    const auto stored = call.store.images.constFind(QStringLiteral("agent/") + name);
    if (stored != call.store.images.constEnd())
        return Reply::bytes(stored->bytes, stored->contentType);
    // A small light-blue picture for every uploaded name.
    static const QByteArray png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x18\x00"
                                "\x00\x00\x10\x08\x02\x00\x00\x00\x83\x46\x28\xc2\x00\x00\x00\x1a\x49\x44\x41\x54\x78"
                                "\xda\x63\xe8\xdb\xf1\x94\x2a\x88\x61\xd4\xa0\x51\x83\x46\x0d\x1a\x35\x88\x32\x04\x00"
                                "\x15\x55\x40\xae\x75\x31\x7b\x8e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                                83);
    return Reply::bytes(png, "image/png");
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/ai/speech"), Access::SignedIn, speech);
    router.add("GET", QStringLiteral("/agent/ppt/{id}/download"), Access::SignedIn, deck);
    router.add("GET", QStringLiteral("/files/agent-image/{name}"), Access::SignedIn, image);
}

const Area area("media", setup);

} // namespace

} // namespace bm::standin
