/*
 * Exercises toasts, dialogs and their QML singletons against a fake clock and a recording haptics
 * object, so that timing and feedback can be checked without real waits or a device. Toast tests
 * show messages and read them back from an overlay's model while the clock is moved by hand.
 * Dialog tests start a coroutine, answer the request found on top of the process-wide dialog
 * stack, then wait for the task's result. Theme, haptics and dialog stack are shared by the whole
 * process, so each test sets them up in init() and must leave the presenter count as it found it.
 */
#include "design/theme.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "widgets/ios_helpers.h"

#include "design/theme_transition.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <qcoro/qcorotask.h>

using namespace bm;

namespace {

QList<ToastEntry> entries(ToastOverlay &overlay)
{
    return overlay.toasts()->entries();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for its namesake,
// and init() and cleanup() surround each row, so every row gets a new clock and an empty haptics
// record.
class FeedbackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toastsOverlapAndVanishOnTheirOwnTimers();
    void toastColours_data();
    void toastColours();
    void toastGoesToNearestOverlay();
    void toastWithoutOverlayIsDropped();

    void confirmAnswers_data();
    void confirmAnswers();
    void confirmDefaultsAndDelete();
    void alertReturnsAtOnce();
    void actionSheetRunsEntryAfterClosing();
    void actionSheetClosesWithoutAction_data();
    void actionSheetClosesWithoutAction();
    void withoutPresenterDialogsCloseUnanswered();
    void qmlSingletonsAreTheProcessWideObjects();

private:
    std::unique_ptr<test::FakeClock> m_clock;
    RecordingHaptics m_haptics;
};

void FeedbackTest::init()
{
    // The clock is installed first so that whatever the test starts afterwards is timed by it.
    m_clock = std::make_unique<test::FakeClock>();
    m_haptics.events.clear();
    Haptics::setInstance(&m_haptics);
    // The theme object survives from test to test and toastColours() leaves it flipped, so the
    // light state is set again here.
    Theme::instance()->setDark(false);
    // A dialog stays open only while a presenter is attached; without this one, each request would
    // close unanswered at once.
    DialogStack::instance()->attachPresenter();
}

void FeedbackTest::cleanup()
{
    // Removing the last presenter closes whatever is still open, so the count below is 0 even
    // after a test that left a dialog behind.
    DialogStack::instance()->detachPresenter();
    QCOMPARE(DialogStack::instance()->count(), 0);
    Haptics::setInstance(nullptr);
    m_clock.reset();
}

void FeedbackTest::toastsOverlapAndVanishOnTheirOwnTimers()
{
    ToastOverlay overlay;
    // The tester follows the model's signals during the inserts and removals below and turns any
    // inconsistency into a test failure.
    QAbstractItemModelTester tester(overlay.toasts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    IOSToast::show(&overlay, QStringLiteral("已保存"));
    m_clock->advance(1000);
    IOSToast::show(&overlay, QStringLiteral("已复制"));
    QCOMPARE(entries(overlay).size(), 2);
    QCOMPARE(entries(overlay).last().message, QStringLiteral("已复制")); // newest on top

    // Each toast lives 2,400 ms from its own show. The first starts at 0 and ends at 2,400; the
    // second starts at 1,000 and ends at 3,400. Stepping to one millisecond before each deadline
    // and then onto it pins the exact moment.
    m_clock->advance(1399); // 2,399 ms after the first
    QCOMPARE(entries(overlay).size(), 2);
    m_clock->advance(1); // 2,400
    QCOMPARE(entries(overlay).size(), 1);
    QCOMPARE(entries(overlay).first().message, QStringLiteral("已复制"));
    m_clock->advance(999); // 3,399
    QCOMPARE(entries(overlay).size(), 1);
    m_clock->advance(1); // 3,400
    QVERIFY(entries(overlay).isEmpty());
    // An expired toast must leave no timer running behind it.
    QCOMPARE(m_clock->activeTimerCount(), 0);
}

void FeedbackTest::toastColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("border");
    QTest::addColumn<uint>("dot");
    QTest::addColumn<uint>("text");
    // Values are 0xAARRGGBB, the layout rgba() returns. Background and text depend on the theme
    // alone. An error replaces border and dot with the same red in both themes, the border at
    // alpha 0x73 (115 of 255, about 45%) and the dot opaque.
    QTest::newRow("light") << false << false << 0xF5FFFDFBu << 0x121A1A2Eu << 0xFF3E9B63u << 0xFF3F3F43u;
    QTest::newRow("dark") << true << false << 0xF529262Au << 0x1AFFFFFFu << 0xFF55C286u << 0xFFF2EFF1u;
    QTest::newRow("light error") << false << true << 0xF5FFFDFBu << 0x73C75B5Bu << 0xFFC75B5Bu << 0xFF3F3F43u;
    QTest::newRow("dark error") << true << true << 0xF529262Au << 0x73C75B5Bu << 0xFFC75B5Bu << 0xFFF2EFF1u;
}

void FeedbackTest::toastColours()
{
    QFETCH(bool, dark);
    QFETCH(bool, isError);
    QFETCH(uint, background);
    QFETCH(uint, border);
    QFETCH(uint, dot);
    QFETCH(uint, text);
    ToastOverlay overlay;
    Theme::instance()->setDark(dark);
    IOSToast::show(&overlay, QStringLiteral("消息"), isError);
    // Switching the theme afterwards leaves the shown toast as it was.
    Theme::instance()->setDark(!dark);
    const ToastEntry e = entries(overlay).first();
    QCOMPARE(e.isError, isError);
    QCOMPARE(e.background.rgba(), background);
    QCOMPARE(e.border.rgba(), border);
    QCOMPARE(e.dot.rgba(), dot);
    QCOMPARE(e.text.rgba(), text);
}

void FeedbackTest::toastGoesToNearestOverlay()
{
    // window root ─┬─ rootOverlay
    //              └─ column ─┬─ columnOverlay
    //                         └─ page (context)
    QQuickItem root;
    // The items below belong to root, directly or through column, and are deleted with it when the
    // test ends.
    auto *rootOverlay = new ToastOverlay(&root);
    auto *column = new QQuickItem(&root);
    auto *columnOverlay = new ToastOverlay(column);
    auto *page = new QQuickItem(column);
    auto *sidebar = new QQuickItem(&root);
    // A plain QObject has no visual parent, so its overlay can only be found by climbing the
    // QObject parents to page first.
    auto *pageState = new QObject(page); // a screen's state object, parented to its page

    IOSToast::show(page, QStringLiteral("页内"));
    IOSToast::show(pageState, QStringLiteral("状态"));
    IOSToast::show(sidebar, QStringLiteral("侧栏"));
    // The overlays are siblings of the contexts' branches, not their ancestors. Both page and
    // pageState meet columnOverlay at column, hence 2, while sidebar finds nothing before root,
    // hence 1.
    QCOMPARE(columnOverlay->toasts()->rowCount(), 2);
    QCOMPARE(rootOverlay->toasts()->rowCount(), 1);
    QCOMPARE(rootOverlay->toasts()->entries().first().message, QStringLiteral("侧栏"));

    // Without a context the most recent overlay still alive is used.
    delete column;
    // columnOverlay was created last, so it would take this toast if its destruction had not
    // removed it from the candidates.
    IOSToast::show(nullptr, QStringLiteral("无上下文"));
    QCOMPARE(rootOverlay->toasts()->rowCount(), 2);
    // A toast whose overlay is gone never fires into freed memory.
    m_clock->advance(3000);
    // All toasts were shown at fake time 0, so 3,000 ms is past the 2,400 ms deadline of those in
    // the deleted overlay as well as of these two.
    QCOMPARE(rootOverlay->toasts()->rowCount(), 0);
}

void FeedbackTest::toastWithoutOverlayIsDropped()
{
    QQuickItem lonely;
    IOSToast::show(&lonely, QStringLiteral("无处显示"));
    IOSToast::show(nullptr, QStringLiteral("无处显示"));
    // Neither a context without an overlay nor a null one may start a lifetime timer for a toast
    // nobody sees.
    QCOMPARE(m_clock->activeTimerCount(), 0);
}

void FeedbackTest::confirmAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariant>("answer"); // invalid: no value
    QTest::newRow("confirm button") << "confirm" << QVariant(true);
    QTest::newRow("取消") << "cancel" << QVariant(false);
    QTest::newRow("closed by the app") << "dismiss" << QVariant();
    QTest::newRow("all closed by the app") << "dismissAll" << QVariant();
    // An invalid QVariant stands for an empty optional, which keeps "closed without an answer"
    // apart from false, the answer of "取消".
    QTest::newRow("last presenter gone") << "detach" << QVariant();
}

