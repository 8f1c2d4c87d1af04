// The window's approval dialog as drawn, answered with the mouse and the
// keyboard through the real queue: the answers, the waiting count, the
// countdown's urgent colours and its one notice, the target line, copying,
// the card's width and a click on the barrier.

#include "design/theme.h"
#include "platform/announcer.h"
#include "services/workbench_approvals.h"
#include "shell/approval_dialog.h"
#include "support/fake_clock.h"
#include "support/quick_items.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;

namespace {

using Outcome = std::shared_ptr<std::optional<ApprovalDecision>>;

// Only install gets its own texts. Read, run and write requests all share the read wording, so a
// test using run or write can check what follows from the kind, such as pill, icon, colour and
// width, but not the target or the labels. Without a runId the request belongs to no run, and
// dismissRun has no number to match it by.
ApprovalRequest makeRequest(ApprovalKind kind, const QString &title, std::optional<qint64> runId = std::nullopt)
{
    // The texts the chat's read request and the workbench's install request use.
    ApprovalRequest r;
    r.title = title;
    r.kind = kind;
    if (kind == ApprovalKind::install) {
        r.target =
            QStringLiteral("package.json：npm install --no-audit --no-fund；"
                           "requirements.txt：python3 -I -S -c <pip 启动代码> "
                           "/home/student/.local/share/Brenmoor/Brenmoor/python_envs/3f2a9c0d4e5b6a7f8091a2b3c4d5e6f7 "
                           "install --disable-pip-version-check -r requirements.txt");
        r.confirmLabel = QStringLiteral("允许安装");
        r.scope = QStringLiteral("/home/student/Brenmoor/landing-page");
        r.detail = QStringLiteral("将访问网络，并可能执行依赖包中的安装脚本；超过 10 分钟自动终止。");
    } else {
        r.target = QStringLiteral("/home/student/projects/landing-page/src/components/header/index.html");
        r.confirmLabel = QStringLiteral("允许读取");
        r.scope = QStringLiteral("landing-page");
        r.detail = QStringLiteral("只读取内容，不会修改或删除；仅限当前工作区。");
    }
    r.runId = runId;
    return r;
}

// One test's whole world: clock, recorder, queue, QML engine and a shown window. Members are
// destroyed in reverse order, so the clock, declared first, outlives the queue, and the engine
// outlives the items it created. A test calls ask(), then answers with click(), key() or
// advance(), each of which settles before returning, so assertions can follow at once.
struct Window {
    test::FakeClock clock;
    RecordingAnnouncer announcer;
    WorkbenchApprovals queue;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;

