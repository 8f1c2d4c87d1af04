#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace bm {

// The assistant's request to list or read a file of the user's workspace
// ("agent.tool.request"), read before it is taken.
struct LocalToolRequest {
    qint64 runId = 0;
    QString toolCallId;    // never empty
    QString tool;          // "" when absent; any value as text
    QJsonObject arguments; // empty when absent or not an object
    QString target;        // the arguments' "path" as text, "." when absent

    // The key of the once-only set: run id, ":" and tool call id.
    QString key() const;
    // "fs.list" lists a folder; every other tool name reads.
    bool isListing() const { return tool == u"fs.list"; }

    // None when the run id or the tool call id is missing or empty (or the
    // run id is no number).
    static std::optional<LocalToolRequest> read(const QJsonObject &payload);
};

} // namespace bm