void FeedbackTest::confirmAnswers()
{
    QFETCH(QString, action);
    QFETCH(QVariant, answer);
    // The coroutine runs up to its first suspension inside this call, so the request is already on
    // the stack before any event loop turns.
    auto task = IOSDialog::confirm(QStringLiteral("提示"), QStringLiteral("确定退出吗？"));
    DialogStack *stack = DialogStack::instance();
    QCOMPARE(stack->count(), 1);
    DialogRequest *request = stack->top();
    QCOMPARE(request->kind(), DialogRequest::Confirm);
    QCOMPARE(m_haptics.events, QStringList{QStringLiteral("light")});

    // The barrier of a confirmation does nothing.
    request->barrierTapped();
    QCOMPARE(stack->count(), 1);

    if (action == QLatin1String("confirm"))
        request->confirm();
    else if (action == QLatin1String("cancel"))
        request->cancel();
    else if (action == QLatin1String("dismiss"))
        request->dismiss();
    else if (action == QLatin1String("dismissAll"))
        stack->dismissAll();
    else {
        // The count goes from 1 to 0, which closes the dialog, and back to 1, so that cleanup()
        // can detach once more.
        stack->detachPresenter();
        stack->attachPresenter(); // for cleanup's balance
    }
    // waitFor() runs an event loop until the task ends, so the dialog has to be closed before this
    // point or the test would hang.
    const std::optional<bool> result = QCoro::waitFor(task);
    QCOMPARE(result.has_value(), answer.isValid());
    if (answer.isValid())
        QCOMPARE(*result, answer.toBool());
    QCOMPARE(stack->count(), 0);
}

