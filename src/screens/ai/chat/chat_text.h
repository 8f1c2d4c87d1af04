#pragma once

// The chat screen's pure rules: the composer's Enter key, pasting over the
// selection, the maths clean-up of replies, and the texts the screen builds
// from its state (welcome, attachment strip, context chip, session rows).

#include <QString>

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
