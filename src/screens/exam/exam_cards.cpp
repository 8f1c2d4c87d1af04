/*
 * Turns exams into cards with ready-made texts and serves them to a view as a list model. The
 * labels are worked out once, when setExams builds the cards, so data() mostly hands back stored
 * values; the selected state is looked up at read time in the model's own copy of the selection.
 * setExams changes the rows and setSelection only the selected state, so a caller that changes
 * both has to call both. The view addresses cards by row, while value() and the selection go by
 * exam id.
 */
#include "screens/exam/exam_cards.h"

#include "screens/exam/exam_labels.h"
#include "utils/row_sync.h"

using namespace Qt::StringLiterals;

namespace bm {

ExamCard ExamCard::from(const ExamModel &exam)
{
    ExamCard c;
    c.exam = exam;
    c.typeLabel = ExamLabels::typeLabel(exam.examType);
    c.statusLabel = ExamLabels::statusLabel(exam.status);
    // A status without a colour, such as CANCELLED, leaves the default QColor in place. That one
    // is invalid, which is what HasStatusColorRole tests.
    if (const std::optional<QColor> colour = ExamLabels::statusColor(exam.status, exam.daysRemaining))
        c.statusColor = *colour;
    c.daysChip = ExamLabels::daysChip(exam.status, exam.daysRemaining);
    c.timeText = ExamLabels::timeText(exam.examTime, exam.endTime);
    c.location = exam.location.value_or(QString());
    c.courseName = exam.courseName.value_or(QString());
    c.category = exam.examCategory.value_or(QString());
    if (exam.targetScore)
        c.targetText = u"目标: "_s + *exam.targetScore;
    c.canComplete = exam.status == "UPCOMING"_L1;
    return c;
}

// Compares the exam's own fields as well as the derived texts, because ExamRole hands out the
// whole exam: a change in the notes alone alters no card text but still has to count as a
// difference. A field added to ExamCard belongs in here too, or a change in it goes unnoticed.
bool ExamCard::operator==(const ExamCard &o) const
{
    const ExamModel &a = exam;
    const ExamModel &b = o.exam;
    const bool sameExam = a.id == b.id && a.courseId == b.courseId && a.courseName == b.courseName && a.name == b.name
        && a.examDate == b.examDate && a.examTime == b.examTime && a.endTime == b.endTime && a.location == b.location
        && a.examType == b.examType && a.examCategory == b.examCategory && a.targetScore == b.targetScore
        && a.status == b.status && a.daysRemaining == b.daysRemaining && a.notes == b.notes;
    return sameExam && typeLabel == o.typeLabel && statusLabel == o.statusLabel && statusColor == o.statusColor
        && daysChip == o.daysChip && timeText == o.timeText && location == o.location && courseName == o.courseName
        && category == o.category && targetText == o.targetText && canComplete == o.canComplete;
}

int ExamCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant ExamCardListModel::data(const QModelIndex &index, int role) const
{
    // Turns down an index of another model or outside the rows, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ExamCard &c = m_cards.at(index.row());
    switch (role) {
    case ExamIdRole:
        // Given as a double, the number type of QML's JavaScript; ids stay exact up to 2^53.
        return double(c.exam.id);
    case ExamRole:
        return QVariant::fromValue(c.exam);
    case NameRole:
        return c.exam.name;
    case TypeLabelRole:
        return c.typeLabel;
    case StatusLabelRole:
        return c.statusLabel;
    case StatusColorRole:
        // Gray replaces an invalid colour so that this role yields a usable one;
        // HasStatusColorRole tells the two cases apart.
        return c.statusColor.isValid() ? c.statusColor : QColor(Qt::gray);
    case HasStatusColorRole:
        return c.statusColor.isValid();
    case DaysChipRole:
        return c.daysChip;
    case DateTextRole:
        return c.exam.examDate;
    case TimeTextRole:
        return c.timeText;
    case LocationRole:
        return c.location;
    case CourseNameRole:
        return c.courseName;
    case CategoryRole:
        return c.category;
    case TargetTextRole:
        return c.targetText;
    case CanCompleteRole:
        return c.canComplete;
    case SelectedRole:
        return m_selection.contains(c.exam.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ExamCardListModel::roleNames() const
{
    return {{ExamIdRole, "examId"},
            {ExamRole, "exam"},
            {NameRole, "name"},
            {TypeLabelRole, "typeLabel"},
            {StatusLabelRole, "statusLabel"},
            {StatusColorRole, "statusColor"},
            {HasStatusColorRole, "hasStatusColor"},
            {DaysChipRole, "daysChip"},
            {DateTextRole, "dateText"},
            {TimeTextRole, "timeText"},
            {LocationRole, "location"},
            {CourseNameRole, "courseName"},
            {CategoryRole, "category"},
            {TargetTextRole, "targetText"},
            {CanCompleteRole, "canComplete"},
            {SelectedRole, "selected"}};
}

QList<qint64> ExamCardListModel::ids() const
{
    QList<qint64> out;
    out.reserve(m_cards.size());
    for (const ExamCard &c : m_cards)
        out.append(c.exam.id);
    return out;
}

QVariant ExamCardListModel::value(qint64 id, const QString &roleName) const
{
    const QByteArray wanted = roleName.toUtf8();
    const QHash<int, QByteArray> names = roleNames();
    // A reverse lookup by value. The fallback -1 cannot clash with a role, since they start at
    // Qt::UserRole + 1.
    const int role = names.key(wanted, -1);
    for (int row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).exam.id == id)
            return role < 0 ? QVariant() : data(index(row), role);
    }
    return {};
}

void ExamCardListModel::setExams(const QList<ExamModel> &exams)
{
    // Taken before the sync, which updates m_cards. Three exams replaced by three others change
    // the rows but not the count, so countChanged stays silent.
    const int before = count();
    QList<ExamCard> next;
    next.reserve(exams.size());
    for (const ExamModel &exam : exams)
        next.append(ExamCard::from(exam));
    RowSync::apply(*this, m_cards, next, [](const ExamCard &c) { return c.exam.id; });
    if (before != count())
        Q_EMIT countChanged();
}

void ExamCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // With no cards the last row would be -1 and the range invalid. Otherwise the whole list is
    // reported, not just the changed rows, but with SelectedRole alone, so views need not read the
    // other roles again.
    if (!m_cards.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_cards.size()) - 1), {SelectedRole});
}

} // namespace bm

#include "moc_exam_cards.cpp"
