/*
 * Turns the raw bytes of an HTTP request into a relative file name to look up or a status to
 * answer with. readHead() works on the whole buffer from its start, so it can be called again as
 * more bytes arrive. Once it reports a complete head, checkRequest() tests that head step by step,
 * and the first failed test decides the status. Neither function keeps state between calls, and a
 * name that passes may still not exist on disk.
 */
#include "services/local_exec/preview_request.h"

#include <QStringList>

namespace bm::previewrequest {

namespace {

Target answer(int status)
{
    Target t;
    t.status = status;
    return t;
}

} // namespace

Head readHead(const QByteArray &buffer)
{
    Head head;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // A buffer of exactly 16384 bytes without the blank line still waits for more; one byte
        // beyond that ends the wait.
        head.status = buffer.size() <= kMaxHeadBytes ? Head::Incomplete : Head::TooLarge;
        return head;
    }
    if (end > kMaxHeadBytes) {
        head.status = Head::TooLarge;
        return head;
    }
    head.status = Head::Complete;
    head.bodyStart = end + 4;
    // Splitting at "\n" leaves a "\r" at the end of the lines, which trimmed() removes below.
    QList<QByteArray> lines = buffer.left(end).split('\n');
    head.requestLine = lines.takeFirst().trimmed();
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is skipped rather than refused.
        if (colon > 0)
            head.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    for (const auto &[name, value] : std::as_const(head.headers)) {
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            // Negative, overflowing and non-numeric values count as 0; when the header is
            // repeated, the last one decides.
            head.contentLength = ok && length > 0 ? length : 0;
        }
    }
    return head;
}

Target checkRequest(const Head &head, const QByteArray &expectedHost, const QByteArray &prefix, bool serving)
{
    // Each single space splits, so a doubled space makes a fourth part and gets 400.
    const QList<QByteArray> requestLine = head.requestLine.split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return answer(400);
    const QByteArray &method = requestLine[0];
    const QByteArray &target = requestLine[1];
    if (method != "GET" && method != "HEAD")
        return answer(405);

    // Only requests addressed to this server by its own address and port:
    // another host name that resolves to the loopback address gets nothing.
    int hosts = 0;
    bool hostMatches = false;
    for (const auto &[name, value] : head.headers) {
        if (name != "host")
            continue;
        ++hosts;
        // Each Host header overwrites this, but the result counts only when there was exactly one.
        hostMatches = value.toLower() == expectedHost;
    }
    if (hosts != 1 || !hostMatches)
        return answer(403);
    if (!serving)
        return answer(404);
    if (!target.startsWith('/'))
        return answer(400);

    QByteArray path = target;
    const qsizetype queryAt = path.indexOf('?');
    if (queryAt >= 0)
        path.truncate(queryAt);
    const qsizetype fragmentAt = path.indexOf('#');
    if (fragmentAt >= 0)
        path.truncate(fragmentAt);
    // Only addresses under this start's prefix, or root-relative links of a
    // page under it.
    if (!prefix.isEmpty() && (path == prefix || path.startsWith(prefix + '/'))) {
        // With prefix "/p1", "/p1/a.css" becomes "/a.css" and a bare "/p1" becomes "/", while
        // "/p12/a.css" does not match.
        path = path.mid(prefix.size());
        if (path.isEmpty())
            path = "/";
    } else {
        const QByteArray pages = "http://" + expectedHost + prefix + '/';
        bool fromPage = false;
        for (const auto &[name, value] : head.headers)
            if (name == "referer")
                fromPage = fromPage || value.startsWith(pages);
        if (!fromPage)
            return answer(404);
    }

    // Split the path as sent, then decode each segment on its own, so the
    // checks see "%2E%2E", "%2F" and "%5C" as what they are.
    QStringList segments;
    if (path.size() > 1) {
        const QList<QByteArray> raws = path.mid(1).split('/');
        for (qsizetype i = 0; i < raws.size(); ++i) {
            // Decoded exactly once: "%252E" becomes the literal text "%2E", not a dot.
            const QString segment = QString::fromUtf8(QByteArray::fromPercentEncoding(raws[i]));
            // An empty last part names a folder.
            if (segment.isEmpty() && i + 1 == raws.size())
                return answer(404);
            // The leading-dot test also catches "..", so no segment can step up to a parent
            // folder.
            if (segment.startsWith(u'.') || segment.contains(u'\\') || segment.contains(u'/'))
                return answer(403);
            if (segment.contains(QChar(0)))
                return answer(404);
            // Empty parts in the middle vanish: "/a//b.css" yields "a/b.css".
            if (!segment.isEmpty())
                segments.append(segment);
        }
    }
    Target t;
    t.name = segments.isEmpty() ? QStringLiteral("index.html") : segments.join(u'/');
    t.withBody = method == "GET";
    return t;
}

} // namespace bm::previewrequest
