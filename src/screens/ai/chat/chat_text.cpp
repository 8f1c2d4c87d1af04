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

QString formatAiText(const QString &text)
{
    static const std::pair<const char16_t *, const char16_t *> kReplacements[] = {
        {u"\\times", u"×"}, {u"\\div", u"÷"}, {u"\\cdot", u"·"},       {u"\\leq", u"≤"},
        {u"\\le", u"≤"},    {u"\\geq", u"≥"}, {u"\\ge", u"≥"},         {u"\\neq", u"≠"},
        {u"\\rightarrow", u"→"}, {u"\\to", u"→"}, {u"\\infty", u"∞"}, {u"\\pm", u"±"},
    };
    static const QRegularExpression overline(QStringLiteral("\\\\overline\\{([^}]*)\\}"));
    static const QRegularExpression bar(QStringLiteral("\\\\bar\\{([^}]*)\\}"));
    static const QRegularExpression fraction(QStringLiteral("\\\\frac\\{([^}]*)\\}\\{([^}]*)\\}"));
    static const QRegularExpression root(QStringLiteral("\\\\sqrt\\{([^}]*)\\}"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));

    QString out = text;
    for (const auto &[from, to] : kReplacements)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    const QString combining = QString(QChar(0x0305));
    out.replace(overline, QStringLiteral("\\1") + combining);
    out.replace(bar, QStringLiteral("\\1") + combining);
    out.replace(fraction, QStringLiteral("(\\1)/(\\2)"));
    out.replace(root, QStringLiteral("√(\\1)"));
    out.remove(QLatin1Char('$'));
    out.remove(QLatin1Char('\\'));
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    return out.trimmed();
}

QString welcomeTitle(bool companion)
{
    return companion ? QStringLiteral("嗨，我是阿澄。今天过得怎么样？") : QStringLiteral("喵~ 我是阿澄，学习上的事交给我！");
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
