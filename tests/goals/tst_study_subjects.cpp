// The goal form's subject rules: an exam option's study subjects (the 408
// expansion) and the typed subject list.

#include "widgets/goal_form_sheet/study_subjects.h"

#include <QTest>

using namespace bm;

// Both slots are table driven. They differ on "408": as an exam option it expands into four
// subjects, while in typed text it stays as it is.
class TestStudySubjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionSubjects_data()
    {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("408 expands") << QStringList{"英语一", "数学二", "408"}
                                     << QStringList{"英语一",         "数学二",   "数据结构",
                                                    "计算机组成原理", "操作系统", "计算机网络"};
        // The expansion also yields 数据结构, which is already present; the repeat is dropped and the
        // earlier position wins, leaving four entries instead of five.
        QTest::newRow("a subject listed before 408 stays first")
            << QStringList{"数据结构", "408"} << QStringList{"数据结构", "计算机组成原理", "操作系统", "计算机网络"};
        QTest::newRow("the long name expands too")
            << QStringList{"计算机学科专业基础"} << QStringList{"数据结构", "计算机组成原理", "操作系统", "计算机网络"};
        // Trimming comes before the comparison: " 英语一 " and "英语一" count as the same subject, and "
        // " counts as empty.
        QTest::newRow("trimmed, empty and repeats dropped")
            << QStringList{" 英语一 ", "", "英语一", "  "} << QStringList{"英语一"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void optionSubjects()
    {
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        QCOMPARE(StudySubjects::of(in), out);
    }

    void typedSubjects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("out");
        // "、 、" encloses a blank piece, which is dropped, and the second 英语一 is dropped as a
        // repeat, so five pieces give three subjects.
        QTest::newRow("mixed separators")
            << "英语一，数学二;英语一、 、教育学原理" << QStringList{"英语一", "数学二", "教育学原理"};
        QTest::newRow("lines and half-width")
            << "英语一\n数学二,政治；历史" << QStringList{"英语一", "数学二", "政治", "历史"};
        QTest::newRow("a typed 408 stays") << "408" << QStringList{"408"};
        // Text made of separators and spaces gives an empty list, not a list with empty entries.
        QTest::newRow("blank") << "  、，" << QStringList{};
    }
    void typedSubjects()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, out);
        QCOMPARE(SubjectList::split(text), out);
    }
};

QTEST_MAIN(TestStudySubjects)
#include "tst_study_subjects.moc"
