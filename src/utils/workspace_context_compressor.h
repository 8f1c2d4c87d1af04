#pragma once

#include <QString>
#include <QStringList>

namespace bm {

// The open file's text as it goes into the assistant's prompt.
struct WorkspaceContextCompression {
    QString text;               // what to send
    qsizetype sourceLength = 0; // length of the text passed in
    bool compressed = false;    // `text` differs from the text passed in
};

namespace workspace_context {
inline constexpr qsizetype kLimit = 60000;
inline constexpr qsizetype kHead = 33000;
inline constexpr qsizetype kTail = 10800;
inline constexpr qsizetype kBeforeHit = 900;
inline constexpr qsizetype kAfterHit = 2500;
inline constexpr int kMaxPassages = 4;
inline constexpr int kHitsPerTerm = 2;
inline constexpr int kMaxTerms = 12;
inline constexpr char16_t kMarker[] = u"\n…[上下文已压缩，省略部分内容]…\n";

// Strips what carries no meaning for the assistant: Windows line ends,
// HTML comments, block comments that begin a line, long inline data URLs,
// trailing blanks and blank lines.
QString clean(const QString &text);

// The words of the user's question to look for in the text: identifier-like
// words first, then two-character Chinese terms (stop words left out).
QStringList queryTerms(const QString &query);
} // namespace workspace_context

// Keeps the file text within 60,000 characters: cleaned, and when still too
// long, its beginning, the passages around the question's terms, and its end.
WorkspaceContextCompression compressWorkspaceContext(const QString &text, const QString &query);

} // namespace bm
