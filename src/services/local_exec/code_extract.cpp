/*
 * Finds the fenced code blocks in a reply, turns the usable ones into an extension, a body and an
 * optional checked path, and builds the short report shown instead of the reply. findCodeFences
 * yields offsets only; extractCodeBlocksFromContent cuts the text with them and filters by
 * language, and workspaceDeliverySummary uses both, the blocks for its file list and the fences to
 * separate prose from code. Nothing is kept between calls and the disk is not touched.
 */
#include "services/local_exec/code_extract.h"

namespace bm {

namespace {

constexpr QStringView kFence = u"```";
constexpr qsizetype kMaxPathLength = 240;
constexpr qsizetype kSectionLimit = 1200;

// ASCII only. "+" and "-" belong to the word, so "c++" is read whole and found unknown, not taken
// as "c".
bool isLanguageChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '+'
        || u == '-';
}

// Whether `text`, lower-cased one character at a time, equals `lower`.
bool equalsLowered(QStringView text, QStringView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).toLower() != lower.at(i))
            return false;
    }
    return true;
}

struct Language {
    QStringView word;
    QStringView ext;
};

// The language word (any letter case) to the file extension; "" when unknown.
QString extensionForLanguage(QStringView word)
{
    static constexpr Language table[] = {
        {u"python", u".py"},     {u"py", u".py"},     {u"html", u".html"},      {u"htm", u".htm"},   {u"css", u".css"},
        {u"javascript", u".js"}, {u"js", u".js"},     {u"node", u".js"},        {u"json", u".json"}, {u"bat", u".bat"},
        {u"cmd", u".cmd"},       {u"batch", u".bat"}, {u"powershell", u".ps1"}, {u"ps1", u".ps1"},
    };
    for (const Language &language : table) {
        // The string points at the literal's characters without copying them, which works because
        // literals last as long as the program.
        if (equalsLowered(word, language.word))
            return QString::fromRawData(language.ext.data(), language.ext.size());
    }
    return {};
}

// The first word of the fence's info line; empty when the line is blank.
QStringView firstWord(QStringView info)
{
    // For the line "```python src/app.py demo" the info is " src/app.py demo" and the result
    // "src/app.py". A name containing blanks is cut at the first one.
    const QStringView trimmed = info.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed.at(end).isSpace())
        ++end;
    return trimmed.left(end);
}

bool isForbiddenPathChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 32 || u == '<' || u == '>' || u == '"' || u == '|' || u == '?' || u == '*';
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The checks of normalizeCodeFilePath on a name whose "\" count as "/";
// `lowerExt` is the extension in lower case.
std::optional<QString> normalizePath(QStringView name, QStringView lowerExt)
{
    name = name.trimmed();
    // Repeated prefixes go too: ".\./src/a.py" becomes "src/a.py".
    while (name.size() >= 2 && name.at(0) == u'.' && isSeparator(name.at(1)))
        name = name.mid(2);
    if (name.isEmpty() || name.size() > kMaxPathLength)
        return std::nullopt;
    // Tested after the "./" are gone, so ".//a.py", which leaves "/a.py", is refused as well.
    if (isSeparator(name.at(0)))
        return std::nullopt;
    // Refuses "C:/a.py" and also "C:a.py", which Windows takes relative to the current folder of
    // that drive.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 128 && name.at(0).isLetter())
        return std::nullopt;
    for (const QChar c : name) {
        if (isForbiddenPathChar(c))
            return std::nullopt;
    }
    qsizetype partStart = 0;
    // Runs one step past the end so that the last part is checked like the others. Empty parts are
    // refused, hence "src//a.py" and "src/" both fail.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name.at(i)))
            continue;
        const QStringView part = name.mid(partStart, i - partStart);
        if (part.isEmpty() || part == u"." || part == u".." || isReservedWindowsName(part))
            return std::nullopt;
        // Only the last part must carry the extension: with ".py", "src.py/readme" is refused and
        // "src/Main.PY" passes.
        if (i == name.size()
            && (part.size() < lowerExt.size() || !equalsLowered(part.right(lowerExt.size()), lowerExt)))
            return std::nullopt;
        partStart = i + 1;
    }
    QString normalized = name.toString();
    // Left until the end because the checks accept both separators; the replacement changes
    // neither length nor parts.
    normalized.replace(u'\\', u'/');
    return normalized;
}

// A level-two Markdown heading line ("## title"): its title, trimmed.
std::optional<QString> levelTwoHeading(QStringView line)
{
    // "##", at least one blank, then at least one more character.
    if (line.size() < 4 || !line.startsWith(u"##") || (line.at(2) != u' ' && line.at(2) != u'\t'))
        return std::nullopt;
    // "### x" never gets here, as its third character is not a blank. Trimming also removes the
    // "\r" of a Windows line end.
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
        // The search starts on the next line, so back-ticks on the opening line do not close the
        // fence.
        const qsizetype close = text.indexOf(kFence, newline + 1);
        if (close < 0)
            break;
        CodeFence fence;
        fence.start = open;
        fence.end = close + 3;
        fence.langStart = open + 3;
        qsizetype langEnd = fence.langStart;
        // For "```py a.py\nx\n```" the newline is at 10: the language is 2 long from 3, the info 5
        // long from 5, the body 2 long from 11, and the fence ends at 16.
        while (langEnd < newline && isLanguageChar(text.at(langEnd)))
            ++langEnd;
        fence.langLength = langEnd - fence.langStart;
        fence.infoStart = langEnd;
        fence.infoLength = newline - langEnd;
        fence.bodyStart = newline + 1;
        fence.bodyLength = close - fence.bodyStart;
        fences.append(fence);
        // Continues behind the closing back-ticks, so they cannot open another fence.
        pos = fence.end;
    }
    return fences;
}

} // namespace detail