void FeedbackTest::confirmDefaultsAndDelete()
{
    auto plain = IOSDialog::confirm(QStringLiteral("提示"), QStringLiteral("继续？"));
    DialogRequest *request = DialogStack::instance()->top();
    QCOMPARE(request->confirmText(), QStringLiteral("确定"));
    QVERIFY(!request->isDestructive());
    QCOMPARE(request->title(), QStringLiteral("提示"));
    QCOMPARE(request->message(), QStringLiteral("继续？"));
    request->confirm();
    QCOMPARE(QCoro::waitFor(plain), std::optional<bool>(true));

    auto del = IOSDialog::confirmDelete(QStringLiteral("删除题库"), QStringLiteral("删除后无法恢复"));
    // The first request was finished by confirm(), so the pointer is fetched again instead of
    // being reused.
    request = DialogStack::instance()->top();
    QCOMPARE(request->confirmText(), QStringLiteral("删除"));
    QVERIFY(request->isDestructive());
    request->cancel();
    QCOMPARE(QCoro::waitFor(del), std::optional<bool>(false));
}

void FeedbackTest::alertReturnsAtOnce()
{
    IOSDialog::alert(QStringLiteral("提示"), QStringLiteral("请先选择课程"));
    DialogStack *stack = DialogStack::instance();
    QCOMPARE(stack->count(), 1);
    DialogRequest *request = stack->top();
    QCOMPARE(request->kind(), DialogRequest::Alert);
    QCOMPARE(request->title(), QStringLiteral("提示"));
    QCOMPARE(request->message(), QStringLiteral("请先选择课程"));
    // An alert, like a confirmation, ignores its barrier; only acknowledge() closes it here. There
    // is no task to wait for, as the caller gets no answer.
    request->barrierTapped();
    QCOMPARE(stack->count(), 1);
    request->acknowledge();
    QCOMPARE(stack->count(), 0);
    QCOMPARE(m_haptics.events, QStringList{QStringLiteral("light")});
}

