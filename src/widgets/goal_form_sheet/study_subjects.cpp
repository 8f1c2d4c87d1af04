/*
 * Turns an exam option's subjects or typed text into a list without blanks or repeats, in order of
 * first appearance. The two methods share no state, and only the first expands a combined subject.
 */
#include "widgets/goal_form_sheet/study_subjects.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace bm {

QStringList StudySubjects::of(const QStringList &optionSubjects)
{
    static const QStringList computing{u"数据结构"_s, u"计算机组成原理"_s, u"操作系统"_s, u"计算机网络"_s};
    QStringList out;
    for (const QString &element : optionSubjects) {
        const QString subject = element.trimmed();
        if (subject.isEmpty())
            continue;
        if (subject == "408"_L1 || subject == u"计算机学科专业基础"_s) {
            // Each part is checked on its own, so one listed earlier keeps its place: 操作系统
            // followed by 408 gives 操作系统, 数据结构, 计算机组成原理, 计算机网络.
            for (const QString &part : computing) {
                if (!out.contains(part))
                    out.append(part);
            }
        } else if (!out.contains(subject)) {
            out.append(subject);
        }
    }
    return out;
}

// Typed text "408, 英语，408" gives 408 and 英语; 408 stays as typed.
QStringList SubjectList::split(const QString &text)
{
    static const QRegularExpression separators(u"[,，、;；\\n]"_s);
    QStringList out;
    const QStringList pieces = text.split(separators);
    for (const QString &piece : pieces) {
        const QString subject = piece.trimmed();
        if (!subject.isEmpty() && !out.contains(subject))
            out.append(subject);
    }
    return out;
}

} // namespace bm
