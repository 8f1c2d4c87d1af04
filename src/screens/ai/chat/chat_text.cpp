#include "screens/ai/chat/chat_text.h"

#include <QRegularExpression>

#include <Qt>

namespace bm::chat_text {

KeyAction composerKey(bool keyDown, int key, int modifiers, bool composing, bool busyOrRunning)
{
    if (!keyDown)
        return KeyAction::Pass;
    // The keypad's Enter arrives as Qt::Key_Enter (with the keypad flag).
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return KeyAction::Pass;
    if (modifiers & Qt::ShiftModifier)
        return KeyAction::Pass;
    if (composing)
        return KeyAction::Pass;
    return busyOrRunning ? KeyAction::Consume : KeyAction::ConsumeSend;
}

PasteResult pasteOver(const QString &text, int selStart, int selEnd, const QString &pasted)
{
    int start = selStart;
    int end = selEnd;
    if (start < 0 || end < 0) {
        start = int(text.size());
        end = start;
    }
    if (start > end)
        std::swap(start, end);
    start = std::min(start, int(text.size()));
    end = std::min(end, int(text.size()));
    PasteResult result;
    result.text = text.left(start) + pasted + text.mid(end);
    result.caret = start + int(pasted.size());
    return result;
}

namespace {

// True when every `opener` (a command and its opening brace) in `text` has
// a closing brace after it: no match of the command's pattern can begin in
// `text` and end in what follows it.
bool bracesClosed(const QString &text, QLatin1String opener)
{
    const qsizetype open = text.lastIndexOf(opener);
    return open < 0 || text.lastIndexOf(QLatin1Char('}')) > open;
}

// The clean-up without the final trim. With `closed`, also says whether no
// command's braced group was left open at the end, before each pattern ran.
QString cleanUp(QString out, bool *closed)
{
    static const std::pair<const char16_t *, const char16_t *> kReplacements[] = {
        {u"\\times", u"×"},      {u"\\div", u"÷"}, {u"\\cdot", u"·"},  {u"\\leq", u"≤"},
        {u"\\le", u"≤"},         {u"\\geq", u"≥"}, {u"\\ge", u"≥"},    {u"\\neq", u"≠"},
        {u"\\rightarrow", u"→"}, {u"\\to", u"→"},  {u"\\infty", u"∞"}, {u"\\pm", u"±"},
    };
    static const QRegularExpression overline(QStringLiteral("\\\\overline\\{([^}]*)\\}"));
    static const QRegularExpression bar(QStringLiteral("\\\\bar\\{([^}]*)\\}"));
    static const QRegularExpression fraction(QStringLiteral("\\\\frac\\{([^}]*)\\}\\{([^}]*)\\}"));
    static const QRegularExpression root(QStringLiteral("\\\\sqrt\\{([^}]*)\\}"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));

    bool ok = true;
    const auto check = [&](QLatin1String opener) {
        if (closed && ok)
            ok = bracesClosed(out, opener);
    };
    for (const auto &[from, to] : kReplacements)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    const QString combining = QString(QChar(0x0305));
    check(QLatin1String("\\overline{"));
    out.replace(overline, QStringLiteral("\\1") + combining);
    check(QLatin1String("\\bar{"));
    out.replace(bar, QStringLiteral("\\1") + combining);
    check(QLatin1String("\\frac{"));
    if (closed && ok) {
        // A fraction's second group opens right after the first one closes.
        const qsizetype last = out.lastIndexOf(QLatin1Char('}'));
        ok = last < 0 || last + 1 >= out.size() || out.at(last + 1) != u'{';
    }
    out.replace(fraction, QStringLiteral("(\\1)/(\\2)"));
    check(QLatin1String("\\sqrt{"));
    out.replace(root, QStringLiteral("√(\\1)"));
    out.remove(QLatin1Char('$'));
    out.remove(QLatin1Char('\\'));
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    if (closed)
        *closed = ok;
    return out;
}

// A place where the clean-up of the whole equals the clean-ups of the two
// sides put together, as far as lines go: just after a line feed, before a
// character that the clean-up keeps as it is (not a line feed, "$" or a
// backslash), so that no run of line feeds and no command spans it. The
// last such place at or before `limit`, or 0.
qsizetype cutAtOrBefore(QStringView text, qsizetype limit)
{
    for (qsizetype i = std::min(limit, text.size() - 1); i > 0; --i) {
        if (text.at(i - 1) != u'\n')
            continue;
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'$' && c != u'\\')
            return i;
    }
    return 0;
}

} // namespace

