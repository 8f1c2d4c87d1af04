// The study sheet as drawn: opened through TaskStudySheet::show into a real
// sheet layer, driven with mouse clicks through learn, quiz and the graded
// result; "完成" yields true, a tap outside yields nothing.

#include "shell/task_study_sheet_opener.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "task_world.h"
#include "widgets/sheet_host.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// A window with the app's sheet and toast layers.
struct Overlay {
    // Declared first so that it is destroyed last: members go in reverse order, and the items in
    // `window` and `root` must not outlive the engine that made them.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;

    Overlay()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so warnings raised while the layers load are
        // collected as well; the destructor turns them into a test failure.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1200, 800);
        QQmlComponent component(&engine);
        // `ToastLayer` comes after `SheetLayer` because later siblings are drawn on top, which
        // keeps a toast above an open sheet.
        component.setData("import QtQuick\nimport Brenmoor\nItem { SheetLayer {} ToastLayer {} }\n", QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // An item made by `create()` has no visual parent and would not be drawn. This sets only
        // the visual parent; `root` still owns the item.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    ~Overlay()
    {
        // The layers are deleted while the window and engine still live, and the warnings are read
        // only after settling, so those raised during teardown count too.
        root.reset();
        TaskWorld::settle();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    // A hidden item with this name counts as absent, so null serves both for "not there yet" and
    // "gone again".
    QQuickItem *named(const QString &name) const
    {
        return bm::test::findItem(window.contentItem(), name, bm::test::Visibility::VisibleOnly);
    }
    bool click(const QString &name)
    {
        // Waits up to 5 s for the item to show, then looks it up afresh for the click. A timeout
        // gives false, which the caller's `QVERIFY` reports.
        if (!QTest::qWaitFor([&] { return named(name) != nullptr; }, 5000))
            return false;
        return bm::test::clickItem(window, named(name));
    }
    void settle() { bm::test::drawFrame(window); }
    // Whether a shown text item's text contains `part`.
    bool showsText(const QString &part) const
    {
        // An item without a `text` property reads as an empty string, so it cannot match a
        // non-empty `part`.
        return bm::test::findVisible(window.contentItem(),
                                     [&](QQuickItem *i) { return i->property("text").toString().contains(part); })
            != nullptr;
    }
};

} // namespace

class TestTaskSheetView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passAndFinish()
    {
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0, 1}, {false, true}));
        // Both `choice` and `answer` are `1 - index`: option 1 for question 0 and option 0 for
        // question 1, the same options the clicks below pick.
        const auto line = [](int index, const QString &why) {
            return QJsonObject{{QStringLiteral("index"), index},
                               {QStringLiteral("stem"), QStringLiteral("题目%1").arg(index + 1)},
                               {QStringLiteral("options"), QJsonArray{QStringLiteral("甲"), QStringLiteral("乙")}},
                               {QStringLiteral("choice"), 1 - index},
                               {QStringLiteral("answer"), 1 - index},
                               {QStringLiteral("correct"), true},
                               {QStringLiteral("why"), why}};
        };
        world.serveGrade(
            7,
            QJsonObject{{QStringLiteral("passed"), true},
                        {QStringLiteral("correct"), 2},
                        {QStringLiteral("total"), 2},
                        {QStringLiteral("results"),
                         QJsonArray{line(0, QStringLiteral("定义如此")), line(1, QStringLiteral("代入可得"))}}});
        // A pass makes the app load today's tasks again, so that route needs a reply too.
        world.serveToday({});
        Overlay overlay;
        // The future is kept because it gets its value only when the sheet closes; it is awaited
        // at the end.
        auto showing = TaskStudySheet::show(TaskWorld::taskModel(7, QStringLiteral("复习第九章")));
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        // The learn stage draws the pack's points with their lines.
        QTRY_VERIFY(overlay.showsText(QStringLiteral("要点一")));
        QVERIFY(overlay.showsText(QStringLiteral("易错")));

        QVERIFY(overlay.click(QStringLiteral("startQuizButton")));
        // The two numbers in the name are the question's and the option's position, both from 0.
        QVERIFY(overlay.click(QStringLiteral("quizOption_0_1")));
        // One of two questions is answered, so submitting is still barred.
        QVERIFY(overlay.named(QStringLiteral("submitButton"))->property("enabled").toBool() == false);
        QVERIFY(overlay.click(QStringLiteral("quizOption_1_0")));
        QTRY_VERIFY(overlay.named(QStringLiteral("submitButton"))->property("enabled").toBool());
        QVERIFY(overlay.click(QStringLiteral("submitButton")));
        QTRY_VERIFY(overlay.named(QStringLiteral("finishButton")) != nullptr);
        // Answers are sent as option positions in question order: option 1, then option 0.
        QCOMPARE(world.api().requestsTo(QStringLiteral("/api/tasks/7/study-quiz")).last().body,
                 QByteArray(R"({"answers":[1,0]})"));
        QCOMPARE(overlay.named(QStringLiteral("gradedBannerText"))->property("text").toString(),
                 QStringLiteral("检验通过 · 对 2/2 · 任务完成"));
        // Every graded question and the review lines are drawn.
        QVERIFY(overlay.showsText(QStringLiteral("1. 题目1")));
        // Headings count from 1, so index 1 reads "2.".
        QVERIFY(overlay.showsText(QStringLiteral("2. 题目2")));
        QVERIFY(overlay.showsText(QStringLiteral("B. 乙")));
        QVERIFY(overlay.showsText(QStringLiteral("代入可得")));
        QVERIFY(overlay.showsText(QStringLiteral("回想一下")));
        QVERIFY(overlay.click(QStringLiteral("finishButton")));
        // "完成" gives true; moving the future hands it over, so `showing` is not used again.
        QCOMPARE(bm::test::waitFor(std::move(showing)), std::optional<bool>(true));
        QTRY_COMPARE(SheetHost::instance()->count(), 0);
    }

    void tapOutsideDismisses()
    {
        TaskWorld world;
        world.servePack(7, TaskWorld::pack(7, {0}));
        Overlay overlay;
        auto showing = TaskStudySheet::show(TaskWorld::taskModel(7, QStringLiteral("复习第九章")));
        QTRY_VERIFY(overlay.named(QStringLiteral("startQuizButton")) != nullptr);
        overlay.settle();
        // The corner of the 1200 by 800 window lies outside the sheet.
        QTest::mouseClick(&overlay.window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // A dismissal leaves the optional empty, which is distinct from a result of false.
        QCOMPARE(bm::test::waitFor(std::move(showing)), std::optional<bool>());
    }
};

QTEST_MAIN(TestTaskSheetView)
#include "tst_task_sheet_view.moc"