    explicit Window(int width = 1000, int height = 700)
    {
        // The recorder goes in before any QML exists, so notices land in announcer.messages
        // instead of the scene's own announcer item.
        Announcer::setInstance(&announcer);
        engine.addImportPath(QStringLiteral("qrc:/"));
        // QML warnings are gathered here and turned into a test failure by the destructor, so a
        // broken binding fails a test whose own checks all pass.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(width, height);
        QQmlComponent component(&engine);
        // The smallest scene the dialog needs: a focused text input that must lose the keyboard
        // and get it back, the dialog layer itself, and an announcer item whose accessible name
        // follows its message.
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Rectangle { color: Theme.wPaper\n"
                          " TextInput { objectName: \"composer\"; width: 200; height: 30; focus: true }\n"
                          " ApprovalDialogLayer {}\n"
                          " AccessibleAnnouncer { id: announcer; Accessible.role: Accessible.AlertMessage;"
                          " Accessible.name: announcer.message }\n"
                          "}\n",
                          QUrl());
        // The caller owns what create() returns, hence the unique_ptr. A scene that fails to load
        // leaves it null, and qFatal ends the whole program there, because every later step would
        // dereference it.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets the visual parent only; the unique_ptr stays the owner. The size is set by
        // hand because nothing in the scene ties the root to the window's size.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(window.width(), window.height()));
        // The presenter is part of the scene, so the queue can be connected only after the
        // component exists, and it must be connected before the first ask().
        presenter()->setQueue(&queue);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Items report active focus only inside an active window, and several tests check
        // hasActiveFocus().
        window.requestActivate();
        settle();
    }
    ~Window()
    {
        // Let open dialogs and the queue's pause run out before the clock goes.
        clock.advance(120000);
        // The scene goes first, while queue, engine and clock are still alive. The next line then
        // carries out deletions the items had only scheduled, which would otherwise wait for an
        // event loop that is not running.
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global pointer refers to a member of this object, so it has to be cleared before the
        // recorder is destroyed.
        Announcer::setInstance(nullptr);
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    // Valid only while root is set; after root.reset() there is nothing to search.
    ApprovalDialogPresenter *presenter() const { return root->findChild<ApprovalDialogPresenter *>(); }

    // Returns at once with an empty optional that is filled when the queue decides. An empty value
    // therefore means "still waiting", and a test can hold several outcomes while their requests
    // queue up.
    Outcome ask(const ApprovalRequest &request)
    {
        auto outcome = std::make_shared<std::optional<ApprovalDecision>>();
        // The task and the outcome are parameters rather than captures, so they live in the
        // coroutine's own frame and survive the temporary lambda. The shared pointer also keeps
        // the result slot valid if the test function returns before the answer arrives.
        [](QCoro::Task<ApprovalDecision> task, Outcome out) -> QCoro::Task<> {
            *out = co_await task;
        }(queue.request(ApprovalPresenter::windowPresenter(), request), outcome);
        settle();
        return outcome;
    }

    // Looks for visible items only, so null means either absent or hidden. The tests rely on this
    // when they use !named(...) to say that something is not on screen.
    QQuickItem *named(const QString &name) const
    {
        return test::findItem(window.contentItem(), name, test::Visibility::VisibleOnly);
    }
    // A missing item gives an empty string, so a comparison fails with a readable message instead
    // of crashing on null.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    // A missing item gives an invalid colour, which equals no theme colour. The property can be
    // named for items that keep their colour elsewhere than in "color".
    QColor colourOf(const QString &name, const char *property = "color") const
    {
        QQuickItem *item = named(name);
        return item ? item->property(property).value<QColor>() : QColor();
    }
    bool click(const QString &name)
    {
        const bool clicked = test::clickItem(window, named(name));
        settle();
        return clicked;
    }
    // The key goes to the window, not to an item, so whichever item has the focus receives it, as
    // with a real keyboard.
    void key(Qt::Key key)
    {
        QTest::keyClick(&window, key);
        settle();
    }
    void advance(qint64 ms)
    {
        clock.advance(ms);
        settle();
    }
    // Pending work runs first and the frame is drawn afterwards, so item geometry, text and focus
    // reflect the new state when the caller looks at them.
    void settle()
    {
        test::FakeClock::settle();
        test::drawFrame(window);
    }
};

// Gives the expected decision the same optional type as *outcome, so QCOMPARE accepts the pair. A
// request still undecided is an empty optional, which is unequal to every decision and fails the
// comparison.
std::optional<ApprovalDecision> decided(ApprovalDecision d)
{
    return d;
}

} // namespace

class TestApprovalDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The theme is shared by the whole process. It is reset on both sides of each test because
    // pictures() switches it to dark and may leave early on a failed check.
    void init() { Theme::instance()->setDark(false); }
    void cleanup() { Theme::instance()->setDark(false); }

