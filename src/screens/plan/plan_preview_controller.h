#pragma once

#include "api/plan_api.h"
#include "models/plan_content.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// The preview of a just-generated plan ("/plans/preview"): the inputs that
// were sent, the AI's content structured or as raw text, and the three ways
// out: adopt (true), regenerate ("regenerate") and discard (false).
class PlanPreviewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's values; `planId`, `dailyMinutes` and `aiContent` may be
    // undefined.
    Q_PROPERTY(QVariant planId READ planId WRITE setPlanId NOTIFY argsChanged)
    Q_PROPERTY(QString goal MEMBER m_goal NOTIFY argsChanged)
    Q_PROPERTY(QString startDate MEMBER m_startDate NOTIFY argsChanged)
    Q_PROPERTY(QString endDate MEMBER m_endDate NOTIFY argsChanged)
    Q_PROPERTY(QVariant dailyMinutes MEMBER m_dailyMinutes NOTIFY argsChanged)
    Q_PROPERTY(QVariant aiContent READ aiContent WRITE setAiContent NOTIFY contentChanged)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY argsChanged)
    Q_PROPERTY(ContentView contentView READ contentView NOTIFY contentChanged)
    Q_PROPERTY(bm::PlanContent content READ content NOTIFY contentChanged)
    // The raw content in pieces for the page's list; empty unless the view
    // is Raw.
    Q_PROPERTY(QStringList rawPieces READ rawPieces NOTIFY contentChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY busyChanged)
    Q_PROPERTY(bool discarding READ discarding NOTIFY busyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    enum ContentView {
        Structured, // the overview and the days
        Raw,        // the content as received, selectable
        Empty,      // "暂无详细内容"
    };
    Q_ENUM(ContentView)

    explicit PlanPreviewController(QObject *parent = nullptr);

    // A day's label: its date, or "第 n 天" (n from 1) when the date is
    // absent or empty.
    Q_INVOKABLE static QString dayLabel(const QVariant &date, int index);

    QVariant planId() const { return m_planId; }
    void setPlanId(const QVariant &id);
    QVariant aiContent() const { return m_aiContent; }
    // Decodes the content once, when it is set.
    void setAiContent(const QVariant &content);
    QString minutesText() const;
    ContentView contentView() const { return m_view; }
    PlanContent content() const { return m_content.value_or(PlanContent()); }
    QStringList rawPieces() const { return m_rawPieces; }
    bool confirming() const { return m_confirming; }
    bool discarding() const { return m_discarding; }
    bool busy() const { return m_confirming || m_discarding; }

    Q_INVOKABLE void confirmPlan();
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void discardPlan();
    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> runConfirm();
    QCoro::Task<void> runDiscard();

Q_SIGNALS:
    void argsChanged();
    void contentChanged();
    void busyChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);
    // The page leaves with `result` (also sent to the router).
    void left(const QVariant &result);

private:
    void toast(const QString &message, bool isError = false);
    void leave(const QVariant &result);
    void setBusy(bool confirming, bool discarding);

    PlanApi m_planApi;
    QVariant m_planId;
    QString m_goal;
    QString m_startDate;
    QString m_endDate;
    QVariant m_dailyMinutes;
    QVariant m_aiContent;
    std::optional<PlanContent> m_content;
    QStringList m_rawPieces;
    ContentView m_view = Empty;
    bool m_confirming = false;
    bool m_discarding = false;
    bool m_left = false;
};

} // namespace bm
