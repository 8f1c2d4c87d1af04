#pragma once

// The chat screen's pure rules: the composer's Enter key, pasting over the
// selection, the maths clean-up of replies, and the texts the screen builds
// from its state (welcome, attachment strip, context chip, session rows).

#include <QString>
#include <QStringView>

namespace bm {

namespace chat_text {

// What the composer does with a key event.
enum class KeyAction {
    Pass,        // the text field handles it (a line break, a character…)
    Consume,     // eaten, nothing happens
    ConsumeSend, // eaten, and the message is sent
};

// Enter and the keypad's Enter send unless Shift is held or an input-method
// composition is active; other modifiers are not looked at. While the
// screen is busy or running the key is eaten and nothing is sent.
KeyAction composerKey(bool keyDown, int key, int modifiers, bool composing, bool busyOrRunning);

// The composer's text after pasting `pasted` over the selection
// [selStart, selEnd) (either end negative: at the end of the text), and
// where the caret goes (just after the pasted text).
struct PasteResult {
    QString text;
    int caret = 0;
};
PasteResult pasteOver(const QString &text, int selStart, int selEnd, const QString &pasted);

// The plain-text clean-up of the maths notation in a reply.
QString formatAiText(const QString &text);

// formatAiText() of a reply that grows at its end, as it streams in. The
// beginning that later text can no longer change (whole lines, no brace of
// a maths command left open) is cleaned once and kept, so each call cleans
// only the lines after it. Any text gives formatAiText()'s result; one that
// does not continue the kept beginning starts afresh.
class AiTextStream
{
public:
    QString format(const QString &text);
    // How much of the last text is kept cleaned (UTF-16 code units).
    qsizetype keptLength() const { return m_raw.size(); }

private:
    void keepMore(QStringView rest);

    QString m_raw;   // the kept beginning, as written
    QString m_clean; // its clean-up, leading white space removed
};

// The welcome view's texts for the companion session or any other.
QString welcomeTitle(bool companion);
QString welcomeSubtitle(bool companion);

// The attachment strip's line: the name (or "附件") and what a send does.
QString attachmentLine(const QString &name, bool photo);

// The workspace context chip's label.
QString contextChipLabel(const QString &workspaceName, const QString &fileName, const QString &content);

// A session sheet row's label.
QString sessionLabel(const QString &type, const QString &title);

} // namespace chat_text

} // namespace bm
