#pragma once

#include "models/plan_records.h"
#include "utils/ordered_id_set.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The plan accent and the status colours of the plan pages.
namespace PlanColors {
inline constexpr QRgb accent = 0xFF6B7FD7;
inline constexpr QRgb completed = 0xFF3E9B63;
inline constexpr QRgb paused = 0xFFE8973A;
inline constexpr QRgb danger = 0xFFC75B5B;
} // namespace PlanColors

// What one plan card shows.
struct PlanCard {
    Q_GADGET
    QML_VALUE_TYPE(planCard)
    Q_PROPERTY(qint64 planId MEMBER planId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel CONSTANT)
    Q_PROPERTY(QColor statusColor MEMBER statusColor CONSTANT)
    Q_PROPERTY(QString startDate MEMBER startDate CONSTANT)
    Q_PROPERTY(QString endDate MEMBER endDate CONSTANT)
    Q_PROPERTY(QString minutesText MEMBER minutesText CONSTANT)

public:
    qint64 planId = 0;
    QString title;       // the goal, "学习计划" when absent
    QString statusLabel; // "进行中", "已完成", "已暂停"
    QColor statusColor;
    QString startDate; // "" when absent
    QString endDate;
    QString minutesText; // "每日90分钟", "" when the plan names no budget
    std::optional<QString> status;

    static PlanCard from(const StudyPlanSummary &plan);
    // The card's label and colour of a status: an absent or unknown status
    // (also "ARCHIVED") counts as running.
    static QString statusLabelOf(const std::optional<QString> &status);
    static QColor statusColorOf(const std::optional<QString> &status);
};

// The plan list's tabs.
enum class PlanTab { All = 0, Active = 1, Completed = 2 };

// Whether a plan of `status` is listed under `tab`: "进行中" and "已完成"
// take exactly "ACTIVE" and "COMPLETED"; a plan without a status is listed
// under "全部" only.
bool planInTab(PlanTab tab, const std::optional<QString> &status);

// The cards shown by the plan list: the loaded plans of the open tab (or all
// of them in select mode), in the server's order, with the selection.
class PlanCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the study-plan page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PlanIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusLabelRole,
        StatusColorRole,
        StartDateRole,
        EndDateRole,
        MinutesTextRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_shown.size()); }
    const QList<PlanCard> &shown() const { return m_shown; }
    QList<qint64> shownIds() const;
    // The card of `planId` among all loaded plans (for the flying copy); an
    // empty card when it is not loaded.
    Q_INVOKABLE bm::PlanCard card(qint64 planId) const;

    // All loaded plans; `tab` picks the shown ones unless `all` is set.
    void setPlans(const QList<StudyPlanSummary> &plans, PlanTab tab, bool all);
    void setSelection(const OrderedIdSet &selection);

Q_SIGNALS:
    void countChanged();

private:
    QList<PlanCard> m_all;
    QList<PlanCard> m_shown;
    OrderedIdSet m_selection;
};

} // namespace bm

namespace bm {
// The text of a failure that the plan pages show after their prefixes
// ("生成失败: ", "操作失败: "): the Chinese text of a transport failure or
// the server's message, else the error's own description.
QString planErrorText(const std::exception &error);
} // namespace bm
