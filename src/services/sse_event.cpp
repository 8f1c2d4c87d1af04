/*
 * Turns the bytes of a stream into events. SseStreamDecoder decodes the bytes and passes the text
 * to SseLineParser::feed, which cuts it into lines; handleLine collects the fields and an empty
 * line makes dispatch hand the event to the sink. Failures last: after bad UTF-8 or an overflow,
 * the decoder refuses further input.
 */
#include "services/sse_event.h"

namespace bm {

namespace {
// The text after a field name, trimmed at both ends.
QString trimmedRest(QStringView line, qsizetype from)
{
    return line.mid(from).trimmed().toString();
}
} // namespace

void SseLineParser::feed(QStringView text)
{
    if (text.isEmpty() || m_overflowed)
        return;
    // An unfinished line past the limit is refused before it is kept.
    if (!text.contains(u'\n') && m_buffer.size() + text.size() + m_data.size() > maxPendingChars) {
        overflow();
        return;
    }
    m_buffer.append(text);
    const QChar *base = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    qsizetype start = 0;
    // After "data: a" the scan offset is 7; when "b\n\n" follows, the search starts there, yet the
    // line handled is the whole "data: ab".
    qsizetype pos = m_scanFrom;
    while (pos < size) {
        const qsizetype lf = QStringView(base + pos, size - pos).indexOf(u'\n');
        if (lf < 0)
            break;
        const qsizetype end = pos + lf;
        handleLine(QStringView(base + start, end - start));
        // overflow() has released m_buffer, so `base` no longer points at valid text. For the same
        // reason the sink must not feed or reset this parser.
        if (m_overflowed)
            return;
        start = end + 1;
        pos = start;
    }
    if (start > 0)
        m_buffer.remove(0, start);
    m_scanFrom = m_buffer.size();
    if (m_buffer.size() + m_data.size() > maxPendingChars)
        overflow();
}

void SseLineParser::overflow()
{
    reset();
    m_buffer.squeeze();
    m_data.squeeze();
    // Set last, because reset() clears it.
    m_overflowed = true;
}

void SseLineParser::reset()
{
    m_overflowed = false;
    m_buffer.clear();
    m_scanFrom = 0;
    m_name = QStringLiteral("message");
    m_id.reset();
    m_data.clear();
    m_hasData = false;
}

void SseLineParser::handleLine(QStringView raw)
{
    // Carriage returns never end a line; they are removed from it.
    QString stripped;
    QStringView line = raw;
    if (raw.contains(u'\r')) {
        stripped = raw.toString();
        stripped.remove(u'\r');
        line = stripped;
    }
    if (line.isEmpty()) {
        dispatch();
        return;
    }
    if (line.startsWith(u"data:")) {
        QStringView value = line.mid(5);
        // One space is dropped, so "data:  x" keeps " x".
        if (value.startsWith(u' '))
            value = value.mid(1);
        if (m_data.size() + value.size() + 1 > maxPendingChars) {
            overflow();
            return;
        }
        // m_hasData, not the text, tells whether a data line came before: "data:" followed by
        // "data:x" gives "\nx".
        if (m_hasData)
            m_data.append(u'\n');
        m_data.append(value);
        m_hasData = true;
    } else if (line.startsWith(u"event:")) {
        m_name = trimmedRest(line, 6);
    } else if (line.startsWith(u"id:")) {
        m_id = trimmedRest(line, 3);
    }
    // Comments, retry fields and anything else are ignored.
}

void SseLineParser::dispatch()
{
    // Without data the name and id are discarded, so an id sent alone never becomes the client's
    // last event id.
    if (m_hasData) {
        SseEvent event;
        event.event = std::move(m_name);
        event.data = std::move(m_data);
        event.id = std::move(m_id);
        m_sink(std::move(event));
    }
    m_name = QStringLiteral("message");
    m_id.reset();
    m_data = QString();
    m_hasData = false;
}

bool SseStreamDecoder::feed(QByteArrayView bytes)
{
    if (m_failed)
        return false;
    // A character split between two calls is completed by the second.
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_failed = true;
        return false;
    }
    m_parser.feed(text);
    if (m_parser.overflowed()) {
        m_failed = true;
        return false;
    }
    return true;
}

} // namespace bm
