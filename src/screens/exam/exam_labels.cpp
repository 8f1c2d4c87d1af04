/*
 * Maps exam codes, times and day counts to the texts and colours on screen. The functions keep no
 * state besides one constant list of codes, so the order of calls does not matter. Both chip lists
 * take their labels from typeLabel and statusLabel, so a chip and a card name the same code alike.
 */
#include "screens/exam/exam_labels.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace bm {

const QList<QString> &ExamLabels::typeCodes()
{
    static const QList<QString> codes{u"MIDTERM"_s, u"FINAL"_s, u"QUIZ"_s, u"CERTIFICATION"_s, u"OTHER"_s};
    return codes;
}

QString ExamLabels::typeLabel(const QString &type)
{
    if (type == "MIDTERM"_L1)
        return u"期中考试"_s;
    if (type == "FINAL"_L1)
        return u"期末考试"_s;
    if (type == "QUIZ"_L1)
        return u"测验"_s;
    if (type == "CERTIFICATION"_L1)
        return u"等级考试"_s;
    if (type == "OTHER"_L1)
        return u"其他"_s;
    return type;
}

QString ExamLabels::statusLabel(const QString &status)
{
    if (status == "UPCOMING"_L1)
        return u"即将到来"_s;
    if (status == "ONGOING"_L1)
        return u"进行中"_s;
    if (status == "COMPLETED"_L1)
        return u"已完成"_s;
    if (status == "CANCELLED"_L1)
        return u"已取消"_s;
    return status;
}

std::optional<QColor> ExamLabels::statusColor(const QString &status, std::optional<qint64> daysRemaining)
{
    // The limit is inclusive: 7 days left give danger, 8 give accent. An upcoming exam without a
    // day count gets accent.
    if (status == "UPCOMING"_L1)
        return daysRemaining && *daysRemaining <= 7 ? danger : accent;
    if (status == "ONGOING"_L1)
        return danger;
    if (status == "COMPLETED"_L1)
        return success;
    return std::nullopt;
}

QString ExamLabels::timeText(const std::optional<QString> &start, const std::optional<QString> &end)
{
    // Without a start the end is not shown either.
    if (!start)
        return {};
    if (!end)
        return *start;
    return *start + u" - "_s + *end;
}

QString ExamLabels::daysChip(const QString &status, std::optional<qint64> daysRemaining)
{
    if (!daysRemaining || status != "UPCOMING"_L1)
        return {};
    return QString::number(*daysRemaining) + u"天后"_s;
}

QVariantList ExamLabels::typeChips()
{
    QVariantList out;
    for (const QString &code : typeCodes())
        out.append(QVariantMap{{u"code"_s, code}, {u"label"_s, typeLabel(code)}});
    return out;
}

QVariantList ExamLabels::filterChips()
{
    QVariantList out;
    out.append(QVariantMap{{u"key"_s, u"all"_s}, {u"label"_s, u"全部"_s}});
    // These keys are the status codes themselves, which the list compares with each exam's status;
    // "all" is the exception that turns filtering off. CANCELLED has no chip, so cancelled exams
    // show only under "all".
    for (const QString &key : {u"UPCOMING"_s, u"ONGOING"_s, u"COMPLETED"_s})
        out.append(QVariantMap{{u"key"_s, key}, {u"label"_s, statusLabel(key)}});
    return out;
}

} // namespace bm

#include "moc_exam_labels.cpp"
