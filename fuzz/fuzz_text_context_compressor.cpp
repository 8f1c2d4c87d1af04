// libFuzzer target: the workspace context compressor. The first byte sets
// how often the file text is repeated, so that long files are sliced too;
// the text and the question are split at the first zero byte.

#include "fuzz_text_input.h"
#include "utils/workspace_context_compressor.h"

#include <QRegularExpression>

using namespace bm;

namespace {

// Cleaning as the regular expressions describe it.
QString cleanByPatterns(QString text)
{
    static const QRegularExpression html(QStringLiteral("<!--[\\s\\S]*?-->"));
    static const QRegularExpression block(QStringLiteral("(^|\\n)[ \\t]*/\\*[\\s\\S]*?\\*/"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression dataUrl(QStringLiteral("data:[A-Za-z0-9+/=;,:._-]{300,}"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(html, QString());
    text.replace(block, QStringLiteral("\\1"));
    text.replace(dataUrl, QStringLiteral("data:[omitted]"));
    QStringList kept;
    for (QString line : text.split(u'\n')) {
        while (line.endsWith(u' ') || line.endsWith(u'\t'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            kept << line;
    }
    return kept.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int repeat = 1 + data[0] % 64;
    const uint8_t *split = static_cast<const uint8_t *>(memchr(data + 1, 0, size - 1));
    const size_t textSize = split ? size_t(split - (data + 1)) : size - 1;
    const QString piece = fuzz::textFromBytes(data + 1, textSize);
    const QString query = split ? fuzz::textFromBytes(split + 1, size - textSize - 2) : QString();

    if (piece.size() <= 2048 && QStringView(piece).isValidUtf16()) {
        if (workspace_context::clean(piece) != cleanByPatterns(piece))
            fuzz::fail("cleaning differs from the patterns");
    }

    QString text;
    // Long files come from repeating the piece (up to about 200,000 characters).
    const qsizetype copies = piece.isEmpty() ? 0 : std::min<qsizetype>(repeat * 40, 200000 / piece.size() + 1);
    text.reserve(piece.size() * copies);
    for (qsizetype i = 0; i < copies; ++i)
        text += piece;

    const WorkspaceContextCompression result = compressWorkspaceContext(text, query);
    if (result.text.size() > workspace_context::kLimit)
        fuzz::fail("result longer than the limit");
    if (result.sourceLength != text.size())
        fuzz::fail("wrong source length");
    if (result.compressed != (result.text != text))
        fuzz::fail("compressed flag does not match");
    return 0;
}
