// Every item model of the app runs under QAbstractItemModelTester in some
// test while it changes. The table names that test for each model class; a
// model class added under src/ fails here until a test watches it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// Model class → the test (under tests/) that attaches a tester to it.
const QHash<QString, QString> kWatchedBy{
    {QStringLiteral("AdminUserListModel"), QStringLiteral("admin/tst_admin_dashboard.cpp")},
    {QStringLiteral("AiCourseCardListModel"), QStringLiteral("courseimport/tst_ai_course_confirm.cpp")},
    {QStringLiteral("AtomRowListModel"), QStringLiteral("study/tst_note_editor.cpp")},
    {QStringLiteral("BankCardListModel"), QStringLiteral("banks/tst_bank_center.cpp")},
    {QStringLiteral("CalendarDaysModel"), QStringLiteral("focus/tst_checkin.cpp")},
    {QStringLiteral("CodeDiffModel"), QStringLiteral("text/tst_code_diff.cpp")},
    {QStringLiteral("CommandPaletteModel"), QStringLiteral("workbench/tst_command_palette.cpp")},
    {QStringLiteral("CommentThreadModel"), QStringLiteral("community/tst_post_detail_screen.cpp")},
    {QStringLiteral("CommunityPostListModel"), QStringLiteral("community/tst_community_screen.cpp")},
    {QStringLiteral("CourseCardListModel"), QStringLiteral("study/tst_course_list.cpp")},
    {QStringLiteral("CourseFileListModel"), QStringLiteral("courseimport/tst_course_files_list.cpp")},
    {QStringLiteral("DemoTaskListModel"), QStringLiteral("demo/tst_ui_demo.cpp")},
    {QStringLiteral("ExamCardListModel"), QStringLiteral("exam/tst_exam_list.cpp")},
    {QStringLiteral("FlightListModel"), QStringLiteral("study/tst_flying_card.cpp")},
    {QStringLiteral("FollowRowListModel"), QStringLiteral("community/tst_follow_list_screen.cpp")},
    {QStringLiteral("MessageListModel"), QStringLiteral("chat/tst_screen_controller.cpp")},
    {QStringLiteral("NoteCardListModel"), QStringLiteral("study/tst_notes_screen.cpp")},
    // The base of the dialog stack and the sheet host.
    {QStringLiteral("OverlayStack"), QStringLiteral("task/tst_task_study_sheet.cpp")},
    {QStringLiteral("PageStackModel"), QStringLiteral("shell/tst_page_stack.cpp")},
    {QStringLiteral("PartnerConversationModel"), QStringLiteral("community/tst_partner_home.cpp")},
    {QStringLiteral("PartnerMessageModel"), QStringLiteral("community/tst_partner_chat_records.cpp")},
    {QStringLiteral("PlanCardListModel"), QStringLiteral("study/tst_study_plans.cpp")},
    {QStringLiteral("PracticePageListModel"), QStringLiteral("banks/tst_question_practice.cpp")},
    {QStringLiteral("QuizItemListModel"), QStringLiteral("task/tst_task_study_sheet.cpp")},
    {QStringLiteral("ReplyBlockModel"), QStringLiteral("chat/tst_markdown.cpp")},
    {QStringLiteral("RunStepListModel"), QStringLiteral("cards/tst_run_views.cpp")},
    {QStringLiteral("ScheduleRowsModel"), QStringLiteral("study/tst_course_pages.cpp")},
    {QStringLiteral("StatsRowListModel"), QStringLiteral("statistics/tst_statistics_screen_state.cpp")},
    {QStringLiteral("TaskRowListModel"), QStringLiteral("task/tst_task_list_screen.cpp")},
    {QStringLiteral("ToastListModel"), QStringLiteral("design/tst_feedback.cpp")},
    {QStringLiteral("UsageBarListModel"), QStringLiteral("statistics/tst_statistics_screen_qml.cpp")},
    {QStringLiteral("WorkspaceTreeModel"), QStringLiteral("workspace/tst_workspace_tree.cpp")},
    {QStringLiteral("WrongCardListModel"), QStringLiteral("banks/tst_wrong_questions.cpp")},
};

// Gives empty text when the file cannot be opened. Callers need no error path: a header then
// yields no declaration, and a test file fails the search for the tester.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Works on source text alone and creates no model. It compares the class names found in the
// headers with the table in both directions, so adding, renaming or removing a model has to go
// together with a change of its row.
class TestModelTesters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyModelIsWatched()
    {
        // The variable names a directory directly below tests/, so one step up gives the root to
        // which the table's paths are relative.
        const QDir tests(qEnvironmentVariable("BM_TEST_AREA_DIR") + QStringLiteral("/.."));
        const QString src = tests.filePath(QStringLiteral("../src"));
        // Stops with the path in the message when the variable is unset or points elsewhere,
        // before the scan runs on a wrong directory.
        QVERIFY2(QFileInfo(src).isDir(), qPrintable(src));
        // Captures the class name when the first base is one of Qt's three abstract models, with
        // or without final: "class Foo final : public QAbstractListModel" gives Foo. A class that
        // reaches the Qt base through another class is not captured, so in such a family it is the
        // base that needs the row.
        const QRegularExpression declaration(QStringLiteral(
            R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:bm::)?QAbstract(?:List|Table|Item)Model\b)"));
        QStringList found;
        // Only headers are scanned, at any depth; a model declared inside a .cpp file needs no
        // row, and a row for it would fail the last loop.
        QDirIterator it(src, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = readAll(it.next());
            for (const QRegularExpressionMatch &m : declaration.globalMatch(text))
                found << m.captured(1);
        }
        // A lower bound on the scan itself. With an empty list the next loop would check nothing,
        // and the last one would blame the table for a scan that found too little.
        QVERIFY(found.size() >= 20);
        for (const QString &model : std::as_const(found)) {
            // value() returns an empty string for an unknown class, which the next line turns into
            // a failure that names the model.
            const QString test = kWatchedBy.value(model);
            QVERIFY2(!test.isEmpty(), qPrintable(model + QStringLiteral(": no test watches this model")));
            const QString text = readAll(tests.filePath(test));
            // The tester's name must occur in the text of the listed test. A renamed or deleted
            // test reads as empty text, so it fails here as well.
            QVERIFY2(text.contains(QLatin1String("QAbstractItemModelTester")),
                     qPrintable(test + QStringLiteral(" attaches no model tester")));
        }
        // No row for a model that is gone.
        for (auto it = kWatchedBy.cbegin(); it != kWatchedBy.cend(); ++it)
            QVERIFY2(found.contains(it.key()), qPrintable(it.key() + QStringLiteral(" is no model under src/")));
    }
};

QTEST_GUILESS_MAIN(TestModelTesters)
#include "tst_model_testers.moc"
