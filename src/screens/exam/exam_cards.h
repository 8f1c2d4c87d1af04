#pragma once

#include "models/exam_model.h"
#include "utils/ordered_id_set.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// What one exam card shows, worked out from the exam.
struct ExamCard {
    ExamModel exam;
    QString typeLabel;
    QString statusLabel;
    QColor statusColor;       // invalid: the theme's secondary text colour
    QString daysChip;         // "3天后", empty: none
    QString timeText;         // empty: no time item
    QString location;         // empty: no place item
    QString courseName;       // empty: no course line
    QString category;         // empty: none
    QString targetText;       // "目标: 85", empty: none
    bool canComplete = false; // "标记完成" is offered

    static ExamCard from(const ExamModel &exam);
    // Same exam fields and texts (a row that needs no update).
    bool operator==(const ExamCard &other) const;
};

// The shown exams (the loaded ones under the status filter) as cards, with
// the select mode's selection.
class ExamCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the exam list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ExamIdRole = Qt::UserRole + 1,
        ExamRole,
        NameRole,
        TypeLabelRole,
        StatusLabelRole,
        StatusColorRole,
        HasStatusColorRole,
        DaysChipRole,
        DateTextRole,
        TimeTextRole,
        LocationRole,
        CourseNameRole,
        CategoryRole,
        TargetTextRole,
        CanCompleteRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    const QList<ExamCard> &cards() const { return m_cards; }
    QList<qint64> ids() const;
    // The value of the role named `roleName` for the card of `id`, for the flying copy of a
    // card; an invalid value when the id is not shown.
    Q_INVOKABLE QVariant value(qint64 id, const QString &roleName) const;

    // Shows `exams` row by row (removes, moves, inserts by id), so that a
    // filter switch keeps the cards that stay in the view.
    void setExams(const QList<ExamModel> &exams);
    void setSelection(const OrderedIdSet &selection);

Q_SIGNALS:
    void countChanged();

private:
    friend class RowSync;
    QList<ExamCard> m_cards;
    OrderedIdSet m_selection;
};

} // namespace bm
