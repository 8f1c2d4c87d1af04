// The study-goal form's state and its catalogue search: opening from a
// profile, the exam-option loads under their counter, picks from the
// catalogue, the eleven-key body, refused saves, and the search's debounce
// and dropped late answers.

#include "goal_world.h"
#include "support/wait_for.h"
#include "widgets/goal_form_sheet/catalog_search_state.h"
#include "widgets/goal_form_sheet/goal_form_state.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// A profile whose school and major both carry catalogue codes. Only the exam code varies, so a
// test decides whether it matches the options the fake API returns.
StudyProfile storedProfile(const QString &examCode)
{
    return StudyProfile::fromJson(QJsonObject{{"goalType", "EXAM_POSTGRAD"},
                                              {"school", "清华大学"},
                                              {"schoolCode", "10003"},
                                              {"targetYear", 2027},
                                              {"discipline", "计算机类"},
                                              {"major", "计算机科学与技术"},
                                              {"majorCode", "081200"},
                                              {"examCode", examCode},
                                              {"subjects", QJsonArray{"英语一", "数学一"}}});
}

// Builds just the payload; replyEnvelope() is given it as the data of the reply.
QJsonObject options(const QJsonArray &list, bool available = true)
{
    return {{"examOptions", list}, {"catalogYear", 2026}, {"available", available}};
}

QJsonObject option(const QString &code, const QJsonArray &subjects)
{
    return {{"code", code}, {"subjects", subjects}};
}

const QString kOptionsPath = QStringLiteral("/api/study-profile/catalog/exam-options");

} // namespace