QList<ExtractedCode> extractCodeBlocksFromContent(const QString &content)
{
    const QStringView text(content);
    const QList<detail::CodeFence> fences = detail::findCodeFences(text);
    QList<ExtractedCode> blocks;
    blocks.reserve(fences.size());
    for (const detail::CodeFence &fence : fences) {
        const QStringView language = text.mid(fence.langStart, fence.langLength);
        const QStringView body = text.mid(fence.bodyStart, fence.bodyLength);
        if (body.trimmed().isEmpty())
            continue;
        const QStringView name = firstWord(text.mid(fence.infoStart, fence.infoLength));
        QString ext = extensionForLanguage(language);
        if (ext.isEmpty()) {
            // Plain text is kept only when the fence names exactly requirements.txt, in any letter
            // case; "sub/requirements.txt" does not count. A fence without a language is dropped
            // here too.
            const bool plainText = equalsLowered(language, u"text") || equalsLowered(language, u"txt");
            if (plainText && equalsLowered(name, u"requirements.txt"))
                ext = QStringLiteral(".txt");
            else
                continue;
        }
        // A refused name costs only the path: the block is still returned and the caller has to
        // name the file. This must run before `ext` is moved away below.
        std::optional<QString> path = name.isEmpty() ? std::nullopt : normalizePath(name, ext);
        blocks.append({std::move(ext), body.toString(), std::move(path)});
    }
    return blocks;
}

std::optional<QString> normalizeCodeFilePath(const std::optional<QString> &raw, const QString &ext)
{
    if (!raw)
        return std::nullopt;
    // normalizePath lowers the name's characters but not the extension, so it has to arrive in
    // lower case.
    return normalizePath(*raw, ext.toLower());
}

QString workspaceDeliverySummary(const QString &reply)
{
    if (!reply.contains(kFence))
        return reply;
    const QList<ExtractedCode> blocks = extractCodeBlocksFromContent(reply);
    // Reached when a fence never closes, and also when each closed one is blank or in an unknown
    // language.
    if (blocks.isEmpty())
        return QStringLiteral("代码未完整生成，请重试。");

    QString summary = QStringLiteral("## 已生成到工作区\n");
    bool hasPage = false;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const ExtractedCode &block = blocks.at(i);
        // The name is the one the reply proposed, not one read from disk, where CodeSaver may have
        // picked "main_2.py" for "main.py". Unnamed blocks are numbered by their place among all
        // kept blocks, so the second block gets 2 even if the first has a name.
        const QString name = block.path ? *block.path : QStringLiteral("代码文件 %1%2").arg(i + 1).arg(block.ext);
        summary += QStringLiteral("- `") + name + QStringLiteral("`\n");
        hasPage = hasPage || block.ext == u".html" || block.ext == u".htm";
    }
    summary += hasPage ? QStringLiteral("\n网页会在依赖就绪后自动打开内置预览。\n")
                       : QStringLiteral("\n可在右侧文件树查看代码并运行。\n");

    // The reply's prose: fences removed, an unclosed fence cuts the rest.
    QString prose;
    qsizetype pos = 0;
    // The code is taken out before headings are looked for, so a "## " comment line inside a
    // script is not mistaken for a section.
    for (const detail::CodeFence &fence : detail::findCodeFences(reply)) {
        prose += QStringView(reply).mid(pos, fence.start - pos);
        pos = fence.end;
    }
    prose += QStringView(reply).mid(pos);
    const qsizetype unclosed = prose.indexOf(kFence);
    if (unclosed >= 0)
        prose.truncate(unclosed);

    // Level-two headings: title and where the heading line ends / begins.
    struct Heading {
        QString title;
        qsizetype lineStart;
        qsizetype lineEnd;
    };
    QList<Heading> headings;
    // With "<=" a text ending in a newline yields one last empty line, which is no heading.
    // lineStart grows by at least one each round, so the loop ends.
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
        // Headings that are not wanted were collected as well because they mark where a wanted
        // section stops. Deeper headings stay part of the section's body.
        const qsizetype sectionEnd = i + 1 < headings.size() ? headings.at(i + 1).lineStart : prose.size();
        QString body = QStringView(prose).mid(h.lineEnd, sectionEnd - h.lineEnd).trimmed().toString();
        if (body.isEmpty())
            continue;
        // Counted in UTF-16 units: a body of 1300 keeps 1200 and gains the ellipsis, one of
        // exactly 1200 stays whole.
        if (body.size() > kSectionLimit)
            body = body.left(kSectionLimit) + QChar(0x2026);
        summary += QStringLiteral("\n## ") + h.title + u'\n' + body + u'\n';
    }
    return summary.trimmed();
}

} // namespace bm