    void answers_data()
    {
        // The action is either the object name of a button to click or one of the key names
        // "Escape" and "Return", which answers() tells apart.
        QTest::addColumn<QString>("action");
        QTest::addColumn<ApprovalDecision>("decision");
        QTest::newRow("approve button") << "approvalApprove" << ApprovalDecision::approved;
        QTest::newRow("拒绝") << "approvalReject" << ApprovalDecision::rejected;
        QTest::newRow("close button") << "approvalClose" << ApprovalDecision::rejected;
        QTest::newRow("Escape") << "Escape" << ApprovalDecision::rejected;
        // "拒绝" has the focus first, so Enter refuses; the approve button
        // is never focused by default.
        QTest::newRow("Enter") << "Return" << ApprovalDecision::rejected;
    }
    void answers()
    {
        QFETCH(QString, action);
        QFETCH(ApprovalDecision, decision);
        Window w;
        QQuickItem *composer = w.named(QStringLiteral("composer"));
        // The focus must be in the composer before the dialog opens; otherwise the last check,
        // that it returns there, would prove nothing.
        QVERIFY(composer && composer->hasActiveFocus());
        const Outcome outcome = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？"), 7));
        QVERIFY(w.presenter()->showing());
        QVERIFY(!composer->hasActiveFocus());
        QQuickItem *reject = w.named(QStringLiteral("approvalReject"));
        QVERIFY(reject);
        // The focus is checked before any key is sent, since the Enter row depends on it: Return
        // presses the focused button, which has to be the refusing one.
        QVERIFY(reject->hasActiveFocus());
        QVERIFY(!w.named(QStringLiteral("approvalApprove"))->hasActiveFocus());
        QCOMPARE(w.textOf(QStringLiteral("approvalTitle")), QStringLiteral("允许阿澄读取这个文件？"));

        if (action == u"Escape")
            w.key(Qt::Key_Escape);
        else if (action == u"Return")
            w.key(Qt::Key_Return);
        else
            QVERIFY(w.click(action));
        QCOMPARE(*outcome, decided(decision));
        QVERIFY(!w.presenter()->showing());
        QVERIFY(!w.named(QStringLiteral("approvalCard")));
        // The keyboard goes back to where it was.
        QVERIFY(composer->hasActiveFocus());
    }

    void kinds_data()
    {
        // Danger and width vary independently: write is drawn in the danger colour but keeps the
        // 420 card, while run and install are both dangerous and 480 wide.
        QTest::addColumn<ApprovalKind>("kind");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<int>("width");
        QTest::newRow("read") << ApprovalKind::read << "只读"
                              << "shield" << false << 420;
        QTest::newRow("run") << ApprovalKind::run << "本机执行"
                             << "play_circle_outline" << true << 480;
        QTest::newRow("install") << ApprovalKind::install << "本机执行"
                                 << "download" << true << 480;
        QTest::newRow("write") << ApprovalKind::write << "写入"
                               << "edit" << true << 420;
    }
    void kinds()
    {
        QFETCH(ApprovalKind, kind);
        QFETCH(QString, pill);
        QFETCH(QString, icon);
        QFETCH(bool, danger);
        QFETCH(int, width);
        Window w;
        const Outcome outcome = w.ask(makeRequest(kind, QStringLiteral("需要你的确认")));
        QQuickItem *pillItem = w.named(QStringLiteral("approvalRiskPill"));
        QVERIFY(pillItem);
        // The pill's first child is its text. value(0) gives null on an empty list, where
        // operator[] would be out of range.
        const auto texts = pillItem->childItems();
        QCOMPARE(texts.value(0) ? texts.value(0)->property("text").toString() : QString(), pill);
        QCOMPARE(w.presenter()->request().iconName(), icon);
        // No null check is needed here: an empty pill would have failed the text comparison above
        // and ended the test.
        const QColor pillText = texts.value(0)->property("color").value<QColor>();
        QCOMPARE(pillText, danger ? Theme::instance()->wDanger() : Theme::instance()->wAccentText());
        QCOMPARE(int(w.named(QStringLiteral("approvalCard"))->width()), width);
        QVERIFY(w.click(QStringLiteral("approvalReject")));
        QCOMPARE(*outcome, decided(ApprovalDecision::rejected));
    }

    void cardWidth_data()
    {
        // The rows fit one rule: window width less 40, limited to 420 or 480 by kind, and never
        // below 280. For install at 500 that is 460; for read at 300 it would be 260, so 280
        // holds.
        QTest::addColumn<ApprovalKind>("kind");
        QTest::addColumn<qreal>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("read, wide") << ApprovalKind::read << 1600.0 << 420;
        QTest::newRow("install, wide") << ApprovalKind::install << 1600.0 << 480;
        QTest::newRow("install, 500") << ApprovalKind::install << 500.0 << 460;
        QTest::newRow("read, 400") << ApprovalKind::read << 400.0 << 360;
        QTest::newRow("read, 300: never under 280") << ApprovalKind::read << 300.0 << 280;
        QTest::newRow("run, 0") << ApprovalKind::run << 0.0 << 280;
    }
    void cardWidth()
    {
        QFETCH(ApprovalKind, kind);
        QFETCH(qreal, window);
        QFETCH(int, width);
        // Asks the view directly without opening a window, which makes widths such as 0 testable.
        QCOMPARE(ApprovalDialogView(makeRequest(kind, QStringLiteral("t"))).cardWidthFor(window), width);
    }

