#include "services/local_exec/code_extract.h"

#include <QHash>

namespace bm {

namespace {

constexpr QStringView kFence = u"```";
constexpr qsizetype kMaxPathLength = 240;
constexpr qsizetype kSectionLimit = 1200;

bool isLanguageChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '+'
        || u == '-';
}

// Language word (lower-cased) to file extension.
QString extensionForLanguage(const QString &language)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("python"), QStringLiteral(".py")},
        {QStringLiteral("py"), QStringLiteral(".py")},
        {QStringLiteral("html"), QStringLiteral(".html")},
        {QStringLiteral("htm"), QStringLiteral(".htm")},
        {QStringLiteral("css"), QStringLiteral(".css")},
        {QStringLiteral("javascript"), QStringLiteral(".js")},
        {QStringLiteral("js"), QStringLiteral(".js")},
        {QStringLiteral("node"), QStringLiteral(".js")},
        {QStringLiteral("json"), QStringLiteral(".json")},
        {QStringLiteral("bat"), QStringLiteral(".bat")},
        {QStringLiteral("cmd"), QStringLiteral(".cmd")},
        {QStringLiteral("batch"), QStringLiteral(".bat")},
        {QStringLiteral("powershell"), QStringLiteral(".ps1")},
        {QStringLiteral("ps1"), QStringLiteral(".ps1")},
    };
    return table.value(language);
}

// The first word of the fence's info line, or nullopt when the line is blank.
std::optional<QString> firstWord(QStringView info)
{
    const QStringView trimmed = info.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed.at(end).isSpace())
        ++end;
    return trimmed.left(end).toString();
}

bool isSuperscriptDigit(QChar c)
{
    // Windows treats COM¹ … LPT³ like COM1 … LPT3.
    return c == QChar(0x00B9) || c == QChar(0x00B2) || c == QChar(0x00B3);
}

// Whether a path part names a Windows device (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9). Windows looks at the name before the first "." or ":", ignoring
// blanks before it, so "con.py", "con:x.py" and "con .py" are all the console.
bool isReservedWindowsName(QStringView part)
{
    qsizetype stop = 0;
    while (stop < part.size() && part.at(stop) != u'.' && part.at(stop) != u':')
        ++stop;
    QStringView base = part.left(stop);
    while (!base.isEmpty() && base.back() == u' ')
        base.chop(1);
    const QString upper = base.toString().toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    if (upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT"))) {
        const QChar digit = upper.at(3);
        return (digit >= u'1' && digit <= u'9') || isSuperscriptDigit(digit);
    }
    return false;
}

bool isForbiddenPathChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 32 || u == '<' || u == '>' || u == '"' || u == '|' || u == '?' || u == '*';
}

// A level-two Markdown heading line ("## title"): its title, trimmed.
std::optional<QString> levelTwoHeading(QStringView line)
{
    // "##", at least one blank, then at least one more character.
    if (line.size() < 4 || !line.startsWith(u"##") || (line.at(2) != u' ' && line.at(2) != u'\t'))
        return std::nullopt;
    return line.mid(2).trimmed().toString();
}

} // namespace

namespace detail {

QList<CodeFence> findCodeFences(QStringView text)
{
    // The leftmost opening fence either closes or no later one can: a later
    // fence ends its first line no earlier and finds no closing fence either.
    QList<CodeFence> fences;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(kFence, pos);
        if (open < 0)
            break;
        const qsizetype newline = text.indexOf(u'\n', open + 3);
        if (newline < 0)
            break;
        const qsizetype close = text.indexOf(kFence, newline + 1);
        if (close < 0)
            break;
        CodeFence fence;
        fence.start = open;
        fence.end = close + 3;
        fence.langStart = open + 3;
        qsizetype langEnd = fence.langStart;
        while (langEnd < newline && isLanguageChar(text.at(langEnd)))
            ++langEnd;
        fence.langLength = langEnd - fence.langStart;
        fence.infoStart = langEnd;
        fence.infoLength = newline - langEnd;
        fence.bodyStart = newline + 1;
        fence.bodyLength = close - fence.bodyStart;
        fences.append(fence);
        pos = fence.end;
    }
    return fences;
}

} // namespace detail