QString formatAiText(const QString &text)
{
    return cleanUp(text, nullptr).trimmed();
}

QString AiTextStream::format(const QString &text)
{
    if (!QStringView(text).startsWith(m_raw)) {
        m_raw.clear();
        m_clean.clear();
    }
    keepMore(QStringView(text).mid(m_raw.size()));
    const QString rest = cleanUp(text.mid(m_raw.size()), nullptr);
    if (m_clean.isEmpty())
        return rest.trimmed();
    // The kept part starts with a character that is not white space, so
    // only the end is trimmed.
    QString out;
    out.reserve(m_clean.size() + rest.size());
    out += m_clean;
    out += rest;
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1).isSpace())
        --end;
    out.truncate(end);
    return out;
}

void AiTextStream::keepMore(QStringView rest)
{
    // The last whole line is tried first; while a command's brace is open
    // in it, the cut moves before the line of the last brace.
    qsizetype cut = cutAtOrBefore(rest, rest.size() - 1);
    for (int attempt = 0; cut > 0 && attempt < 3; ++attempt) {
        const QStringView chunk = rest.left(cut);
        bool closed = false;
        QString clean = cleanUp(chunk.toString(), &closed);
        if (closed) {
            if (m_clean.isEmpty()) {
                qsizetype first = 0;
                while (first < clean.size() && clean.at(first).isSpace())
                    ++first;
                if (first == clean.size())
                    return; // nothing but white space yet: the whole text's trim decides
                clean.remove(0, first);
            }
            m_raw += chunk;
            m_clean += clean;
            return;
        }
        const qsizetype brace = chunk.lastIndexOf(u'{');
        cut = brace > 0 ? cutAtOrBefore(rest, brace) : 0;
    }
}

QString welcomeTitle(bool companion)
{
    return companion ? QStringLiteral("嗨，我是阿澄。今天过得怎么样？")
                     : QStringLiteral("喵~ 我是阿澄，学习上的事交给我！");
}

QString welcomeSubtitle(bool companion)
{
    return companion ? QStringLiteral("随便聊聊，我记性好，你说过的我都记得。")
                     : QStringLiteral("聊天、拍题批改、拆知识点、考我复盘、做 PPT、看学习周报，一句话交给我。");
}

QString attachmentLine(const QString &name, bool photo)
{
    const QString shown = name.isEmpty() ? QStringLiteral("附件") : name;
    return shown + (photo ? QStringLiteral(" · 发送后 AI 批改") : QStringLiteral(" · 发送后生成 PPT"));
}

QString contextChipLabel(const QString &workspaceName, const QString &fileName, const QString &content)
{
    const bool hasName = !workspaceName.isEmpty();
    const bool hasContent = !content.isEmpty();
    if (hasName && hasContent)
        return workspaceName + QStringLiteral(" · ") + fileName;
    if (hasName)
        return workspaceName;
    if (hasContent)
        return fileName;
    return QStringLiteral("工作区上下文");
}

QString sessionLabel(const QString &type, const QString &title)
{
    if (type == u"COMPANION")
        return QStringLiteral("阿澄 · 个人伙伴");
    return title.isEmpty() ? QStringLiteral("新的对话") : title;
}

} // namespace bm::chat_text
