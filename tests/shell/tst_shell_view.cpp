// The root app drawn offscreen: the shell around the router's pages, the
// page widths, the community badge, the not-found page's way home, the
// first location from BM_START and the workbench's title-bar menus.
// With BM_SHELL_SHOTS set to a folder, "/home" is also saved there as
// shell-home-light.png and shell-home-dark.png.
#include "shell/app.h"
#include "shell/routes.h"
#include "design/theme.h"
#include "shell/workbench_menu.h"
#include "platform/window_controls.h"
#include "providers/settings_provider.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"
#include "shell/shell_sources.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QList<QQuickItem *> itemsWith(QQuickItem *root, const char *property, const QVariant &value)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    if (root->property(property) == value)
        out << root;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        out << itemsWith(child, property, value);
    return out;
}

struct View
{
    bm::test::FakeClock clock;
    bm::ShellSources sources;
    bool signedIn = true;
    bm::AppRouter router{[this] { return signedIn; }};
    std::unique_ptr<bm::BrenmoorAppState> state;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    explicit View(const QString &first, int width = 1280, bm::SettingsNotifier *settings = nullptr,
                  bool signedInAtStart = true)
    {
        signedIn = signedInAtStart;
        bm::ShellSources::setInstance(&sources);
        bm::AppRouter::setInstance(&router);
        router.go(first);
        state = std::make_unique<bm::BrenmoorAppState>(&router, settings, nullptr);
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(width, 800);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/BrenmoorApp.qml")));
        root.reset(component.createWithInitialProperties({{"appState", QVariant::fromValue(state.get())}}));
        if (!root)
            qWarning() << component.errorString();
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.show();
        settle();
    }
    ~View()
    {
        window.hide();
        root.reset();
        // Items of views go with deleteLater: let them go before the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bm::AppRouter::setInstance(nullptr);
        bm::ShellSources::setInstance(nullptr);
    }
    void settle()
    {
        clock.advance(1000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name); }
};

} // namespace

