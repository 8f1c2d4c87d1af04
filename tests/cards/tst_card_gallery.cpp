// Every card, the run's status cards, a timeline and the voice banner in
// one window, light and dark, without a QML warning. With BM_SHOT_DIR set
// (under Xvfb) the window is also saved as cards-<theme>.png there.

#include "models/agent_card_records.h"
#include "platform/audio_backend.h"
#include "screens/ai/workbench/run_timeline.h"
#include "services/voice_call_client_io.h"
#include "support/fake_clock.h"
#include "support/qml_warnings.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "widgets/agent_cards.h"

#include <QDir>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The order decides the layout: the gallery puts the first six cards in its left column and the
// rest in the middle one. Some types appear in several states, such as an exam before and after
// grading and a confirmation that is open, past its deadline or confirmed. Task lengths come as
// whole and fractional numbers, and under two different keys.
const char *const kCards[] = {
    R"({"type":"study_atoms","atoms":[{"subject":"高等数学","chapter":"第一章","title":"极限的定义","plain":"ε-δ 语言刻画函数趋近"},{"title":"无穷小"}]})",
    R"({"type":"knowledge_sources","sources":[{"categoryLabel":"教材","title":"同济高数 第七版","snippet":"1.3 函数的极限"}]})",
    R"({"type":"study_weekly","title":"第 12 周学习周报","weekStart":"2026-03-16"})",
    R"({"type":"study_review_lead","dueCount":6})",
    R"({"type":"study_exam","examId":31,"scope":"REVIEW","questions":[{"index":0,"stem":"lim(x→0) sin x / x = ?","options":["0","1","∞"]}]})",
    R"({"type":"study_exam","examId":32,"status":"graded","score":50,"correct":1,"total":2,"questions":[{"index":0,"stem":"导数的几何意义","options":["切线斜率","面积"]},{"index":1,"stem":"1+1","options":["1","2"]}],"results":[{"index":0,"answer":0,"choice":0,"correct":true,"why":"定义"},{"index":1,"answer":1,"choice":0,"correct":false,"why":"算错了"}]})",
    R"({"type":"today_tasks","tasks":[{"title":"背 30 个单词","minutes":25,"priority":"HIGH"},{"title":"复习极限","minutes":20.5,"priority":"LOW"}]})",
    R"({"type":"study_plan","title":"考研数学","phases":[{"week":1,"focus":"函数与极限"},{"week":2,"focus":"导数"}],"dailyMinutes":90,"startDate":"3月1日","endDate":"3月14日"})",
    R"({"type":"ppt","pptId":5,"title":"极限与连续","subtitle":"高数第一章","slideCount":12})",
    R"({"type":"agent_confirmation","actionId":7,"preview":{"summary":"新建 2 个学习任务","plannedDate":"2026-03-20","subject":"高数","tasks":[{"title":"极限练习","minutes":30},{"title":"错题回顾","estimatedMinutes":15}]}})",
    R"({"type":"agent_confirmation","actionId":8,"expiresAtEpochMillis":1,"preview":{"summary":"改期","currentPlannedDate":"3-20","newPlannedDate":"3-22"}})",
    R"({"type":"agent_confirmation","actionId":9,"status":"CONFIRMED","preview":{"summary":"新建任务"}})",
};

// The properties start empty or null and are filled from C++ after creation, so the bindings must
// also hold without data. Three columns of 380 with two gaps of 16 and a left margin of 16 end at
// 1188, inside the window's width of 1224.
const QByteArray kGallery = R"(
import QtQuick
import Brenmoor
Rectangle {
    id: root
    property var cards: []
    property var runs: []
    property runTimelineState timelineRun
    property AgentCardActions actions: null
    property VoiceCallClient voice: null
    color: Theme.bgSurface
    Row {
        x: 16; y: 16; spacing: 16
        Column {
            spacing: 10; width: 380
            Repeater {
                model: root.cards.slice(0, 6)
                AgentCardView { required property var modelData; width: 380; card: modelData; actions: root.actions }
            }
        }
        Column {
            spacing: 10; width: 380
            Repeater {
                model: root.cards.slice(6)
                AgentCardView { required property var modelData; width: 380; card: modelData; actions: root.actions }
            }
        }
        Column {
            spacing: 10; width: 380
            VoiceCallBanner { width: 380; client: root.voice }
            Repeater {
                model: root.runs
                RunStatusCard { required property var modelData; width: 380; runState: modelData; tappable: true; retryable: true }
            }
            RunTimeline { width: 380; height: 520; runState: root.timelineRun; stoppable: true }
        }
    }
}
)";

// Builds a run that began 83 s before now. An ended one stopped 10 s before now and so lasted 73
// s.
RunTimelineState runOf(const QString &status, qint64 now, int files, const QString &progress = {})
{
    RunTimelineState s;
    s.runId = 1;
    s.status = status;
    s.progressText = progress;
    s.startedAt = QDateTime::fromMSecsSinceEpoch(now - 83000);
    // A running or paused run has no end time.
    if (status != u"RUNNING" && status != u"PAUSED")
        s.endedAt = QDateTime::fromMSecsSinceEpoch(now - 10000);
    // With files = 3 the artifacts are page0.html to page2.html, each with its path under demo.
    for (int i = 0; i < files; ++i)
        s.artifacts.append({QStringLiteral("page%1.html").arg(i), QStringLiteral("demo/page%1.html").arg(i)});
    return s;
}

} // namespace

class TestCardGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void gallery()
    {
        QFETCH(bool, dark);
        FakeClock clock;
        SessionEnv env;
        env.signIn(7, QStringLiteral("tok"), QStringLiteral("ref"));
        NoAudioBackend none;
        AudioBackend::setInstance(&none);
        // Declared before the engine and the root item, so it is destroyed after the banner that
        // points to it.
        VoiceCallClient voice;
        bm::test::waitFor(voice.start()); // no audio here: the banner shows the failure
        voice.dispose();
        // Starts after the voice call has failed and before the engine exists, so it covers the
        // loading and drawing of the gallery.
        test::QmlWarnings warnings;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(1224, 1180);
        QQmlComponent component(&engine);
        component.setData(kGallery, QUrl(QStringLiteral("qrc:/Brenmoor/GalleryProbe.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        // The theme is a singleton of this engine, so it is looked up through it. Where the lookup
        // gives null, the row runs with the theme as it stands.
        QObject *theme = engine.singletonInstance<QObject *>(qmlTypeId("Brenmoor.Core", 1, 0, "Theme"));
        if (theme)
            theme->setProperty("dark", dark);
        QVariantList cards;
        // fromJson() takes UTF-8, which is how the Chinese text and symbols in the literals reach
        // the cards.
        for (const char *json : kCards)
            cards.append(QVariant::fromValue(AgentCard::fromJson(QJsonDocument::fromJson(json).object())));
        // Read once, so that the start and end times of the runs and the timeline share one base.
        const qint64 now = clock.nowMs();
        QVariantList runs{
            QVariant::fromValue(runOf(QStringLiteral("RUNNING"), now, 0, QStringLiteral("正在写入 index.html"))),
            QVariant::fromValue(runOf(QStringLiteral("PAUSED"), now, 0)),
            QVariant::fromValue(runOf(QStringLiteral("COMPLETED"), now, 3)),
            QVariant::fromValue(runOf(QStringLiteral("FAILED"), now, 0)),
            QVariant::fromValue(runOf(QStringLiteral("CANCELLED"), now, 0))};
        RunTimelineState timeline = runOf(QStringLiteral("COMPLETED"), now, 3);
        // Fills a timeline row from plain literals. A row without a duration passes nullopt, which
        // is distinct from a length of 0, and a missing path stays unset rather than empty.
        auto item = [](const char *id, RunTimelineStatus st, RunTimelineKind kind, const char *title, const char *sub,
                       std::optional<qint64> d, const char *detail = "", std::optional<QString> path = {}) {
            RunTimelineItem it;
            it.id = QString::fromLatin1(id);
            it.status = st;
            it.kind = kind;
            it.title = QString::fromUtf8(title);
            it.subtitle = QString::fromUtf8(sub);
            it.durationMs = d;
            it.detail = QString::fromUtf8(detail);
            it.path = path;
            return it;
        };
        // The run counts as completed, yet its rows include waiting, running and failed ones: the
        // aim is to draw these looks side by side, not to tell a consistent story.
        timeline.items = {
            item("1", RunTimelineStatus::done, RunTimelineKind::stage, "理解需求", "规划页面结构", 1200),
            item("2", RunTimelineStatus::done, RunTimelineKind::tool, "读取工作区文件", "demo/index.html", 850,
                 "<!doctype html>\n<html>…"),
            item("3", RunTimelineStatus::waiting, RunTimelineKind::approval, "等待授权", "读取 notes.md", std::nullopt),
            item("4", RunTimelineStatus::running, RunTimelineKind::tool, "生成代码", "", std::nullopt),
            item("5", RunTimelineStatus::done, RunTimelineKind::artifact, "写入 page0.html", "", 40, "",
                 QStringLiteral("demo/page0.html")),
            item("6", RunTimelineStatus::failed, RunTimelineKind::error, "安装依赖失败", "pip 退出码 1", 3000),
        };
        root->setProperty("cards", cards);
        root->setProperty("runs", runs);
        root->setProperty("timelineRun", QVariant::fromValue(timeline));
        // The variant carries a bare pointer, so the root item does not take over the client.
        root->setProperty("voice", QVariant::fromValue(&voice));
        root->setParentItem(window.contentItem());
        // A plain QQuickWindow does not resize the items placed in it, so the root is given the
        // window's size by hand.
        root->setSize(QSizeF(window.width(), window.height()));
        window.show();
        // Warnings from drawing can only appear once the window is on screen, and the screenshot
        // needs it too.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clock.advance(2000); // the completed card settles
        // The fake clock moves no real time, so a short real wait lets the event loop process the
        // changes and draw them.
        QTest::qWait(50);
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
        // Unset or empty means a plain test run without a picture; the warnings have been checked
        // by then either way.
        const QString dir = qEnvironmentVariable("BM_SHOT_DIR");
        if (!dir.isEmpty()) {
            // Creates missing parent folders as well and accepts a folder that already exists.
            QDir().mkpath(dir);
            const QImage shot = window.grabWindow();
            // Each theme has its own file name, so the dark row does not overwrite the light one.
            QVERIFY(shot.save(
                QDir(dir).filePath(dark ? QStringLiteral("cards-dark.png") : QStringLiteral("cards-light.png"))));
        }
        if (theme)
            theme->setProperty("dark", false);
        // The backend is a local object behind a global pointer, so it is removed before it goes
        // out of scope.
        AudioBackend::setInstance(nullptr);
    }
};

QTEST_MAIN(TestCardGallery)
#include "tst_card_gallery.moc"
