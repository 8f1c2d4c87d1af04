// The question-bank centre's state: loads (a refusal keeps the list), the
// subtitle and chip of a card, importing with its size limit and name,
// taps and the action sheet by status, deleting with its texts by source,
// and practice opened over the centre with the reload when it closes.

#include "bank_world.h"
#include "screens/course/question_bank_center_state.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/question_practice.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Drives the bank centre's state without its page, against a fake server that answers with the
// envelopes a test sets up beforehand. Most tests take the same path: create the world, then the
// state and a spy on its toasts, wait for an operation, and compare the toasts, the list and the
// requests sent. The world is declared before the state so that it is destroyed after it. The name
// and subtitle tables need neither. Several tests rely on the ids given here: 1 is ready, 2 is
// generating, and 3 is an imported bank that failed.
QJsonArray threeBanks()
{
    QJsonObject generating = BankWorld::bank(2, "物理 AI 题库", "GENERATING");
    generating.insert("progress", 8);
    generating.insert("questionCount", 20);
    return {BankWorld::bank(1, "高数 AI 题库"), generating, BankWorld::bank(3, "第三章习题", "FAILED", "WORD")};
}

// The content is held in memory and as long as `size` says. Nothing is written to the path, so an
// import has to take its bytes from the data.
PickedFile file(const QString &name, qint64 size)
{
    return PickedFile{name, "/tmp/" + name, size, QByteArray(size, 'x')};
}

} // namespace

class TestBankCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case docx") << "第三章习题.DOCX"
                                         << "第三章习题";
        QTest::newRow("markdown") << "notes.md"
                                  << "notes";
        // Nothing is left of a name that is only an extension. The import test with ".md" further
        // down depends on this empty result.
        QTest::newRow("only an extension") << ".md"
                                           << "";
        // Only one extension is removed, even when the rest ends in another known one: "a.txt.doc"
        // gives "a.txt", not "a".
        QTest::newRow("only the last one") << "a.txt.doc"
                                           << "a.txt";
        QTest::newRow("other kinds stay") << "scan.pdf"
                                          << "scan.pdf";
        QTest::newRow("inside the name stays") << "a.docx.bak"
                                               << "a.docx.bak";
    }
    void importName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(QuestionBankCenterState::importName(file), name);
    }

    void subtitle_data()
    {
        QTest::addColumn<QJsonObject>("bank");
        QTest::addColumn<QString>("subtitle");
        QJsonObject ready = BankWorld::bank(1, "x");
        QTest::newRow("ready, practised") << ready << "30 题 · 已练 2 次";
        // The row above holds its own copy of the object, so these changes affect only the next
        // row.
        ready.insert("masteredCount", 5);
        // A count of zero drops its part from the subtitle instead of showing "已练 0 次".
        ready.insert("practiceCount", 0);
        QTest::newRow("ready, mastered only") << ready << "30 题 · 掌握 5";
        QJsonObject gen = BankWorld::bank(1, "x", "GENERATING");
        gen.insert("progress", 8);
        gen.insert("questionCount", 20);
        QTest::newRow("generating") << gen << "生成中 8/20";
        QTest::newRow("failed") << BankWorld::bank(1, "x", "FAILED") << "生成失败";
        // A status the subtitle does not know falls back to the question count alone.
        QTest::newRow("unknown status") << BankWorld::bank(1, "x", "QUEUED") << "30 题";
    }
    void subtitle()
    {
        QFETCH(QJsonObject, bank);
        QFETCH(QString, subtitle);
        QCOMPARE(BankSubtitle::of(QuestionBankModel::fromJson(bank)), subtitle);
    }

    void refusedListKeepsTheBanks()
    {
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all", threeBanks());
        QuestionBankCenterState state;
        // Watches the model through all four loads below and fails the test if its signals and its
        // rows disagree.
        QAbstractItemModelTester tester(state.banks());
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        // Loading is already true before the first load starts, so an empty list is not mistaken
        // for a finished one.
        QVERIFY(state.loading());
        bm::test::waitFor(state.load());
        QVERIFY(!state.loading());
        QCOMPARE(state.banks()->count(), 3);
        QCOMPARE(state.banks()->cards().at(2).chip, QStringLiteral("导入"));
        QCOMPARE(state.banks()->cards().at(0).chip, QStringLiteral("课程"));

        // The server's refusal carries a message, which is shown as it is, while the three banks
        // of the first load stay.
        world.api().replyEnvelope("GET", "/api/question-banks/all", QJsonValue(), 500, "服务维护中");
        bm::test::waitFor(state.load());
        QCOMPARE(state.banks()->count(), 3);
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"服务维护中 !"});

        world.api().dropOn("GET", "/api/question-banks/all");
        bm::test::waitFor(state.load());
        QCOMPARE(state.banks()->count(), 3);
        // Here the connection drops and there is no server message. Only the fixed start of the
        // toast is compared, as the error text after it is not this test's concern.
        QVERIFY(BankWorld::toasts(toasts).last().startsWith("加载题库失败: "));

        // An accepted answer without data empties the list.
        world.api().replyEnvelope("GET", "/api/question-banks/all", QJsonValue());
        bm::test::waitFor(state.load());
        QCOMPARE(state.banks()->count(), 0);
    }

    void importRefusesBeforeSending_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << qint64(0) << "无法读取文件内容 !";
        // The limit is 10 × 1024 × 1024 = 10485760 bytes, and this size is the first one above it.
        QTest::newRow("one byte over") << qint64(10485761) << "文件大小超过 10MB 限制 !";
    }
    void importRefusesBeforeSending()
    {
        QFETCH(qint64, size);
        QFETCH(QString, toast);
        BankWorld world;
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        bm::test::waitFor(state.importPicked(QList<PickedFile>{file("a.txt", size)}));
        QCOMPARE(BankWorld::toasts(toasts), QStringList{toast});
        // No reply was set up for the import, and none is needed: the size is checked on the
        // device before a request is made.
        QVERIFY(world.paths("POST").isEmpty());
        QVERIFY(!state.importing());
    }

    void importAtTheLimitThenReloads()
    {
        BankWorld world;
        QJsonObject created = BankWorld::bank(7, "第三章习题", "READY", "WORD");
        created.insert("questionCount", 12);
        world.api().replyEnvelope("POST", "/api/question-banks/import", created);
        // The test never calls load() itself, so the one bank counted at the end can only come
        // from the reload after the import.
        world.api().replyEnvelope("GET", "/api/question-banks/all", QJsonArray{created});
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        QSignalSpy importing(&state, &QuestionBankCenterState::importingChanged);
        // Exactly 10485760 bytes must still pass, which together with the refused 10485761 pins
        // the limit to the byte. The upper-case extension also has to be recognised.
        bm::test::waitFor(state.importPicked(QList<PickedFile>{file("第三章习题.DOCX", 10485760)}));
        QCOMPARE(BankWorld::toasts(toasts), (QStringList{"正在解析题库...", "导入成功，共 12 题"}));
        // One change when the import starts and one when it ends.
        QCOMPARE(importing.count(), 2);
        const FakeRequest sent = world.api().requestsTo("/api/question-banks/import").first();
        // The file part keeps the full file name, while the name part below carries it without the
        // extension.
        QCOMPARE(sent.formPart("file")->fileName, QStringLiteral("第三章习题.DOCX"));
        QCOMPARE(sent.formPart("file")->data.size(), 10485760);
        QCOMPARE(QString::fromUtf8(sent.formPart("name")->data), QStringLiteral("第三章习题"));
        QCOMPARE(state.banks()->count(), 1);
    }

    void importWithoutNameLeavesTheFieldOut()
    {
        BankWorld world;
        world.api().replyEnvelope("POST", "/api/question-banks/import", QJsonValue(), 400, "未识别到题目");
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        // ".md" leaves an empty bank name, and ten bytes are enough to get past the size check, so
        // the request is really sent.
        bm::test::waitFor(state.importPicked(QList<PickedFile>{file(".md", 10)}));
        QCOMPARE(BankWorld::toasts(toasts).last(), QStringLiteral("未识别到题目 !"));
        const FakeRequest sent = world.api().requestsTo("/api/question-banks/import").first();
        // An empty name must not be sent as an empty field; the part is missing altogether.
        QVERIFY(!sent.formPart("name"));
        QVERIFY(!state.importing());
        // A refused import changes nothing on the server, so the list is not loaded again.
        QVERIFY(world.paths("GET").isEmpty());
    }

    void tapsAndActionsByStatus()
    {
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all", threeBanks());
        QuestionBankCenterState state;
        bm::test::waitFor(state.load());
        state.tapBank(2); // generating: nothing
        // Lets pending work run first; otherwise a dialog opening a little later would go
        // unnoticed by the next line.
        BankWorld::settle();
        QCOMPARE(BankWorld::openDialogText(), QString());
        state.showBankActions(2);
        QTRY_COMPARE(BankWorld::actionLabels(), QStringList{"删除题库"});
        // Closes the sheet as a tap beside it would, so that sheets do not pile up before the next
        // bank's actions are read.
        DialogStack::instance()->top()->barrierTapped();
        state.showBankActions(1);
        QTRY_COMPARE(BankWorld::actionLabels(), (QStringList{"开始刷题", "删除题库"}));
        DialogStack::instance()->top()->barrierTapped();
        state.showBankActions(3);
        QTRY_COMPARE(BankWorld::actionLabels(), (QStringList{"查看失败原因", "删除题库"}));
        QVERIFY(BankWorld::chooseAction("查看失败原因"));
        // The dialog's text is read as title and message joined by "|".
        QTRY_COMPARE(BankWorld::openDialogText(), QStringLiteral("题库生成失败|请稍后重试"));
    }

    // The two sources lose different things: a course bank is generated again on the next visit to
    // its course, while an imported one is gone with its practice records. The question has to say
    // which.
    void deleteTextsBySource_data()
    {
        QTest::addColumn<qint64>("bankId");
        QTest::addColumn<QString>("message");
        QTest::newRow("course bank") << qint64(1)
                                     << "删除题库|「高数 AI 题库」将被删除，之后进入课程详情页会自动重新生成。";
        QTest::newRow("imported bank") << qint64(3) << "删除题库|「第三章习题」将被删除，练习记录不再保留。";
    }
    void deleteTextsBySource()
    {
        QFETCH(qint64, bankId);
        QFETCH(QString, message);
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all", threeBanks());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/question-banks/%1").arg(bankId), QJsonValue());
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        bm::test::waitFor(state.load());
        // The deletion pauses at its confirmation dialog, so the task is kept and not waited for
        // yet. Waiting here would never end, as the answer is only given below.
        auto deleting = state.deleteBank(bankId);
        QTRY_COMPARE(BankWorld::openDialogText(), message);
        QVERIFY(BankWorld::answerDialog(true));
        bm::test::waitFor(std::move(deleting));
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"已删除"});
        // One GET is the first load, the other the reload after the deletion.
        QCOMPARE(world.paths("GET").size(), 2);
    }

    void practiceOpensAndReloadsWhenItCloses()
    {
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all", threeBanks());
        QJsonObject withQuestions = BankWorld::bank(1, "高数 AI 题库");
        withQuestions.insert("questions", QJsonArray{BankWorld::question(11, "SINGLE", "A")});
        world.api().replyEnvelope("GET", "/api/question-banks/1/questions", withQuestions);
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        bm::test::waitFor(state.load());
        // The tap returns before the questions have arrived, so the practice has to be polled for.
        state.tapBank(1);
        QTRY_VERIFY(state.practice());
        QCOMPARE(BankWorld::toasts(toasts), QStringList{"正在加载题目..."});
        QCOMPARE(state.practice()->count(), 1);
        QCOMPARE(state.practice()->bankId(), 1);
        // Counted after both the list and the questions were fetched, so the one GET more at the
        // end is the list's reload.
        const int loads = int(world.paths("GET").size());
        // Leaving asks for confirmation first; the practice goes away only once the dialog is
        // answered.
        state.practice()->requestLeave();
        QVERIFY(BankWorld::answerDialog(true));
        QTRY_VERIFY(!state.practice());
        QTRY_COMPARE(world.paths("GET").size(), loads + 1);
    }

    void emptyOrMissingQuestions_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast");
        QJsonObject empty = BankWorld::bank(1, "x");
        empty.insert("questions", QJsonArray());
        QTest::newRow("empty bank") << QJsonValue(empty) << 200 << "题库为空 !";
        // A missing list is told apart from an empty one: the toast then repeats the envelope's
        // own message, here "success", even though the code is 200.
        QTest::newRow("no questions key") << QJsonValue(BankWorld::bank(1, "x")) << 200 << "success !";
        QTest::newRow("refused") << QJsonValue() << 403 << "无权访问 !";
    }
    void emptyOrMissingQuestions()
    {
        QFETCH(QJsonValue, data);
        QFETCH(int, code);
        QFETCH(QString, toast);
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all", threeBanks());
        world.api().replyEnvelope("GET", "/api/question-banks/1/questions", data, code,
                                  code == 200 ? QStringLiteral("success") : QStringLiteral("无权访问"));
        QuestionBankCenterState state;
        QSignalSpy toasts(&state, &QuestionBankCenterState::toastShown);
        bm::test::waitFor(state.load());
        bm::test::waitFor(state.startPractice(1));
        // Only the last toast counts, since starting a practice first announces that the questions
        // are loading.
        QCOMPARE(BankWorld::toasts(toasts).last(), toast);
        // In none of these cases may a practice without questions be opened.
        QVERIFY(!state.practice());
    }
};

QTEST_MAIN(TestBankCenter)
#include "tst_bank_center.moc"
