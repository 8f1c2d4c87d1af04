/*
 * Backs the exam-option sheet, which closes with one of two result types: an ExamOption from
 * choose() or a QString from chooseManual(). GoalFormState tells them apart by that type. start()
 * needs currentCode to be set beforehand.
 */
#include "widgets/goal_form_sheet/exam_options_state.h"

#include "widgets/goal_form_sheet/catalog_search_state.h"

using namespace Qt::StringLiterals;

namespace bm {

void ExamOptionsState::setManualCode(const QString &code)
{
    if (code == m_manualCode)
        return;
    m_manualCode = code;
    Q_EMIT changed();
}

QString ExamOptionsState::sourceLine() const
{
    return catalogSourceLine(u"中国研究生招生信息网"_s, m_catalogYear);
}

QString ExamOptionsState::subjectsLine(const ExamOption &option)
{
    return option.subjects.join(u"、"_s);
}

QString ExamOptionsState::directionsLine(const ExamOption &option)
{
    const QStringList &d = option.directions;
    if (d.isEmpty())
        return {};
    // At most two directions are written out: A and B give "A；B", while A, B and C give "A；B
    // 等3个方向", where the number is the total and not the remainder.
    QString line = d.mid(0, 2).join(u"；"_s);
    if (d.size() >= 3)
        line += u" 等"_s + QString::number(d.size()) + u"个方向"_s;
    return line;
}

void ExamOptionsState::start()
{
    setManualCode(m_currentCode);
}

void ExamOptionsState::choose(int index)
{
    if (index < 0 || index >= m_options.size() || !m_sheet)
        return;
    // The stored variant is passed on untouched, so its type survives.
    m_sheet->close(m_options.at(index));
}

void ExamOptionsState::chooseManual()
{
    const QString code = m_manualCode.trimmed();
    if (code.isEmpty() || !m_sheet)
        return;
    m_sheet->close(QVariant(code));
}

} // namespace bm

#include "moc_exam_options_state.cpp"
