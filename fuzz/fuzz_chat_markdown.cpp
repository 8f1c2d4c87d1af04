// The chat's reply path: the maths clean-up, then the markdown renderer.
// Checks that every input renders without a crash, that the rich text is
// well formed (every element closed in order) and that no text of the
// input reaches it unescaped (no "<" but the renderer's own tags).
#include "screens/ai/chat/chat_text.h"
#include "widgets/markdown_renderer.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

bool wellFormed(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)([^<>]*)>"));
    static const QStringList known = {
        QStringLiteral("p"),          QStringLiteral("span"), QStringLiteral("b"),     QStringLiteral("i"),
        QStringLiteral("u"),          QStringLiteral("s"),    QStringLiteral("ul"),    QStringLiteral("ol"),
        QStringLiteral("li"),         QStringLiteral("pre"),  QStringLiteral("table"), QStringLiteral("thead"),
        QStringLiteral("tbody"),      QStringLiteral("tr"),   QStringLiteral("th"),    QStringLiteral("td"),
        QStringLiteral("blockquote"), QStringLiteral("br"),   QStringLiteral("hr"),
    };
    QList<QString> open;
    qsizetype at = 0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Nothing between tags may hold a bare "<" or ">".
        const QString between = html.mid(at, m.capturedStart() - at);
        if (between.contains(QLatin1Char('<')) || between.contains(QLatin1Char('>')))
            return false;
        at = m.capturedEnd();
        const QString name = m.captured(2);
        if (!known.contains(name))
            return false;
        if (name == u"br" || name == u"hr")
            continue;
        if (m.captured(1).isEmpty()) {
            open.append(name);
        } else {
            if (open.isEmpty() || open.takeLast() != name)
                return false;
        }
    }
    const QString rest = html.mid(at);
    return open.isEmpty() && !rest.contains(QLatin1Char('<')) && !rest.contains(QLatin1Char('>'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString cleaned = bm::chat_text::formatAiText(input);
    bm::MarkdownStyle style;
    style.iconFamily = QStringLiteral("Icons");
    style.fileGlyph = QStringLiteral("F");
    const QString html = bm::MarkdownRenderer::renderHtml(cleaned, style);
    if (!wellFormed(html))
        std::abort();
    // Streaming the text as a reply arrives, in three steps cut anywhere,
    // ends with the blocks of the whole, and each step with those of its
    // part.
    bm::MarkdownStream stream;
    for (const qsizetype end : {cleaned.size() / 3, cleaned.size() / 2, cleaned.size()}) {
        const QString part = cleaned.left(end);
        if (stream.update(part, style) != bm::MarkdownRenderer::render(part, style))
            std::abort();
    }
    return 0;
}