    void narrowWindowCard()
    {
        Window w(400, 600);
        const Outcome outcome = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？")));
        // The same case as the "read, 400" row, this time measured on the drawn card: 400 - 40 =
        // 360.
        QCOMPARE(w.named(QStringLiteral("approvalCard"))->width(), 360.0);
        w.key(Qt::Key_Escape);
        QCOMPARE(*outcome, decided(ApprovalDecision::rejected));
    }

    void waitingCountIsLive()
    {
        Window w;
        // Each request has its own run number, so that one of them can be withdrawn later without
        // touching the others.
        const Outcome first = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("第一个"), 1));
        QVERIFY(!w.named(QStringLiteral("approvalWaiting")));
        const Outcome second = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("第二个"), 2));
        const Outcome third = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("第三个"), 3));
        // The count leaves out the request on screen: three were asked, one is shown, two wait.
        QCOMPARE(w.textOf(QStringLiteral("approvalWaiting")), QStringLiteral("还有 2 个请求"));
        // Run 2 is waiting, not showing. Its request ends as cancelled at once, the count falls
        // from 2 to 1, and the open dialog keeps its title.
        w.queue.dismissRun(2);
        w.settle();
        QCOMPARE(*second, decided(ApprovalDecision::cancelled));
        QCOMPARE(w.textOf(QStringLiteral("approvalWaiting")), QStringLiteral("还有 1 个请求"));
        QCOMPARE(w.textOf(QStringLiteral("approvalTitle")), QStringLiteral("第一个"));

        w.key(Qt::Key_Escape);
        QCOMPARE(*first, decided(ApprovalDecision::rejected));
        // The next dialog follows after the queue's pause, with nobody behind it.
        w.advance(WorkbenchApprovals::kGapMs);
        QCOMPARE(w.textOf(QStringLiteral("approvalTitle")), QStringLiteral("第三个"));
        QVERIFY(!w.named(QStringLiteral("approvalWaiting")));
        // The second dialog must start with the refusing button focused too, although the focus
        // has moved in between.
        QVERIFY(w.named(QStringLiteral("approvalReject"))->hasActiveFocus());
        QVERIFY(w.click(QStringLiteral("approvalApprove")));
        QCOMPARE(*third, decided(ApprovalDecision::approved));
    }

    void countdownTurnsUrgentAndRunsOut()
    {
        Window w;
        const Outcome outcome = w.ask(makeRequest(ApprovalKind::install, QStringLiteral("允许安装当前工作区依赖？")));
        const QColor secondary = Theme::instance()->wTextSecondary();
        const QColor danger = Theme::instance()->wDanger();
        QCOMPARE(w.textOf(QStringLiteral("approvalRemaining")), QStringLiteral("60s 后自动拒绝"));
        QCOMPARE(w.colourOf(QStringLiteral("approvalRemaining")), secondary);
        QCOMPARE(w.colourOf(QStringLiteral("approvalProgress")), Theme::instance()->wAccentText());
        // The bar starts as wide as its track; this width is kept as the base for the fraction
        // checked later.
        const qreal track = w.named(QStringLiteral("approvalTrack"))->width();
        QCOMPARE(w.named(QStringLiteral("approvalProgress"))->width(), track);

        w.advance(49000);
        // 60 - 49 = 11 s left, one second before the urgent state, so the colour is still the
        // ordinary one and nothing has been announced.
        QCOMPARE(w.textOf(QStringLiteral("approvalRemaining")), QStringLiteral("11s 后自动拒绝"));
        QCOMPARE(w.colourOf(QStringLiteral("approvalRemaining")), secondary);
        QVERIFY(w.announcer.messages.isEmpty());

        w.advance(1000);
        QCOMPARE(w.textOf(QStringLiteral("approvalRemaining")), QStringLiteral("10s 后自动拒绝"));
        // At exactly 10 s left the state turns urgent, so the limit itself is included. Text, bar
        // and notice all change on the same tick.
        QCOMPARE(w.colourOf(QStringLiteral("approvalRemaining")), danger);
        QCOMPARE(w.colourOf(QStringLiteral("approvalProgress")), danger);
        // track is a qreal, so the product is divided without integer truncation: a sixth of the
        // full width.
        QCOMPARE(w.named(QStringLiteral("approvalProgress"))->width(), track * 10 / 60);
        QCOMPARE(w.announcer.messages, QStringList{QStringLiteral("审批还剩 10 秒，即将自动拒绝")});

        w.advance(9000);
        // 59 s have passed and the request is still open; only the sixtieth second ends it, as
        // timeout and not as rejected.
        QVERIFY(!outcome->has_value());
        w.advance(1000);
        QCOMPARE(*outcome, decided(ApprovalDecision::timeout));
        // Still one message after the last ten seconds: the notice is given on entering the urgent
        // state, not on each tick.
        QCOMPARE(w.announcer.messages.size(), 1);
        QVERIFY(!w.named(QStringLiteral("approvalCard")));
    }

    void windowAnnouncerSpeaksThroughItsName()
    {
        // Without a recording double the window's alert item carries the text.
        Window w;
        // Removing the recorder makes instance() fall back to the announcer in the window's scene.
        Announcer::setInstance(nullptr);
        QVERIFY(Announcer::windowAnnouncer());
        Announcer::instance().announce(QStringLiteral("审批还剩 10 秒，即将自动拒绝"));
        // Announcer is a plain interface here, so a run-time cast finds out whether the object
        // behind it is also a Quick item.
        auto *item = dynamic_cast<QQuickItem *>(Announcer::windowAnnouncer());
        QVERIFY(item);
        QCOMPARE(item->property("message").toString(), QStringLiteral("审批还剩 10 秒，即将自动拒绝"));
        Announcer::setInstance(&w.announcer);
    }

    void targetLine_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("cutOnTheLeft");
        // Only a target that begins with an absolute path, "/" or a drive letter with a backslash,
        // is cut on the left, which keeps the file name readable. Relative paths, summaries and
        // commands are cut on the right, even when an absolute path occurs in the middle, as in
        // the install row.
        QTest::newRow("POSIX path") << "/home/student/projects/landing-page/src/components/header/index.html" << true;
        QTest::newRow("drive letter") << "D:\\work\\demo\\a\\very\\long\\folder\\name\\for\\the\\page\\index.html"
                                      << true;
        QTest::newRow("relative") << "src/components/header/a-very-long-file-name-that-does-not-fit-at-all.html"
                                  << false;
        QTest::newRow("manifest summary")
            << "package.json、requirements.txt（共 2 个清单，将运行 npm 与 pip 安装）" << false;
        QTest::newRow("install commands with the environment to make")
            << "requirements.txt：先创建 Python 虚拟环境（python3 -I -m venv --clear "
               "/home/student/.local/share/Brenmoor/Brenmoor/python_envs/3f2a9c0d4e5b6a7f8091a2b3c4d5e6f7），再运行 "
               "python3 -I -S -c <pip 启动代码> "
               "/home/student/.local/share/Brenmoor/Brenmoor/python_envs/3f2a9c0d4e5b6a7f8091a2b3c4d5e6f7 install "
               "--disable-pip-version-check -r requirements.txt"
            << false;
        // "D:" without a backslash does not count as an absolute path, so this row guards against
        // testing for the colon alone.
        QTest::newRow("drive without backslash")
            << "D:demo/a/very/long/relative/path/that/is/long/enough.html" << false;
    }
    void targetLine()
    {
        QFETCH(QString, target);
        QFETCH(bool, cutOnTheLeft);
        Window w(520, 600);
        ApprovalRequest request = makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？"));
        request.target = target;
        const Outcome outcome = w.ask(request);
        QQuickItem *line = w.named(QStringLiteral("approvalTarget"));
        QVERIFY(line);
        // Text.elide uses the same numbers as Qt::TextElideMode, so the property can be compared
        // as an int.
        QCOMPARE(line->property("elide").toInt(), int(cutOnTheLeft ? Qt::ElideLeft : Qt::ElideRight));
        QCOMPARE(line->property("lineCount").toInt(), 1);

        // Copying puts the whole target on the clipboard and keeps the dialog.
        QGuiApplication::clipboard()->clear();
        // The clipboard was emptied just before, so text left by an earlier data row cannot
        // satisfy the next check.
        QVERIFY(w.click(QStringLiteral("approvalCopy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), target);
        QVERIFY(w.presenter()->showing());
        QVERIFY(!outcome->has_value());
        w.key(Qt::Key_Escape);
        QCOMPARE(*outcome, decided(ApprovalDecision::rejected));
    }

    void barrierKeepsTheDialog()
    {
        Window w;
        const Outcome outcome = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？"), 4));
        // The point also lies inside the composer's 200 by 30 rectangle underneath, so the click
        // falls where the scene has an item of its own.
        QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        w.settle();
        QVERIFY(w.presenter()->showing());
        QVERIFY(!outcome->has_value());
        // The run ends: the dialog closes as cancelled.
        w.queue.dismissRun(4);
        w.settle();
        QCOMPARE(*outcome, decided(ApprovalDecision::cancelled));
        QVERIFY(!w.named(QStringLiteral("approvalCard")));
    }

    void windowGoneCancels()
    {
        auto w = std::make_unique<Window>();
        const Outcome outcome = w->ask(makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？"), 9));
        QVERIFY(w->presenter()->showing());
        // Destroys the scene, presenter included, while a dialog is open. The queue outlives it
        // and must still answer the waiting caller, here with cancelled.
        w->root.reset();
        test::FakeClock::settle();
        QCOMPARE(*outcome, decided(ApprovalDecision::cancelled));
        // The static pointer has to be cleared with the presenter, or later requests would be
        // handed a destroyed object.
        QVERIFY(!ApprovalPresenter::windowPresenter());
        w.reset();
    }

    // Pictures of the dialog for a person to judge (only with BM_SHOT_DIR).
    void pictures()
    {
        const QString dir = qEnvironmentVariable("BM_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("BM_SHOT_DIR not set");
        for (const bool dark : {false, true}) {
            // Set before the window is built, so the scene is drawn in this tone from its first
            // frame.
            Theme::instance()->setDark(dark);
            const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
            Window w(1000, 640);
            const Outcome first = w.ask(makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄读取这个文件？"), 3));
            ApprovalRequest listing = makeRequest(ApprovalKind::read, QStringLiteral("允许阿澄查看这个目录？"), 3);
            listing.target = QStringLiteral(".");
            listing.confirmLabel = QStringLiteral("允许查看");
            // Queued behind the first request so that the picture includes the waiting count;
            // after the 3 s below, 57 s remain.
            const Outcome second = w.ask(listing);
            w.advance(3000);
            QVERIFY(
                w.window.grabWindow().save(dir + QStringLiteral("/approval-read-") + tone + QStringLiteral(".png")));
            // Two requests are open, so two Escapes follow, each with the queue's pause after it.
            // Then the install dialog can open at once with nothing ahead of it.
            w.key(Qt::Key_Escape);
            w.advance(WorkbenchApprovals::kGapMs);
            w.key(Qt::Key_Escape);
            w.advance(WorkbenchApprovals::kGapMs);

            const Outcome third = w.ask(makeRequest(ApprovalKind::install, QStringLiteral("允许安装当前工作区依赖？")));
            // 60 - 52 = 8 s left, so this picture shows the urgent colours.
            w.advance(52000);
            QVERIFY(
                w.window.grabWindow().save(dir + QStringLiteral("/approval-install-") + tone + QStringLiteral(".png")));
            w.key(Qt::Key_Escape);
            QCOMPARE(*third, decided(ApprovalDecision::rejected));
        }
    }
};

QTEST_MAIN(TestApprovalDialog)
#include "tst_approval_dialog.moc"
