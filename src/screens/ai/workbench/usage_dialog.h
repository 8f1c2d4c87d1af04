#pragma once

#include "models/quota_model.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class HolderWatch;

// A whole number with "," between groups of three digits: 1234567 gives
// "1,234,567", -1234 gives "-1,234".
QString wbGroupedNumber(qint64 value);

// "将于 <month>月<day>日 刷新" for the moment one day (86,400 s) after `now`,
// in local time.
QString wbQuotaRefreshText(const QDateTime &now);

// What the usage dialog shows of one quota.
struct WbUsageView {
    Q_GADGET
    QML_VALUE_TYPE(wbUsageView)
    Q_PROPERTY(bool unlimited MEMBER unlimited CONSTANT)
    Q_PROPERTY(QString refreshText MEMBER refreshText CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(int filledSegments MEMBER filledSegments CONSTANT)
    Q_PROPERTY(QString usedLine MEMBER usedLine CONSTANT)
    Q_PROPERTY(QString sideText MEMBER sideText CONSTANT)
    Q_PROPERTY(bool sideDanger MEMBER sideDanger CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString usedToday MEMBER usedToday CONSTANT)
    Q_PROPERTY(bool hasPaid MEMBER hasPaid CONSTANT)
    Q_PROPERTY(QString paidText MEMBER paidText CONSTANT)
    Q_PROPERTY(bool showCheckIn MEMBER showCheckIn CONSTANT)
    Q_PROPERTY(bool showUpgrade MEMBER showUpgrade CONSTANT)

public:
    static constexpr int kSegments = 28;

    bool unlimited = false; // an administrator or no limit: "今日用量"
    QString refreshText;
    double progress = 0;     // spent / total, held between 0 and 1
    int filledSegments = 0;  // of kSegments
    QString usedLine;        // "已用 a / b（已使用 p%）"
    QString sideText;        // "待解锁 n" or "剩余 n"
    bool sideDanger = false; // drawn in red
    QString note;
    QString usedToday;    // unlimited form: the grouped used count
    bool hasPaid = false; // a paid balance of 1 or more
    QString paidText;     // the grouped balance, or "暂无付费额度"
    bool showCheckIn = false;
    bool showUpgrade = false;

    static WbUsageView of(const QuotaModel &quota, const QDateTime &now);
};

// The usage dialog ("我的用量") over the quota holder. Opening refetches the
// quota first; the dialog answers "checkin" (to "/check-in"), "upgrade"
// (the top-up dialog, then the quota again when credits were bought) or
// nothing.
class WbUsageDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(bm::WbUsageView view READ view NOTIFY changed)

public:
    explicit WbUsageDialogState(QObject *parent = nullptr);
    ~WbUsageDialogState() override;

    bool shown() const { return m_shown; }
    bool hasValue() const { return m_quota.has_value(); }
    WbUsageView view() const;

    Q_INVOKABLE void open();
    QCoro::Task<void> openTask();
    // The refresh button: refetches the quota; failures change nothing.
    Q_INVOKABLE void reload();
    QCoro::Task<void> reloadTask();
    // Closes with "checkin", "upgrade" or "" (nothing) and acts on it.
    Q_INVOKABLE void answer(const QString &choice);
    // The top-up dialog closed; true when credits were bought.
    Q_INVOKABLE void upgradeFinished(bool paid);

Q_SIGNALS:
    void changed();
    // "升级额度": the view opens the top-up dialog and reports back through
    // upgradeFinished().
    void upgradeRequested();

private:
    void readQuota();
    static QCoro::Task<void> refetchQuota();

    bool m_shown = false;
    bool m_opening = false;
    std::optional<QuotaModel> m_quota;
    std::unique_ptr<HolderWatch> m_watch;
};

} // namespace bm
