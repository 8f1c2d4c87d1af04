#pragma once

// Server-sent events: the event record and the pure parts of reading a
// stream (UTF-8 decoding and the line parser). The network side is
// SseClient (sse_client_io.h).

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <optional>

namespace bm {

// One delivered event. Immutable once built.
struct SseEvent {
    QString event = QStringLiteral("message"); // the last "event:" line, else "message"
    QString data;                              // the data lines joined with "\n"
    std::optional<QString> id;                 // the last "id:" line; none when there was none

    bool operator==(const SseEvent &) const = default;
};

// The line parser of one connection. Feed it decoded text in any pieces;
// it calls the sink once for every complete event that has data. Lines
// end at a line feed only; carriage returns inside a line are dropped.
// The text is scanned once: consumed lines are cut from the buffer once
// per feed, and a line that spans feeds is not rescanned from its start.
class SseLineParser
{
public:
    using Sink = std::function<void(SseEvent &&)>;

    // The most text one event may hold before it ends (its unfinished line
    // and its data lines together, in UTF-16 units). Past it the parser
    // drops what it holds, delivers nothing more and reports overflowed():
    // a stream that never ends its event cannot fill the memory.
    static constexpr qsizetype maxPendingChars = 8 * 1024 * 1024;

    explicit SseLineParser(Sink sink)
        : m_sink(std::move(sink))
    {
    }

    void feed(QStringView text);
    // Whatever is pending (an event without its closing empty line, an
    // unfinished line) is dropped; the parser starts afresh.
    void reset();
    // An event grew past maxPendingChars.
    bool overflowed() const { return m_overflowed; }

private:
    void handleLine(QStringView line);
    void dispatch();
    void overflow();

    Sink m_sink;
    QString m_buffer;
    qsizetype m_scanFrom = 0; // no line feed before this offset of m_buffer
    QString m_name = QStringLiteral("message");
    std::optional<QString> m_id;
    QString m_data;
    bool m_hasData = false;
    bool m_overflowed = false;
};

// Bytes of a body to events: a stateful UTF-8 decoder in front of the line
// parser. Once the bytes turn out not to be UTF-8, or an event grows past
// the parser's limit, feed() answers false and delivers nothing more (the
// caller ends the connection).
class SseStreamDecoder
{
public:
    explicit SseStreamDecoder(SseLineParser::Sink sink)
        : m_parser(std::move(sink))
    {
    }

    bool feed(QByteArrayView bytes);
    bool failed() const { return m_failed; }
    // The failure was an event past the parser's limit.
    bool tooLong() const { return m_parser.overflowed(); }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    SseLineParser m_parser;
    bool m_failed = false;
};

} // namespace bm

Q_DECLARE_METATYPE(bm::SseEvent)
