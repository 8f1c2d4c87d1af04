/*
 * Turns course records into display-ready cards and serves them to QML as a flat list model.
 * setCourses() rebuilds all the cards through CourseCard::from(), while setSelection() replaces
 * the selected ids kept beside them. data() joins the two by course id, so the selection outlives
 * a rebuild of the cards and neither setter depends on the other having run first.
 */
#include "screens/course/course_cards.h"

#include "models/course_color.h"
#include "utils/decimal_text.h"

namespace bm {

CourseCard CourseCard::from(const CourseModel &course)
{
    CourseCard card;
    card.id = course.id;
    card.name = course.name;
    card.teacher = course.teacher.value_or(QString());
    if (course.credit)
        card.creditText = decimalText(*course.credit) + QStringLiteral("学分");
    card.color = CourseColor::color(course.color);
    // An exam without a day count is shown as 0 days away; without an exam examText stays empty.
    if (course.upcomingExam)
        card.examText = QStringLiteral("考试%1天后").arg(course.upcomingExam->daysRemaining.value_or(0));
    return card;
}

int CourseCardListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QHash<int, QByteArray> CourseCardListModel::roleNames() const
{
    return {{CourseIdRole, "courseId"},       {NameRole, "name"},
            {TeacherRole, "teacher"},         {CreditTextRole, "creditText"},
            {CourseColorRole, "courseColor"}, {ExamTextRole, "examText"},
            {SelectedRole, "selected"}};
}

QVariant CourseCardListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid, out-of-range or nested index, so at() below stays within m_cards.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CourseCard &card = m_cards.at(index.row());
    switch (role) {
    case CourseIdRole:
        return card.id;
    case NameRole:
        return card.name;
    case TeacherRole:
        return card.teacher;
    case CreditTextRole:
        return card.creditText;
    case CourseColorRole:
        return card.color;
    case ExamTextRole:
        return card.examText;
    case SelectedRole:
        return m_selection.contains(card.id);
    default:
        return {};
    }
}

QList<qint64> CourseCardListModel::ids() const
{
    QList<qint64> out;
    out.reserve(m_cards.size());
    for (const CourseCard &card : m_cards)
        out.append(card.id);
    return out;
}

QVariantMap CourseCardListModel::card(qint64 id) const
{
    for (const CourseCard &card : m_cards) {
        if (card.id == id) {
            return {{QStringLiteral("name"), card.name},
                    {QStringLiteral("teacher"), card.teacher},
                    {QStringLiteral("creditText"), card.creditText},
                    {QStringLiteral("courseColor"), card.color},
                    {QStringLiteral("examText"), card.examText}};
        }
    }
    return {};
}

void CourseCardListModel::setCourses(const QList<CourseModel> &courses)
{
    // Taken before the reset so that countChanged goes out for a real change: 3 courses replaced
    // by 3 others reset the model but leave count alone.
    const int before = int(m_cards.size());
    beginResetModel();
    m_cards.clear();
    m_cards.reserve(courses.size());
    for (const CourseModel &course : courses)
        m_cards.append(CourseCard::from(course));
    endResetModel();
    if (before != m_cards.size())
        Q_EMIT countChanged();
}

void CourseCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // With 4 cards the range is rows 0 to 3; with none there is no last row to name, so nothing is
    // emitted.
    if (!m_cards.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_cards.size()) - 1), {SelectedRole});
}

} // namespace bm

#include "moc_course_cards.cpp"
