#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "utils/windows_names.h"

#include <concepts>
#include <optional>

namespace bm {

// One fenced code block of an assistant reply that can be saved as a file.
struct ExtractedCode {
    QString ext;                 // ".py", ".html", … (with the dot)
    QString code;                // the body between the fence lines, untouched
    std::optional<QString> path; // normalised relative file name from the fence, if acceptable

    bool operator==(const ExtractedCode &) const = default;
};

// The code blocks of one reply, in order. Blocks without a known language
// (or whose body is blank) are left out.
QList<ExtractedCode> extractCodeBlocksFromContent(const QString &content);

// Checks and normalises a relative file name proposed by the assistant:
// "\" becomes "/", leading "./" go, and anything absolute, escaping, empty,
// too long, with characters Windows forbids, naming a Windows device
// (isReservedWindowsName, utils/windows_names.h) or not
// ending in `ext` is refused (nullopt).
std::optional<QString> normalizeCodeFilePath(const std::optional<QString> &raw, const QString &ext);

// The short report shown in place of a reply that delivered code.
QString workspaceDeliverySummary(const QString &reply);

namespace detail {

// One match of the code fence ```lang info\nbody```: offsets into the text.
struct CodeFence {
    qsizetype start = 0; // first back-tick of the opening fence
    qsizetype end = 0;   // just after the closing back-ticks
    qsizetype langStart = 0;
    qsizetype langLength = 0;
    qsizetype infoStart = 0; // rest of the opening line after the language word
    qsizetype infoLength = 0;
    qsizetype bodyStart = 0;
    qsizetype bodyLength = 0;
};

// Every fence in `text`, leftmost first, without overlaps. A fence opens
// with three back-ticks anywhere in the text, runs to the end of that line,
// and closes at the next three back-ticks. One pass over the text.
QList<CodeFence> findCodeFences(QStringView text);

template<class M>
QString messageRole(const M &m)
{
    if constexpr (requires { m.role(); })
        return m.role();
    else
        return m.role;
}
template<class M>
QString messageContent(const M &m)
{
    if constexpr (requires { m.content(); })
        return m.content();
    else
        return m.content;
}
template<class M>
bool messageStreaming(const M &m)
{
    if constexpr (requires { m.streaming(); })
        return m.streaming();
    else
        return m.streaming;
}

} // namespace detail

// The code blocks of every finished assistant message of a chat, in order.
// The user's own messages and a reply still streaming are skipped. Works on
// any list of chat messages that carry a role, a content and a streaming flag.
template<class Messages>
QList<ExtractedCode> extractCodeBlocks(const Messages &messages)
{
    QList<ExtractedCode> blocks;
    for (const auto &message : messages) {
        const QString role = detail::messageRole(message);
        if (role == u"USER" || role == u"user" || detail::messageStreaming(message))
            continue;
        blocks += extractCodeBlocksFromContent(detail::messageContent(message));
    }
    return blocks;
}

} // namespace bm
