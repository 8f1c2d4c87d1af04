#pragma once

#include "models/plan_content.h"
#include "models/plan_records.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class PlanApi;

// One task row of the detail dialog's task list.
struct PlanDetailTaskRow {
    Q_GADGET
    QML_VALUE_TYPE(planDetailTaskRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)

public:
    QString title;
    bool done = false;
    bool operator==(const PlanDetailTaskRow &) const = default;
};

// One day of the task list: its label and its tasks in the server's order.
struct PlanTaskGroup {
    Q_GADGET
    QML_VALUE_TYPE(planTaskGroup)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QVariantList tasks READ tasksValue CONSTANT)

public:
    QString label; // the scheduled date, or "未安排"
    QList<PlanDetailTaskRow> tasks;

    QVariantList tasksValue() const { return qmlList(tasks); }
    bool operator==(const PlanTaskGroup &) const = default;
};

// The plan detail dialog: one stored plan fetched once per opening, with
// its label rows, its AI content (decoded as the preview does) and its
// tasks grouped by day. It offers nothing but closing.
class PlanDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the study-plan page")
    Q_PROPERTY(qint64 planId READ planId CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(bool hasAiContent READ hasAiContent NOTIFY changed)
    Q_PROPERTY(bool aiStructured READ aiStructured NOTIFY changed)
    Q_PROPERTY(bm::PlanContent aiContent READ aiContent NOTIFY changed)
    Q_PROPERTY(QString aiRawText READ aiRawText NOTIFY changed)
    // The raw content in pieces for the dialog's list; empty when the
    // content decoded or there is none.
    Q_PROPERTY(QStringList aiRawPieces READ aiRawPieces NOTIFY aiRawPiecesChanged)
    Q_PROPERTY(QVariantList taskGroups READ taskGroupsValue NOTIFY taskGroupsChanged)
    Q_PROPERTY(bool showEmptyNote READ showEmptyNote NOTIFY changed)

public:
    PlanDetailController(PlanApi *api, qint64 planId, QObject *parent = nullptr);

    // The dialog's label of a status (its own set: "ARCHIVED" is "已归档").
    static QString statusLabelOf(const std::optional<QString> &status);
    // Tasks grouped by the text of "scheduledDate" ("未安排" without one),
    // each group in the server's order, the groups sorted by plain
    // comparison of their labels.
    static QList<PlanTaskGroup> groupTasks(const QList<PlanDetailTask> &tasks);

    qint64 planId() const { return m_planId; }
    bool loading() const { return m_loading; }
    bool failed() const { return !m_failureText.isEmpty(); }
    QString failureText() const { return m_failureText; }
    QString title() const;
    QString startText() const;
    QString endText() const;
    QString minutesText() const;
    QString statusLabel() const;
    bool hasAiContent() const;
    bool aiStructured() const { return m_ai.has_value(); }
    PlanContent aiContent() const { return m_ai.value_or(PlanContent()); }
    QString aiRawText() const;
    QStringList aiRawPieces() const { return m_aiRawPieces; }
    const QList<PlanTaskGroup> &taskGroups() const { return m_groups; }
    QVariantList taskGroupsValue() const { return qmlList(m_groups); }
    bool showEmptyNote() const;
    const std::optional<PlanDetailRecord> &plan() const { return m_plan; }

    // Fetches the plan (the dialog calls it once when it opens).
    QCoro::Task<void> load();
    Q_INVOKABLE void start();

Q_SIGNALS:
    void changed();
    void taskGroupsChanged();
    void aiRawPiecesChanged();

private:
    PlanApi *m_api;
    qint64 m_planId;
    bool m_loading = true;
    bool m_started = false;
    QString m_failureText;
    std::optional<PlanDetailRecord> m_plan;
    std::optional<PlanContent> m_ai;
    QStringList m_aiRawPieces;
    QList<PlanTaskGroup> m_groups;
};

} // namespace bm
