// libFuzzer target: the event-stream reader (UTF-8 decoding and the line
// parser). The first byte picks how the rest is cut into chunks; every cut
// must give the same failure flag and, without a failure, the same events
// as reading the whole body at once and as a plain line-by-line reading.

#include "services/sse_event.h"

#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

[[noreturn]] void fail(const char *what)
{
    qFatal("fuzz invariant broken: %s", what);
}

struct Outcome {
    QList<SseEvent> events;
    bool failed = false;
};

Outcome readInChunks(const QByteArray &body, const QList<qsizetype> &cuts)
{
    Outcome out;
    SseStreamDecoder decoder([&](SseEvent &&e) { out.events.append(std::move(e)); });
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        if (!decoder.feed(QByteArrayView(body.constData() + from, cut - from)))
            break;
        from = cut;
    }
    if (!decoder.failed())
        decoder.feed(QByteArrayView(body.constData() + from, body.size() - from));
    out.failed = decoder.failed();
    return out;
}

// The rules read plainly over the whole text.
QList<SseEvent> reference(const QString &text)
{
    QList<SseEvent> out;
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast(); // an unfinished last line is dropped
    QString name = QStringLiteral("message");
    std::optional<QString> id;
    QStringList data;
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty()) {
            if (!data.isEmpty())
                out.append(SseEvent{name, data.join(QLatin1Char('\n')), id});
            name = QStringLiteral("message");
            id.reset();
            data.clear();
        } else if (line.startsWith(QLatin1String("event:"))) {
            name = line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("id:"))) {
            id = line.mid(3).trimmed();
        } else if (line.startsWith(QLatin1String("data:"))) {
            QString value = line.mid(5);
            if (value.startsWith(QLatin1Char(' ')))
                value.remove(0, 1);
            data.append(value);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Outcome whole = readInChunks(body, {});
    QList<qsizetype> cuts;
    const qsizetype step = 1 + seed % 7;
    for (qsizetype at = step; at < body.size(); at += step + (at % 3))
        cuts.append(at);
    const Outcome chunked = readInChunks(body, cuts);
    QList<qsizetype> bytewise;
    for (qsizetype at = 1; at < body.size(); ++at)
        bytewise.append(at);
    const Outcome single = readInChunks(body, bytewise);

    if (whole.failed != chunked.failed || whole.failed != single.failed)
        fail("the failure depends on the cut");
    if (!whole.failed) {
        if (whole.events != chunked.events || whole.events != single.events)
            fail("the events depend on the cut");
        if (whole.events != reference(QString::fromUtf8(body)))
            fail("the events differ from the plain reading");
    }
    return 0;
}