void FeedbackTest::actionSheetRunsEntryAfterClosing()
{
    DialogStack *stack = DialogStack::instance();
    // Starting at -1 separates "the entry never ran" from the expected 0 open dialogs.
    int openWhenRun = -1;
    QStringList ran;
    QList<ActionSheetItem> items{{QStringLiteral("重命名"), [&] { ran << QStringLiteral("rename"); }, false},
                                 {QStringLiteral("删除题库"),
                                  [&] {
                                      openWhenRun = stack->count();
                                      ran << QStringLiteral("delete");
                                  },
                                  true}};
    auto task = IOSDialog::actionSheet(items, QStringLiteral("题库"));
    DialogRequest *request = stack->top();
    QVERIFY(request->hasTitle());
    QVERIFY(!request->hasMessage());
    QCOMPARE(request->items().size(), 2);
    QCOMPARE(request->items().at(1).toMap().value(QStringLiteral("isDestructive")).toBool(), true);

    // The index counts from 0 in the order of items, so 1 is the delete entry. The entry has run
    // by the time choose() returns, since ran is checked before the task is awaited.
    request->choose(1);
    QCOMPARE(ran, QStringList{QStringLiteral("delete")});
    QCOMPARE(openWhenRun, 0); // the sheet was gone before the entry acted
    QCoro::waitFor(task);
}

void FeedbackTest::actionSheetClosesWithoutAction_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("barrier") << "barrier";
}

void FeedbackTest::actionSheetClosesWithoutAction()
{
    QFETCH(QString, how);
    bool ran = false;
    // The entry captures ran by reference, so the task is finished before the test leaves this
    // scope.
    auto task = IOSDialog::actionSheet({{QStringLiteral("恢复默认背景"), [&] { ran = true; }, true}});
    DialogRequest *request = DialogStack::instance()->top();
    QVERIFY(!request->hasTitle());
    if (how == QLatin1String("cancel"))
        request->cancel();
    else
        request->barrierTapped();
    QCoro::waitFor(task);
    QVERIFY(!ran);
    QCOMPARE(DialogStack::instance()->count(), 0);

    // An empty sheet holds only "取消".
    auto empty = IOSDialog::actionSheet({});
    QVERIFY(DialogStack::instance()->top()->items().isEmpty());
    DialogStack::instance()->top()->cancel();
    QCoro::waitFor(empty);
}

void FeedbackTest::withoutPresenterDialogsCloseUnanswered()
{
    DialogStack *stack = DialogStack::instance();
    stack->detachPresenter();
    QVERIFY(!stack->hasPresenter());
    // Nobody is there to answer, so this returns only because the request closes by itself, giving
    // an empty optional rather than false.
    const std::optional<bool> answer = QCoro::waitFor(IOSDialog::confirm(QStringLiteral("提示"), QStringLiteral("？")));
    QVERIFY(!answer.has_value());
    QCOMPARE(stack->count(), 0);
    stack->attachPresenter();
}

void FeedbackTest::qmlSingletonsAreTheProcessWideObjects()
{
    // C++ and every QML engine must share one theme, one dialog stack and
    // one reveal controller, or a dialog opened from C++ would never show.
    for (int round = 0; round < 2; ++round) {
        // A new engine in each round shows that the first engine's destruction neither deletes the
        // singletons nor makes the second one build its own.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent probe(&engine);
        probe.setData("import QtQuick\nimport Brenmoor\nQtObject { property color c: Theme.textPrimary }", QUrl());
        // Creating the probe loads the QML module, so its types are registered before qmlTypeId()
        // looks them up by name. Being declared after the engine, the object is also destroyed
        // before it.
        std::unique_ptr<QObject> probed(probe.create());
        QVERIFY2(probed, qPrintable(probe.errorString()));
        auto single = [&](const char *module, const char *name) {
            const int id = qmlTypeId(module, 1, 0, name);
            return engine.singletonInstance<QObject *>(id);
        };
        // The cast gives both sides the type QObject *, so QCOMPARE compares addresses: the same
        // object, not an equal one.
        QCOMPARE(single("Brenmoor.Core", "Theme"), static_cast<QObject *>(Theme::instance()));
        QCOMPARE(single("Brenmoor.Kit", "IOSDialog"), static_cast<QObject *>(DialogStack::instance()));
        QCOMPARE(single("Brenmoor.Core", "ThemeReveal"), static_cast<QObject *>(ThemeReveal::instance()));
    }
    // The shared objects outlive the engines.
    QVERIFY(Theme::instance()->property("textPrimary").isValid());
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it, at the end.
QTEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