// Each test except subtitles() creates a GoalWorld first and the form or search state after it, so
// the state is destroyed before the world whose fake API it talks to. Replies are registered by
// method and path, and registering the same path again changes what later requests get.
class TestGoalForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingWithoutAProfile()
    {
        GoalWorld world;
        GoalFormState form;
        // Started without setInitial() or setHasInitial(), which is the first-time case: the title
        // invites the user to state a goal, and the code is typed by hand.
        form.start();
        QCOMPARE(form.title(), QStringLiteral("先告诉阿澄你的目标"));
        QCOMPARE(form.goalType(), QStringLiteral("EXAM_POSTGRAD"));
        QVERIFY(form.manualCode());
        QVERIFY(!form.catalogCode());
        // Gives a request that might have been queued the chance to reach the fake API; without it
        // the empty list below would prove little.
        GoalWorld::settle();
        QVERIFY(world.api().requests().isEmpty());
    }

    void storedCodeMatchingOneOption()
    {
        GoalWorld world;
        world.api().replyEnvelope("GET", kOptionsPath,
                                  options({option("408", {"英语一", "数学一", "408"}), option("912", {"数学一"})}));
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        QCOMPARE(form.title(), QStringLiteral("编辑学习目标"));
        QCOMPARE(form.targetYear(), QStringLiteral("2027"));
        // Before any options have arrived the stored code is not yet treated as hand-typed; the
        // load decides that.
        QVERIFY(!form.manualCode());
        bm::test::waitFor(form.loadExamOptions());
        QVERIFY(form.catalogCode());
        // The matched option lists "408" as a subject, and the display text expands it into the
        // four papers it covers. The editable subjects field below keeps the stored two entries.
        QCOMPARE(form.selectedSubjectsText(),
                 QStringLiteral("英语一、数学一、数据结构、计算机组成原理、操作系统、计算机网络"));
        QCOMPARE(form.subjects(), QStringLiteral("英语一、数学一")); // left as stored
        QCOMPARE(form.optionsMessage(), QString());
    }

    void optionMessages_data()
    {
        // The column `manual` tells whether the form must have switched to the hand-typed code
        // after the load.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("manual");
        QTest::newRow("code not among the options")
            << options({option("912", {})}) << "当前代码不在研招网返回的选项中，已保留为手动填写" << true;
        QTest::newRow("no options") << options({}) << "研招网暂未返回该专业的初试科目，请查看院校招生简章并手动填写"
                                    << true;
        // The server's own message becomes the first half of the hint, and the form appends the
        // advice to fill in the fields by hand.
        QTest::newRow("catalogue unavailable")
            << QJsonObject{{"available", false}, {"message", "维护中"}} << "维护中，可手动填写代码和科目" << true;
        // The text "yes" is not the boolean true, so the catalogue counts as unavailable and the
        // default message appears. The options that came along still include the stored 408, so
        // the form is expected not to switch to manual entry.
        QTest::newRow("unavailable without a message")
            << QJsonObject{{"available", "yes"}, {"examOptions", QJsonArray{option("408", {})}}}
            << "研招网暂时不可用，可手动填写代码和科目" << false;
    }
    void optionMessages()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        QFETCH(bool, manual);
        GoalWorld world;
        world.api().replyEnvelope("GET", kOptionsPath, answer);
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        bm::test::waitFor(form.loadExamOptions());
        QCOMPARE(form.optionsMessage(), message);
        QCOMPARE(form.manualCode(), manual);
        // Must hold for every kind of answer, or the form would show its busy state for ever.
        QVERIFY(!form.loadingOptions());
    }

    void failedLoadSwitchesToManual()
    {
        GoalWorld world;
        world.api().dropOn("GET", kOptionsPath);
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        bm::test::waitFor(form.loadExamOptions());
        QVERIFY(form.manualCode());
        // Only the ending is compared, because the first part describes the network error and is
        // not fixed by this test.
        QVERIFY(form.optionsMessage().endsWith(QStringLiteral("，可手动填写代码和科目")));
        QVERIFY(!form.loadingOptions());
    }

    // A school picked while an option load runs drops that load; a major
    // without a code does too.
    void pickedSchoolDropsTheLoadInFlight()
    {
        GoalWorld world;
        // The reply is held back, which keeps the load in flight while the school is changed.
        world.api().stall("GET", kOptionsPath);
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        auto load = form.loadExamOptions();
        // Waits until the load has really begun; picking the school earlier would not test the
        // dropping of a running load.
        QTRY_VERIFY(form.loadingOptions());
        form.applySchool(CatalogItem{QStringLiteral("10001"), QStringLiteral("北京大学"), {}, {}, {}, {}});
        // The busy state ends with the pick itself, although the API has still not answered.
        QVERIFY(!form.loadingOptions());
        // Major, discipline and subjects belonged to the former school, so they are cleared
        // together.
        QCOMPARE(form.major(), QString());
        QCOMPARE(form.discipline(), QString());
        QCOMPARE(form.subjects(), QString());
        QVERIFY(form.manualCode());
        QCOMPARE(form.majorHint(), QStringLiteral("搜索 北京大学 的招生专业"));
    }

    void sameSchoolKeepsTheRest()
    {
        GoalWorld world;
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        // Code and name equal those of the stored profile, so this pick is no change and must not
        // clear the dependent fields.
        form.applySchool(CatalogItem{QStringLiteral("10003"), QStringLiteral("清华大学"), {}, {}, {}, {}});
        QCOMPARE(form.major(), QStringLiteral("计算机科学与技术"));
        QCOMPARE(form.examCode(), QStringLiteral("408"));
        // A name typed by hand comes without a code: plain major and code fields.
        form.applySchool(CatalogItem{QString(), QStringLiteral("某大学"), {}, {}, {}, {}});
        QVERIFY(!form.majorFromCatalog());
        QCOMPARE(form.majorHint(), QStringLiteral("手动填写报考专业"));
        QVERIFY(form.manualCode());
    }

    void pickedOptionFillsCodeAndSubjects()
    {
        GoalWorld world;
        GoalFormState form;
        // The subject "408" is replaced in place by its four papers, while the two subjects before
        // it keep their order.
        form.applyExamOption(ExamOption{QStringLiteral("408"), std::nullopt, {"英语一", "数学二", "408"}, {}});
        QCOMPARE(form.examCode(), QStringLiteral("408"));
        QCOMPARE(form.subjects(), QStringLiteral("英语一、数学二、数据结构、计算机组成原理、操作系统、计算机网络"));
        // Typing a code by hand replaces the picked one and moves the form to manual entry in one
        // call.
        form.applyManualCode(QStringLiteral("11408"));
        QVERIFY(form.manualCode());
        QCOMPARE(form.examCode(), QStringLiteral("11408"));
    }

    void bodyHoldsElevenKeysInOrder()
    {
        GoalWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/study-profile"), QJsonObject{});
        GoalFormState form;
        form.setInitial(storedProfile(QStringLiteral("408")));
        form.setHasInitial(true);
        // The names stay after the change of goal type, but the catalogue codes do not: in the
        // body below schoolCode and majorCode are empty.
        form.setGoalType(QStringLiteral("EXAM_CERT")); // keeps what was typed
        // Mixes three separators: the full-width comma, the semicolon and the enumeration comma.
        // The five pieces shrink to three, since the repeated first subject and the blank one are
        // dropped and the first occurrence sets the order.
        form.setSubjects(QStringLiteral("英语一，数学二;英语一、 、教育学原理"));
        bm::test::waitFor(form.runSave());
        const QByteArray body = world.api().requests().last().body;
        // Compares the raw bytes, because QJsonObject sorts its keys and a parsed comparison would
        // lose the order. It also pins that targetYear, a number in the profile, is sent as text.
        QCOMPARE(body,
                 QByteArray(R"({"goalType":"EXAM_CERT","school":"清华大学","schoolCode":"","grade":"",)"
                            R"("currentGrade":"","targetYear":"2027","discipline":"计算机类",)"
                            R"("major":"计算机科学与技术","majorCode":"","examCode":"408",)"
                            R"("subjects":["英语一","数学二","教育学原理"]})"));
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<QString>("subjects");
        QTest::addColumn<QString>("toast");
        // Two spaces count as no discipline, so the input has to be trimmed before the check.
        QTest::newRow("no discipline") << "  "
                                       << "英语一"
                                       << "考研目标要填学科门类，例如「计算机类」 !";
        // A space and a separator yield no subject at all, and no exam code is set either. The
        // trailing " !" is the suffix GoalWorld::toasts() adds for the flag of the signal.
        QTest::newRow("neither code nor subjects") << "工学"
                                                   << " 、"
                                                   << "请选择初试代码或填写目标科目；其他专业请按院校考试科目填写 !";
    }
    void saveChecks()
    {
        QFETCH(QString, discipline);
        QFETCH(QString, subjects);
        QFETCH(QString, toast);
        GoalWorld world;
        GoalFormState form;
        QSignalSpy toasts(&form, &GoalFormState::toastShown);
        form.setDiscipline(discipline);
        form.setSubjects(subjects);
        bm::test::waitFor(form.runSave());
        QCOMPARE(GoalWorld::toasts(toasts), QStringList{toast});
        // The checks run before anything is sent, so a rejected form causes no traffic.
        QVERIFY(world.api().requests().isEmpty());
    }

    // Mend: a refused save keeps the form open with its input.
    void refusedSaveKeepsTheForm()
    {
        GoalWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/study-profile"), QJsonValue(), 400,
                                  QStringLiteral("科目格式不正确"));
        GoalFormState form;
        QSignalSpy toasts(&form, &GoalFormState::toastShown);
        form.setDiscipline(QStringLiteral("工学"));
        form.setSubjects(QStringLiteral("英语一"));
        bm::test::waitFor(form.runSave());
        QCOMPARE(GoalWorld::toasts(toasts), QStringList{QStringLiteral("科目格式不正确 !")});
        // The busy flag has to fall on the failure path as well, not only after a successful save.
        QVERIFY(!form.saving());
        QCOMPARE(form.subjects(), QStringLiteral("英语一"));
    }

    // Four quick keystrokes send one search, 350 ms after the last; an older
    // answer that arrives late is dropped.
    void searchDebounceAndLateAnswers()
    {
        GoalWorld world;
        const QString path = QStringLiteral("/api/study-profile/catalog/schools");
        world.api().replyEnvelope(
            "GET", path,
            QJsonObject{{"schools", QJsonArray{QJsonObject{{"code", "10001"}, {"name", "北京大学"}}}},
                        {"catalogYear", 2026}});
        CatalogSearchState search;
        // A direct call searches at once, without the debounce delay that setQuery() brings.
        bm::test::waitFor(search.search());
        QCOMPARE(search.items().size(), 1);
        QCOMPARE(search.sourceLine(),
                 QStringLiteral("数据来源：中国研究生招生信息网 2026 年，以院校最新招生简章为准。"));
        // The direct search above has already sent a request, so the later checks count from here.
        const int before = world.paths("GET").size();
        for (const QString &q :
             {QStringLiteral("清"), QStringLiteral("清华"), QStringLiteral("清华大"), QStringLiteral("清华大学")}) {
            search.setQuery(q);
            // Keystrokes fall at 0, 100, 200 and 300 ms, and the clock ends at 400. A delay that
            // was not restarted by each key would have run out at 350, inside this loop, and the
            // count below would catch it.
            world.clock.advance(100);
        }
        GoalWorld::settle();
        QCOMPARE(world.paths("GET").size(), before);
        world.clock.advance(250); // 350 ms after the last keystroke
        // The timer has fired by now, but the request may reach the API only through the event
        // loop, hence the retrying comparison.
        QTRY_COMPARE(world.paths("GET").size(), before + 1);
        // The query is percent-encoded on its way out, so it is decoded fully before the
        // comparison.
        QCOMPARE(world.api().requests().last().query.queryItemValue("q", QUrl::FullyDecoded),
                 QStringLiteral("清华大学"));
        QTRY_VERIFY(!search.searching());
        QCOMPARE(search.items().size(), 1); // kept until the answer, then the answer's

        // A held older search answers after a newer one: ignored.
        world.api().stall("GET", path);
        auto older = search.search();
        QTRY_VERIFY(search.searching());
        // Applies to the next request; the search started above was stalled before and stays
        // unanswered while the newer one completes.
        world.api().replyEnvelope("GET", path, QJsonObject{{"schools", QJsonArray{}}});
        bm::test::waitFor(search.search());
        QCOMPARE(search.message(), QStringLiteral("没有找到匹配项，可手动输入"));
        QVERIFY(!search.searching());
        // The label offers the current query as the manual value, even though the answer had no
        // rows.
        QCOMPARE(search.manualLabel(), QStringLiteral("找不到？手动使用「清华大学」"));
    }

    // The rows change only with an answer that changes them: keystrokes,
    // the busy ring and an equal answer leave the list (and how far it is
    // scrolled) alone; a failed search empties it.
    void resultsChangeOnlyWithTheAnswer()
    {
        GoalWorld world;
        const QString path = QStringLiteral("/api/study-profile/catalog/schools");
        const QJsonObject peking{{"code", "10001"}, {"name", "北京大学"}};
        world.api().replyEnvelope(
            "GET", path,
            QJsonObject{{"schools", QJsonArray{peking, QJsonObject{{"code", "10003"}, {"name", "清华大学"}}}}});
        CatalogSearchState search;
        // Two signals are watched separately: this one for the rows, the other for the remaining
        // state such as the query and the busy flag.
        QSignalSpy rows(&search, &CatalogSearchState::resultsChanged);
        QSignalSpy fields(&search, &CatalogSearchState::changed);
        bm::test::waitFor(search.search());
        QCOMPARE(rows.size(), 1);

        const int before = world.paths("GET").size();
        for (const QString &q : {QStringLiteral("北"), QStringLiteral("北京"), QStringLiteral("北京大")}) {
            search.setQuery(q);
            world.clock.advance(100);
        }
        // The loop left the clock 100 ms after the last keystroke, so another full delay is
        // certain to pass the deadline.
        world.clock.advance(CatalogSearchState::debounceMs);
        QTRY_COMPARE(world.paths("GET").size(), before + 1);
        QTRY_VERIFY(!search.searching());
        // Three keystrokes alone account for three signals, so more than three shows that the
        // search itself was announced too.
        QVERIFY(fields.size() > 3);
        QCOMPARE(rows.size(), 1); // the same two schools again
        QCOMPARE(search.items().size(), 2);

        world.api().replyEnvelope("GET", path, QJsonObject{{"schools", QJsonArray{peking}}});
        bm::test::waitFor(search.search());
        // One more signal for the shorter list: the count goes from 1 to 2 here and to 3 when the
        // failed search empties the rows.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(search.items().size(), 1);

        world.api().dropOn("GET", path);
        bm::test::waitFor(search.search());
        QCOMPARE(rows.size(), 3);
        QVERIFY(search.items().isEmpty());
        QVERIFY(search.results().isEmpty());
    }

    // Whatever the answer, the newest search ends with rows and a message
    // the sheet can show: the envelope's code is not looked at, an answer
    // that cannot be read empties the list with "搜索失败".
    void answersShownOrExplained_data()
    {
        // `status` is the HTTP status and `body` the raw reply, so rows can describe answers that
        // are not well-formed envelopes.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        const QByteArray school = R"({"code":"10001","name":"北京大学"})";
        QTest::newRow("schools") << 200 << R"({"code":200,"message":"ok","data":{"schools":[)" + school + "]}}" << 1
                                 << QString();
        // The HTTP status is 200 and only the envelope reports 500, so the schools are still
        // shown. The same school is listed twice and gives two rows: duplicates are not merged.
        QTest::newRow("refused with schools")
            << 200 << R"({"code":500,"message":"忙","data":{"schools":[)" + school + "," + school + "]}}" << 2
            << QString();
        // Without any data the answer reads as an empty list, not as a failed search.
        QTest::newRow("refused without data")
            << 200 << QByteArray(R"({"code":500,"message":"忙"})") << 0 << QStringLiteral("没有找到匹配项，可手动输入");
        QTest::newRow("catalogue unavailable")
            << 200 << QByteArray(R"({"code":200,"message":"ok","data":{"available":false,"message":"维护中"}})") << 0
            << QStringLiteral("维护中，可用底部按钮手动输入");
        QTest::newRow("not JSON") << 200 << QByteArray(R"({"code":200,"data":{"schools":[)") << 0
                                  << QStringLiteral("搜索失败，可手动输入");
        QTest::newRow("not an object") << 200 << QByteArray("[]") << 0 << QStringLiteral("搜索失败，可手动输入");
        // The value of the code does not matter, but its presence does: without one the reply is
        // not accepted as an envelope, even though its data is well formed.
        QTest::newRow("envelope without a code") << 200 << QByteArray(R"({"message":"ok","data":{"schools":[]}})") << 0
                                                 << QStringLiteral("搜索失败，可手动输入");
        // The body carries no message to quote, so the text is built from the HTTP status; the
        // next row has one, and it is used instead.
        QTest::newRow("server error") << 502 << QByteArray("bad gateway") << 0
                                      << QStringLiteral("服务暂时不可用（502），可手动输入");
        QTest::newRow("server error with a message") << 500 << QByteArray(R"({"code":500,"message":"目录服务出错"})")
                                                     << 0 << QStringLiteral("目录服务出错，可手动输入");
    }
    void answersShownOrExplained()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QString, message);
        GoalWorld world;
        const QString path = QStringLiteral("/api/study-profile/catalog/schools");
        // Starts with three rows, a number no data row expects. Whatever count is found at the end
        // must therefore come from the second answer.
        world.api().replyEnvelope("GET", path,
                                  QJsonObject{{"schools",
                                               QJsonArray{QJsonObject{{"code", "1"}, {"name", "甲"}},
                                                          QJsonObject{{"code", "2"}, {"name", "乙"}},
                                                          QJsonObject{{"code", "3"}, {"name", "丙"}}}}});
        CatalogSearchState search;
        bm::test::waitFor(search.search());
        QCOMPARE(search.items().size(), 3);

        world.api().replyStatus("GET", path, status, body);
        bm::test::waitFor(search.search());
        QVERIFY(!search.searching());
        QCOMPARE(search.items().size(), rows);
        // items() and results() are two views of the same answer and must not drift apart.
        QCOMPARE(search.results().size(), rows);
        QCOMPARE(search.message(), message);
    }

    // Two searches in flight answer in either order: only the newer one's
    // answer is shown, and the older one never stops the busy ring.
    void olderAnswersAreDropped_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("older answers first") << true;
        QTest::newRow("older answers last") << false;
    }
    void olderAnswersAreDropped()
    {
        QFETCH(bool, olderFirst);
        GoalWorld world;
        const QString path = QStringLiteral("/api/study-profile/catalog/schools");
        world.api().stall("GET", path);
        CatalogSearchState search;
        auto older = search.search();
        // The clock is never advanced in this test, so the delayed search this would trigger does
        // not add a third request to the two started directly.
        search.setQuery(QStringLiteral("清华"));
        auto newer = search.search();
        // Both requests must have arrived before any is answered, since answer() picks them by
        // position: 0 is the older search and 1 the newer.
        QTRY_COMPARE(world.api().held().size(), 2);
        auto answer = [&](int which, const QString &name) {
            FakeResponder held = world.api().held().at(which);
            // The two answers differ in name and in catalogue year, 2025 for the older and 2026
            // for the newer, so both the rows and the source line reveal whose answer was applied.
            held.sendEnvelope(QJsonObject{{"schools", QJsonArray{QJsonObject{{"code", "1"}, {"name", name}}}},
                                          {"catalogYear", name == QStringLiteral("旧") ? 2025 : 2026}});
        };
        if (olderFirst) {
            answer(0, QStringLiteral("旧"));
            // A dropped search still has to finish its task; otherwise this wait would not return.
            bm::test::waitFor(std::move(older));
            // The newer search is still out, so neither the busy ring nor the empty list may
            // change yet.
            QVERIFY(search.searching());
            QVERIFY(search.items().isEmpty());
            answer(1, QStringLiteral("新"));
            bm::test::waitFor(std::move(newer));
        } else {
            answer(1, QStringLiteral("新"));
            bm::test::waitFor(std::move(newer));
            answer(0, QStringLiteral("旧"));
            bm::test::waitFor(std::move(older));
        }
        QVERIFY(!search.searching());
        QCOMPARE(search.items().size(), 1);
        QCOMPARE(search.items().first().name, QStringLiteral("新"));
        QVERIFY(search.sourceLine().contains(QStringLiteral("2026")));
    }

    // A sheet that goes while its search is out takes the search along: the
    // request is aborted and nothing is left waiting on it.
    void searchEndsWithTheSheet()
    {
        GoalWorld world;
        const QString path = QStringLiteral("/api/study-profile/catalog/schools");
        world.api().stall("GET", path);
        // Held by pointer so that the test can destroy the state in the middle of its search,
        // while the task lives on in `pending`.
        auto search = std::make_unique<CatalogSearchState>();
        auto pending = search->search();
        // The request must be out before the state is destroyed, or there would be nothing to
        // abort.
        QTRY_COMPARE(world.api().held().size(), 1);
        search.reset();
        QTRY_VERIFY(!world.api().held().first().isOpen());
        // The task must come to an end although its owner is gone; a coroutine left suspended
        // would show up here as a wait that does not finish.
        bm::test::waitFor(std::move(pending));
    }

    void subtitles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("code and details") << "10001"
                                          << "北京"
                                          << "工学"
                                          << "10001 · 北京 · 工学";
        // Empty parts take their separator with them: only the region is left, with no stray dot
        // before or after it.
        QTest::newRow("no code") << ""
                                 << "北京"
                                 << ""
                                 << "北京";
        QTest::newRow("code only") << "10001"
                                   << ""
                                   << ""
                                   << "10001";
    }
    void subtitles()
    {
        QFETCH(QString, code);
        QFETCH(QString, region);
        QFETCH(QString, field);
        QFETCH(QString, subtitle);
        // The name "x" is in none of the expected texts, so this also checks that the subtitle
        // does not repeat the name.
        QCOMPARE(CatalogSearchState::subtitle(CatalogItem{code, QStringLiteral("x"), region, {}, field, {}}), subtitle);
    }
};

// Supplies the application object, which must exist before event processing such as
// GoalWorld::settle() or the QTRY checks can work.
QTEST_MAIN(TestGoalForm)
#include "tst_goal_form.moc"
