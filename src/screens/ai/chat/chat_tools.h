#pragma once

#include "models/local_tool_request.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

namespace bm {

class ChatCore;
class ChatRuns;

// The assistant's requests to list or read a file of the user's workspace:
// each is answered once, after the user's approval, by the read tools
// inside the run's workspace; a run without a workspace is refused at once.
class ChatTools : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kHandledLimit = 200;

    ChatTools(ChatCore &core, ChatRuns &runs, QObject *parent = nullptr);

    // Takes an "agent.tool.request" payload; the work goes on without
    // being awaited. The once-only key is recorded before anything waits.
    void handleLocalToolRequest(const QJsonObject &payload);
    // Posts a refusal; a failure of the post is ignored.
    QCoro::Task<void> rejectLocalTool(qint64 runId, QString toolCallId, QString code, QString message);

    bool handled(const QString &key) const { return m_handled.contains(key); }
    qsizetype handledCount() const { return m_order.size(); }

private:
    bool gone() const;
    // False when the key was taken before.
    bool remember(const QString &key);
    QCoro::Task<void> answer(LocalToolRequest request, QString root);
    QCoro::Task<void> refuseWithoutWorkspace(LocalToolRequest request);

    ChatCore &m_core;
    ChatRuns &m_runs;
    QSet<QString> m_handled;
    QList<QString> m_order;
};

} // namespace bm
