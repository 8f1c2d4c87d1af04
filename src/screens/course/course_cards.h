#pragma once

#include "models/course_model.h"
#include "utils/ordered_id_set.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// What one course card shows.
struct CourseCard {
    qint64 id = 0;
    QString name;
    QString teacher;    // empty: none
    QString creditText; // "3.0学分", empty: none
    QColor color;
    QString examText; // "考试5天后", empty: no upcoming exam

    static CourseCard from(const CourseModel &course);
};

// The course list's cards in the shared list's order, with the selection of
// the select mode.
class CourseCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the course list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CourseIdRole = Qt::UserRole + 1,
        NameRole,
        TeacherRole,
        CreditTextRole,
        CourseColorRole,
        ExamTextRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    const QList<CourseCard> &cards() const { return m_cards; }
    QList<qint64> ids() const;
    // The card of `id` as a map (name, teacher, creditText, color,
    // examText), for the flying copy; empty when not listed.
    Q_INVOKABLE QVariantMap card(qint64 id) const;

    void setCourses(const QList<CourseModel> &courses);
    void setSelection(const OrderedIdSet &selection);

Q_SIGNALS:
    void countChanged();

private:
    QList<CourseCard> m_cards;
    OrderedIdSet m_selection;
};

} // namespace bm