QList<ExtractedCode> extractCodeBlocksFromContent(const QString &content)
{
    QList<ExtractedCode> blocks;
    const QStringView text(content);
    for (const detail::CodeFence &fence : detail::findCodeFences(text)) {
        const QString language = text.mid(fence.langStart, fence.langLength).toString().toLower();
        const QStringView body = text.mid(fence.bodyStart, fence.bodyLength);
        if (body.trimmed().isEmpty())
            continue;
        const std::optional<QString> name = firstWord(text.mid(fence.infoStart, fence.infoLength));
        QString ext = extensionForLanguage(language);
        if (ext.isEmpty()) {
            if ((language == u"text" || language == u"txt") && name && name->toLower() == u"requirements.txt")
                ext = QStringLiteral(".txt");
            else
                continue;
        }
        blocks.append({ext, body.toString(), normalizeCodeFilePath(name, ext)});
    }
    return blocks;
}

std::optional<QString> normalizeCodeFilePath(const std::optional<QString> &raw, const QString &ext)
{
    if (!raw)
        return std::nullopt;
    QString name = raw->trimmed();
    name.replace(u'\\', u'/');
    while (name.startsWith(u"./"))
        name.remove(0, 2);
    if (name.isEmpty() || name.size() > kMaxPathLength)
        return std::nullopt;
    if (name.startsWith(u'/'))
        return std::nullopt;
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 128 && name.at(0).isLetter())
        return std::nullopt;
    for (const QChar c : std::as_const(name)) {
        if (isForbiddenPathChar(c))
            return std::nullopt;
    }
    const QStringList parts = name.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"." || part == u".." || isReservedWindowsName(part))
            return std::nullopt;
    }
    if (!parts.last().toLower().endsWith(ext.toLower()))
        return std::nullopt;
    return parts.join(u'/');
}

QString workspaceDeliverySummary(const QString &reply)
{
    if (!reply.contains(kFence))
        return reply;
    const QList<ExtractedCode> blocks = extractCodeBlocksFromContent(reply);
    if (blocks.isEmpty())
        return QStringLiteral("代码未完整生成，请重试。");

    QString summary = QStringLiteral("## 已生成到工作区\n");
    bool hasPage = false;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const ExtractedCode &block = blocks.at(i);
        const QString name = block.path ? *block.path : QStringLiteral("代码文件 %1%2").arg(i + 1).arg(block.ext);
        summary += QStringLiteral("- `") + name + QStringLiteral("`\n");
        hasPage = hasPage || block.ext == u".html" || block.ext == u".htm";
    }
    summary += hasPage ? QStringLiteral("\n网页会在依赖就绪后自动打开内置预览。\n")
                       : QStringLiteral("\n可在右侧文件树查看代码并运行。\n");

    // The reply's prose: fences removed, an unclosed fence cuts the rest.
    QString prose;
    qsizetype pos = 0;
    for (const detail::CodeFence &fence : detail::findCodeFences(reply)) {
        prose += QStringView(reply).mid(pos, fence.start - pos);
        pos = fence.end;
    }
    prose += QStringView(reply).mid(pos);
    const qsizetype unclosed = prose.indexOf(kFence);
    if (unclosed >= 0)
        prose.truncate(unclosed);

    // Level-two headings: title and where the heading line ends / begins.
    struct Heading
    {
        QString title;
        qsizetype lineStart;
        qsizetype lineEnd;
    };
    QList<Heading> headings;
    for (qsizetype lineStart = 0; lineStart <= prose.size();) {
        qsizetype lineEnd = prose.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = prose.size();
        if (auto title = levelTwoHeading(QStringView(prose).mid(lineStart, lineEnd - lineStart)))
            headings.append({*title, lineStart, lineEnd});
        lineStart = lineEnd + 1;
    }
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const Heading &h = headings.at(i);
        if (!h.title.contains(u"交付结论") && !h.title.contains(u"测试与验证"))
            continue;
        const qsizetype sectionEnd = i + 1 < headings.size() ? headings.at(i + 1).lineStart : prose.size();
        QString body = QStringView(prose).mid(h.lineEnd, sectionEnd - h.lineEnd).trimmed().toString();
        if (body.isEmpty())
            continue;
        if (body.size() > kSectionLimit)
            body = body.left(kSectionLimit) + QChar(0x2026);
        summary += QStringLiteral("\n## ") + h.title + u'\n' + body + u'\n';
    }
    return summary.trimmed();
}

} // namespace bm