class TestShellView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qunsetenv("BM_START"); }
    // Every QML warning of the app's own files fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/"))); }

    void pageWidthFollowsTheWindow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("width");
        QTest::newRow("home at 1280") << "/home" << 1280 << 984.96;
        QTest::newRow("statistics at 1100") << "/statistics" << 1100 << 846.0;
        QTest::newRow("question banks at 1280") << "/question-banks" << 1280 << 800.28;
    }
    void pageWidthFollowsTheWindow()
    {
        QFETCH(QString, path);
        QFETCH(int, window);
        QFETCH(double, width);
        View view(path, window);
        QQuickItem *page = view.item(QStringLiteral("shellPage"));
        QVERIFY(page);
        QVERIFY2(qAbs(page->width() - width) < 1e-6, qPrintable(QString::number(page->width(), 'f', 4)));
        const double area = window - 254.0;
        QVERIFY(qAbs(page->x() - (area - width) / 2) < 1e-6);
    }

    void communityBadgeShowsTheSumOfBothCounts()
    {
        View view(QStringLiteral("/home"));
        QQuickItem *badge = view.item(QStringLiteral("澄区Badge"));
        QVERIFY(badge);
        QVERIFY(!badge->isVisible());
        view.sources.setPartnerUnread(3);
        view.sources.setCommunityUnread(8);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->property("count").toInt(), 11);
        QCOMPARE(badge->property("label").toString(), QStringLiteral("11"));
        for (const char *other : {"首页Badge", "阿澄Badge", "数据Badge"})
            QVERIFY(!view.item(QString::fromUtf8(other))->isVisible());
        // The red badge: a bare dot below 10, "99+" from 100 on.
        view.sources.setCommunityUnread(2);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->property("label").toString(), QString());
        QCOMPARE(badge->width(), 15.0);
        view.sources.setCommunityUnread(97);
        QCOMPARE(badge->property("label").toString(), QStringLiteral("99+"));
        view.sources.setPartnerUnread(0);
        view.sources.setCommunityUnread(0);
        QVERIFY(!badge->isVisible());
    }

    void notFoundLeadsHome()
    {
        View view(QStringLiteral("/nowhere/at/all"));
        QQuickItem *home = view.item(QStringLiteral("homeButton"));
        QVERIFY(home);
        const QPointF centre = home->mapToScene(QPointF(home->width() / 2, home->height() / 2));
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(view.router.location(), QStringLiteral("/home"));
    }

    void firstLocationFromTheEnvironmentOpensInsideTheShell()
    {
        qputenv("BM_START", "/courses/files");
        View view(bm::AppRouter::initialLocation());
        qunsetenv("BM_START");
        QVERIFY(view.item(QStringLiteral("shellPage")));
        const auto placeholders = itemsWith(view.window.contentItem(), "screenName", QStringLiteral("CourseFilesListScreen"));
        QCOMPARE(placeholders.size(), 1);
        QVERIFY(placeholders.first()->isVisible());
    }

    void workbenchBringsTheTitleBarMenus()
    {
        View view(QStringLiteral("/home"));
        QVERIFY(!bm::WorkbenchMenuController::instance().attached());
        view.router.go(QStringLiteral("/acheng"), 1);
        view.settle();
        QVERIFY(bm::WorkbenchMenuController::instance().attached());
        QVERIFY(!view.item(QStringLiteral("shellPage"))->isVisible());
        QCOMPARE(itemsWith(view.window.contentItem(), "text", QStringLiteral("阿澄工作区")).size(), 1);
        QCOMPARE(itemsWith(view.window.contentItem(), "text", QStringLiteral("文件")).size(), 1);
        view.router.go(QStringLiteral("/home"));
        view.settle();
        QVERIFY(!bm::WorkbenchMenuController::instance().attached());
    }

    void titleMenuListsTheCommandsAndRunsTheChosenOne()
    {
        View view(QStringLiteral("/acheng"));
        QVERIFY(bm::WorkbenchMenuController::instance().attached());
        // The bar shows whatever is attached: lists of our own.
        QStringList chosen;
        const auto command = [&chosen](const char *label, const char *shortcut = "") {
            const QString text = QString::fromUtf8(label);
            return bm::WorkbenchMenuCommand{text, QString::fromLatin1(shortcut), [&chosen, text] { chosen << text; }};
        };
        bm::WorkbenchMenuController::instance().attach(
            {.edit = {command("保存当前文件", "Ctrl+S"), command("回退未保存修改"), command("运行当前文件", "Ctrl+Enter")},
             .file = {},
             .help = {},
             .view = {}});
        const auto menus = itemsWith(view.window.contentItem(), "label", QStringLiteral("编辑"));
        QCOMPARE(menus.size(), 1);
        QQuickItem *edit = menus.first();
        QTest::mouseClick(&view.window, Qt::LeftButton, {},
                          edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
        // The entries carry their positions in the list.
        QList<QQuickItem *> entries;
        QTRY_COMPARE((entries = itemsWith(view.window.contentItem(), "position", 2)).size(), 1);
        QQuickItem *run = entries.first();
        QCOMPARE(run->property("label").toString(), QStringLiteral("运行当前文件"));
        QCOMPARE(run->property("shortcut").toString(), QStringLiteral("Ctrl+Enter"));
        QCOMPARE(itemsWith(view.window.contentItem(), "position", 1).first()->property("shortcut").toString(),
                 QString());
        QVERIFY(run->width() >= 190);
        QCOMPARE(run->height(), 34.0);
        QTest::mouseClick(&view.window, Qt::LeftButton, {},
                          run->mapToScene(QPointF(run->width() / 2, run->height() / 2)).toPoint());
        QTRY_COMPARE(chosen, QStringList{QStringLiteral("运行当前文件")});
    }

    void windowButtonsStayOverPagesOutsideTheShell()
    {
        View view(QStringLiteral("/home"));
        const auto visibleCloseButtons = [&] {
            QList<QQuickItem *> out;
            for (QQuickItem *button : itemsWith(view.window.contentItem(), "label", QStringLiteral("关闭"))) {
                if (button->isVisible())
                    out << button;
            }
            return out;
        };
        const auto inShell = visibleCloseButtons();
        QCOMPARE(inShell.size(), 1);  // the title bar's
        view.router.pushPage(QStringLiteral("/settings"));
        view.settle();
        const auto overPage = visibleCloseButtons();
        QCOMPARE(overPage.size(), 1);
        QVERIFY(overPage.first() != inShell.first());
        QCOMPARE(overPage.first()->mapToScene(QPointF(overPage.first()->width(), 0)),
                 QPointF(view.window.width(), 0));
        view.router.pop();
        view.settle();
        QCOMPARE(visibleCloseButtons(), inShell);
    }

    void windowButtonsActOnTheWindow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("title bar of the shell") << "/home";
        QTest::newRow("over the sign-in page") << "/login";
    }
    void windowButtonsActOnTheWindow()
    {
        QFETCH(QString, first);
        auto backend = std::make_shared<bm::RecordingWindowBackend>();
        bm::WindowControls::instance().setBackend(backend);
        View view(first, 1280, nullptr, first != QLatin1String("/login"));
        QCOMPARE(view.router.location(), first);
        for (const char *label : {"最小化", "最大化", "关闭"}) {
            QQuickItem *button = nullptr;
            for (QQuickItem *item : itemsWith(view.window.contentItem(), "label", QString::fromUtf8(label))) {
                if (item->isVisible())
                    button = item;
            }
            QVERIFY(button);
            QTest::mouseClick(&view.window, Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
        bm::WindowControls::instance().setBackend({});
        // The maximise button asks first, then maximises.
        QCOMPARE(backend->calls, (QStringList{"minimize", "isMaximized", "maximize", "close"}));
    }

    void themeChangeFadesFromAPictureOfTheOldTheme()
    {
        bm::test::TempPrefs prefs;
        bm::SettingsNotifier settings;
        bm::test::waitFor(settings.init());
        View view(QStringLiteral("/home"), 1280, &settings);
        QSignalSpy fades(view.state.get(), &bm::BrenmoorAppState::themeFadeStarted);
        const QImage light = view.window.grabWindow();
        bm::test::waitFor(settings.setThemeColor(0xFF22AA66));
        QCOMPARE(fades.count(), 1);
        const QImage picture = view.state->themeFadeImage();
        QCOMPARE(picture.size(), light.size());
        QCOMPARE(picture.pixel(300, 20), light.pixel(300, 20));
        QTRY_VERIFY(view.state->themeFadeImage().isNull());  // after the 200-ms fade
        bm::test::waitFor(settings.setThemeColor(0xFF22AA66));  // no change: no fade
        QCOMPARE(fades.count(), 1);
        bm::Theme::instance()->setThemeColor(QColor::fromRgba(bm::SettingsNotifier::kDefaultThemeColor));
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("BM_SHELL_SHOTS");
        if (dir.isEmpty())
            QSKIP("BM_SHELL_SHOTS not set");
        for (bool dark : {false, true}) {
            bm::Theme::instance()->setDark(dark);
            View view(QStringLiteral("/home"), 1440);
            view.window.resize(1440, 900);
            view.sources.setPartnerUnread(3);
            view.sources.setCommunityUnread(8);
            view.settle();
            QTest::qWait(400);
            const QImage shot = view.window.grabWindow();
            QVERIFY(shot.save(QDir(dir).filePath(dark ? "shell-home-dark.png" : "shell-home-light.png")));
        }
        bm::Theme::instance()->setDark(false);
    }
};

QTEST_MAIN(TestShellView)
#include "tst_shell_view.moc"
