// The root app drawn offscreen: the shell around the router's pages, the
// page widths, the community badge, the not-found page's way home, the
// first location from BM_START and the workbench's title-bar menus.
// With BM_SHELL_SHOTS set to a folder, "/home" is also saved there as
// shell-home-light.png and shell-home-dark.png.
#include "design/theme.h"
#include "platform/window_controls.h"
#include "providers/settings_provider.h"
#include "services/version_check_service.h"
#include "shell/app.h"
#include "shell/main_scaffold.h"
#include "shell/profile_panel/profile_panel_state.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "shell/workbench_menu.h"
#include "support/fake_clock.h"
#include "support/qml_warnings.h"
#include "support/quick_items.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"
#include "widgets/breathing.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QDir>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include <algorithm>
#include <memory>

using bm::test::centreOf;
using bm::test::findItem;

namespace {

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

struct View {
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
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Shell/BrenmoorApp.qml")));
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

// A left-button mouse event with its own time stamp (milliseconds), so that
// a drag's release velocity is known.
void sendMouse(QQuickWindow &window, QEvent::Type type, QPointF pos, ulong timestampMs)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, pos, window.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestampMs);
    QCoreApplication::sendEvent(&window, &event);
}

// Presses at `from`, moves to `to` in `steps` equal steps of 16 ms and
// releases there.
void drag(QQuickWindow &window, QPointF from, QPointF to, int steps = 10, ulong start = 100000)
{
    ulong t = start;
    sendMouse(window, QEvent::MouseButtonPress, from, t);
    for (int i = 1; i <= steps; ++i)
        sendMouse(window, QEvent::MouseMove, from + (to - from) * (double(i) / steps), t += 16);
    sendMouse(window, QEvent::MouseButtonRelease, to, t += 16);
}

QQuickItem *visibleWith(QQuickItem *root, const char *property, const QString &value)
{
    for (QQuickItem *item : itemsWith(root, property, value)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

// The scaffold's state object: declared in MainScaffold.qml, so it is a
// QObject child of one of the items (not an item of its own).
bm::MainScaffoldState *scaffoldState(QQuickItem *root)
{
    if (!root)
        return nullptr;
    const auto children = root->children();
    for (QObject *child : children) {
        if (auto *state = qobject_cast<bm::MainScaffoldState *>(child))
            return state;
    }
    const auto items = root->childItems();
    for (QQuickItem *item : items) {
        if (auto *state = scaffoldState(item))
            return state;
    }
    return nullptr;
}

// The entries of the pop-up menu that the title-bar button `menuObjectName`
// ("menu_edit") opened, by their position in its list.
QQuickItem *openedEntry(QQuickItem *root, const QString &menuObjectName, int position)
{
    QQuickItem *button = findItem(root, menuObjectName);
    QObject *popup = button ? button->findChild<QObject *>(QStringLiteral("menuPopup")) : nullptr;
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    // Opened, not only visible: entries take clicks once the pop-up's
    // opening has finished.
    if (!popup || !popup->property("opened").toBool())
        return nullptr;
    // Laid out, too: a busy machine may draw the pop-up before its list
    // has placed the entries (all at the top, no width yet), and a click
    // aimed there misses.
    const qreal below = button->mapToScene(QPointF(0, button->height())).y();
    for (QQuickItem *entry : itemsWith(content, "position", position)) {
        if (!entry->isVisible() || entry->width() <= 0 || entry->height() <= 0)
            continue;
        if (entry->y() < position * (entry->height() - 1) || entry->mapToScene(QPointF(0, 0)).y() < below - 1)
            continue;
        return entry;
    }
    return nullptr;
}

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

    // Inside the shell the page of missing arguments lies on the shell's
    // background: no opaque column of its own.
    void missingArgumentsPageHasNoColumnOfItsOwn()
    {
        View view(QStringLiteral("/courses/upload/ocr"));
        QQuickItem *text = visibleWith(view.window.contentItem(), "text", QStringLiteral("页面参数缺失"));
        QVERIFY(text);
        QQuickItem *page = text;
        while (page && page->property("title").toString() != QStringLiteral("识别预览"))
            page = page->parentItem();
        QVERIFY(page);
        QCOMPARE(page->property("color").value<QColor>().alpha(), 0);
    }

    // Over the black video-player page the window buttons take their light
    // variant; over other pages the app's theme.
    void windowButtonsTurnLightOverTheVideoPlayer()
    {
        QVERIFY(!bm::Theme::instance()->dark());
        View view(QStringLiteral("/home"));
        QQuickItem *buttons = view.item(QStringLiteral("pageWindowButtons"));
        QVERIFY(buttons);
        const auto darkTokens = [&] {
            auto *tokens = buttons->property("tokens").value<QObject *>();
            return tokens && tokens->property("dark").toBool();
        };
        view.router.pushPage(QStringLiteral("/settings"));
        view.settle();
        QVERIFY(buttons->isVisible());
        QVERIFY(!darkTokens());
        view.router.pushPage(QStringLiteral("/courses/video-player"));
        view.settle();
        QVERIFY(buttons->isVisible());
        QVERIFY(darkTokens());
        view.router.pop();
        view.settle();
        QVERIFY(!darkTokens());
    }

    // The course pages' bar buttons show the app's own tooltip (a rounded
    // card of the theme), not the toolkit's plain box.
    void barButtonTooltipIsTheAppsOwn()
    {
        View view(QStringLiteral("/courses/create"));
        QQuickItem *back = visibleWith(view.window.contentItem(), "tip", QStringLiteral("返回"));
        QVERIFY(back);
        QTest::mouseMove(&view.window, QPoint(view.window.width() / 2, view.window.height() / 2));
        QTest::mouseMove(&view.window, centreOf(back).toPoint());
        // The tooltip's label, in a pop-up of the window's overlay.
        const auto tipLabel = [&]() -> QQuickItem * {
            for (QQuickItem *item : itemsWith(view.window.contentItem(), "text", QStringLiteral("返回"))) {
                if (item->isVisible() && item->parentItem()
                    && QByteArray(item->parentItem()->metaObject()->className()).contains("Popup"))
                    return item;
            }
            return nullptr;
        };
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = tipLabel()));
        QQuickItem *card = nullptr;
        for (QQuickItem *sibling : text->parentItem()->childItems()) {
            if (sibling != text && sibling->property("radius").toReal() == 6)
                card = sibling;
        }
        QVERIFY2(card, "the tooltip is not drawn on the app's card");
        QCOMPARE(card->property("color").value<QColor>(), bm::Theme::instance()->property("cardColor").value<QColor>());
    }

    void firstLocationFromTheEnvironmentOpensInsideTheShell()
    {
        qputenv("BM_START", "/courses/files");
        View view(bm::AppRouter::initialLocation());
        qunsetenv("BM_START");
        QVERIFY(view.item(QStringLiteral("shellPage")));
        const auto titles = itemsWith(view.window.contentItem(), "objectName", QStringLiteral("filesTitle"));
        QCOMPARE(titles.size(), 1);
        QVERIFY(titles.first()->isVisible());
    }

    void workbenchBringsTheTitleBarMenus()
    {
        View view(QStringLiteral("/home"));
        QVERIFY(!bm::WorkbenchMenuController::instance().attached());
        view.router.go(QStringLiteral("/acheng"), 1);
        view.settle();
        QVERIFY(bm::WorkbenchMenuController::instance().attached());
        QVERIFY(!view.item(QStringLiteral("shellPage"))->isVisible());
        // The title bar's title and the status bar's workspace item.
        QCOMPARE(itemsWith(view.window.contentItem(), "text", QStringLiteral("阿澄工作区")).size(), 2);
        // The menu's title (the chat's closed attach panel holds a "文件" tile too).
        const auto files = itemsWith(view.window.contentItem(), "text", QStringLiteral("文件"));
        QCOMPARE(std::count_if(files.cbegin(), files.cend(), [](QQuickItem *i) { return i->isVisible(); }),
                 std::ptrdiff_t(1));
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
            {.edit = {command("保存当前文件", "Ctrl+S"), command("回退未保存修改"),
                      command("运行当前文件", "Ctrl+Enter")},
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
        QCOMPARE(inShell.size(), 1); // the title bar's
        view.router.pushPage(QStringLiteral("/settings"));
        view.settle();
        const auto overPage = visibleCloseButtons();
        QCOMPARE(overPage.size(), 1);
        QVERIFY(overPage.first() != inShell.first());
        QCOMPARE(overPage.first()->mapToScene(QPointF(overPage.first()->width(), 0)), QPointF(view.window.width(), 0));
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

    // The tooltip's file is loaded with the first hover of a window button:
    // it still shows the button's label. (Over the sign-in page only: Qt's
    // tooltips are one per engine and this test's engine outlives its
    // windows.)
    void windowButtonsShowTheirLabelOnHover()
    {
        View view(QStringLiteral("/login"), 1280, nullptr, false);
        const auto visibleWith = [&](const char *property, const QString &value) {
            QList<QQuickItem *> out;
            for (QQuickItem *item : itemsWith(view.window.contentItem(), property, value)) {
                if (item->isVisible() && item->opacity() > 0)
                    out << item;
            }
            return out;
        };
        const QString label = QStringLiteral("关闭");
        const auto buttons = visibleWith("label", label);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(visibleWith("text", label).isEmpty());
        QQuickItem *button = buttons.first();
        // From elsewhere in the window first: the pointer may still stand
        // where an earlier test left it.
        QTest::mouseMove(&view.window, QPoint(view.window.width() / 2, view.window.height() / 2));
        QTest::mouseMove(&view.window,
                         button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_COMPARE(visibleWith("text", label).size(), 1);
        QQuickItem *tip = visibleWith("text", label).first();
        QVERIFY(tip->width() > 10);
    }

    // The update dialogs are made when first offered, over the sign-in page
    // as over the shell: above the page, taking the clicks, and closed by
    // their button.
    void updateDialogIsMadeWhenOfferedAndShowsAboveThePage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("shell") << "/home";
        QTest::newRow("sign-in page") << "/login";
    }
    void updateDialogIsMadeWhenOfferedAndShowsAboveThePage()
    {
        QFETCH(QString, first);
        View view(first, 1280, nullptr, first != QLatin1String("/login"));
        // Not made before: the hidden layer's title would read "提示".
        QVERIFY(itemsWith(view.window.contentItem(), "text", QStringLiteral("提示")).isEmpty());
        QQuickItem *loader = view.item(QStringLiteral("updateDialogLoader"));
        QVERIFY(loader);
        QVERIFY(!loader->property("active").toBool());

        bm::VersionCheckResult result;
        result.hasUpdate = true;
        result.version = QStringLiteral("6.3.0");
        result.downloadUrl = QStringLiteral("/files/Brenmoor-Setup-6.3.0.exe");
        for (int round = 0; round < 2; ++round) {
            bm::VersionCheckService::showUpdateDialog(nullptr, result);
            view.settle();
            QQuickItem *later = visibleWith(view.window.contentItem(), "text", QStringLiteral("稍后再说"));
            QVERIFY(later);
            QVERIFY(visibleWith(view.window.contentItem(), "text", QStringLiteral("发现新版本 6.3.0")));
            QVERIFY(visibleWith(view.window.contentItem(), "text", QStringLiteral("立即更新")));
            // Drawn and clicked above the page.
            QTest::mouseClick(&view.window, Qt::LeftButton, {},
                              later->mapToScene(QPointF(later->width() / 2, later->height() / 2)).toPoint());
            QTRY_VERIFY(!bm::VersionCheckService::instance()->offerShown());
            view.settle();
            QVERIFY(!visibleWith(view.window.contentItem(), "text", QStringLiteral("稍后再说")));
            QVERIFY(loader->property("active").toBool()); // kept for the next offer
        }
        bm::VersionCheckService::instance()->closeAll();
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
        QTRY_VERIFY(view.state->themeFadeImage().isNull());    // after the 200-ms fade
        bm::test::waitFor(settings.setThemeColor(0xFF22AA66)); // no change: no fade
        QCOMPARE(fades.count(), 1);
        bm::Theme::instance()->setThemeColor(QColor::fromRgba(bm::SettingsNotifier::kDefaultThemeColor));
    }

    void themeFadeDrawsThePictureOfTheOldTheme()
    {
        bm::test::TempPrefs prefs;
        bm::SettingsNotifier settings;
        bm::test::waitFor(settings.init());
        View view(QStringLiteral("/home"), 1280, &settings);
        auto *fade = bm::test::findInItems<bm::ThemeFadeItem>(view.window.contentItem());
        QVERIFY(fade);
        // Before any change it holds no window-sized picture.
        QVERIFY(!(fade->flags() & QQuickItem::ItemHasContents));
        const QImage light = view.window.grabWindow();

        bm::test::waitFor(settings.setDarkMode(true));
        // The fade held at its start: the picture of the old theme, opaque.
        QObject *fading = nullptr;
        for (QObject *child : fade->children()) {
            if (child->inherits("QQuickNumberAnimation"))
                fading = child;
        }
        QVERIFY(fading);
        QVERIFY(QMetaObject::invokeMethod(fading, "pause"));
        fade->setOpacity(1);
        const QImage shown = view.window.grabWindow();
        QVERIFY(QMetaObject::invokeMethod(fading, "resume"));
        QTRY_VERIFY(view.state->themeFadeImage().isNull());
        QVERIFY(!fade->isVisible());
        const QImage dark = view.window.grabWindow();

        int compared = 0;
        for (int y = 20; y < light.height(); y += 97) {
            for (int x = 20; x < light.width(); x += 101) {
                if (light.pixel(x, y) == dark.pixel(x, y))
                    continue;
                ++compared;
                QCOMPARE(shown.pixel(x, y), light.pixel(x, y));
            }
        }
        QVERIFY(compared > 10);
        bm::Theme::instance()->setDark(false);
    }

    // The sheets' layer is made with the first sheet: a sheet opened over
    // the app still rises, takes the keyboard (Escape closes it) and the
    // layer stays for the next one.
    void sheetsAppearOverTheAppAndTakeTheKeyboard()
    {
        View view(QStringLiteral("/home"));
        QQuickItem *loader = view.item(QStringLiteral("sheetLayerLoader"));
        QVERIFY(loader);
        QVERIFY(!loader->property("active").toBool());
        QVERIFY(!view.item(QStringLiteral("sheetPanel")));

        for (int round = 0; round < 2; ++round) {
            QPointer<bm::SheetRequest> request = bm::SheetHost::instance()->open(QStringLiteral("PartnerMetaSheet"),
                                                                                 {{"title", QStringLiteral("备注")}});
            QVERIFY(request);
            QTRY_VERIFY(findItem(view.window.contentItem(), QStringLiteral("partnerMetaSheet"),
                                 bm::test::Visibility::VisibleOnly));
            QVERIFY(loader->property("active").toBool());
            QQuickItem *panel = view.item(QStringLiteral("sheetPanel"));
            QVERIFY(panel);
            QTRY_COMPARE(panel->y() + panel->height(), view.window.height() * 1.0); // risen
            QTest::keyClick(&view.window, Qt::Key_Escape);
            QTRY_VERIFY(!request || !request->isOpen());
            QTRY_VERIFY(!view.item(QStringLiteral("sheetPanel")));
        }
    }

    // Buttons of the title bar take their own presses: pressing and
    // dragging on them never moves the window. Only the bar's free space
    // starts a drag.
    void titleBarDragsOnlyFromFreeSpace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label"); // "" for the free space
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("minimise") << "/home"
                                  << "最小化" << QStringList{"minimize"};
        QTest::newRow("maximise") << "/home"
                                  << "最大化" << QStringList{"isMaximized", "maximize"};
        QTest::newRow("menu title") << "/acheng"
                                    << "文件" << QStringList{};
        QTest::newRow("free space") << "/home"
                                    << "" << QStringList{"startDrag"};
    }
    void titleBarDragsOnlyFromFreeSpace()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QFETCH(QStringList, calls);
        auto backend = std::make_shared<bm::RecordingWindowBackend>();
        bm::WindowControls::instance().setBackend(backend);
        View view(path);
        QPointF from;
        if (label.isEmpty()) {
            // The reserve between the page title and the window buttons.
            from = QPointF(view.window.width() - 96 - 60, 19);
        } else {
            QQuickItem *button = visibleWith(view.window.contentItem(), "label", label);
            QVERIFY(button);
            from = centreOf(button);
        }
        // A small drag that stays on the button: a click for the button.
        drag(view.window, from - QPointF(4, 0), from + QPointF(6, 3), 5);
        view.settle();
        bm::WindowControls::instance().setBackend({});
        QCOMPARE(backend->calls, calls);
    }

    // A double-click on the maximise button is two clicks of the button:
    // maximised, then restored, and nothing more. On free space it toggles
    // once.
    void doubleClickOnTheTitleBar_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("maximise button") << "最大化"
                                         << QStringList{"isMaximized", "maximize", "isMaximized", "restore"};
        QTest::newRow("free space") << "" << QStringList{"isMaximized", "maximize"};
        QTest::newRow("product name") << "Brenmoor" << QStringList{};
    }
    void doubleClickOnTheTitleBar()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, calls);
        auto backend = std::make_shared<bm::RecordingWindowBackend>();
        bm::WindowControls::instance().setBackend(backend);
        View view(QStringLiteral("/home"));
        QPointF at(view.window.width() - 96 - 60, 19);
        if (!label.isEmpty()) {
            QQuickItem *target =
                visibleWith(view.window.contentItem(), label == QLatin1String("Brenmoor") ? "text" : "label", label);
            QVERIFY(target);
            at = centreOf(target);
        }
        QTest::mouseDClick(&view.window, Qt::LeftButton, {}, at.toPoint());
        view.settle();
        bm::WindowControls::instance().setBackend({});
        QCOMPARE(backend->calls, calls);
    }

    // A shell page's toast lies in the top-right corner of the page
    // column; the sidebar's and other pages' in the window's.
    void toastsLandInTheirArea()
    {
        View view(QStringLiteral("/home"));
        QQuickItem *page = view.item(QStringLiteral("shellPage"));
        auto *column = qobject_cast<bm::ToastOverlay *>(view.item(QStringLiteral("shellToasts")));
        QVERIFY(page && column);
        QVERIFY(!page->childItems().isEmpty());
        bm::IOSToast::show(page->childItems().first(), QStringLiteral("已保存"));
        QCOMPARE(column->toasts()->rowCount(), 1);
        view.settle();
        QQuickItem *toast = visibleWith(view.window.contentItem(), "message", QStringLiteral("已保存"));
        QVERIFY(toast);
        const QPointF topRight = toast->mapToScene(QPointF(toast->width(), 0));
        const QPointF columnTopRight = page->mapToScene(QPointF(page->width(), 0));
        QCOMPARE(topRight, columnTopRight + QPointF(-12, 46));

        QQuickItem *sidebarItem = visibleWith(view.window.contentItem(), "text", QStringLiteral("首页"));
        QVERIFY(sidebarItem);
        bm::IOSToast::show(sidebarItem, QStringLiteral("侧栏"));
        QCOMPARE(column->toasts()->rowCount(), 1);
        QQuickItem *windowToast = visibleWith(view.window.contentItem(), "message", QStringLiteral("侧栏"));
        QVERIFY(windowToast);
        QCOMPARE(windowToast->mapToScene(QPointF(windowToast->width(), 0)), QPointF(view.window.width() - 12, 46));

        // An item in no overlay's reach: the toast is dropped.
        QQuickItem lonely;
        bm::IOSToast::show(&lonely, QStringLiteral("无处显示"));
        QVERIFY(!visibleWith(view.window.contentItem(), "message", QStringLiteral("无处显示")));
    }

    // The open menu keeps the list it was opened with: a choice runs that
    // list's command even when the workbench attaches other lists or
    // detaches them while the pop-up is open.
    void openMenuRunsTheListItOpenedWith_data()
    {
        QTest::addColumn<bool>("detach");
        QTest::newRow("attached again") << false;
        QTest::newRow("detached") << true;
    }
    void openMenuRunsTheListItOpenedWith()
    {
        QFETCH(bool, detach);
        View view(QStringLiteral("/acheng"));
        QStringList chosen;
        const auto command = [&chosen](const QString &label) {
            return bm::WorkbenchMenuCommand{label, QString(), [&chosen, label] { chosen << label; }};
        };
        auto &menus = bm::WorkbenchMenuController::instance();
        menus.attach({.edit = {command(QStringLiteral("旧一")), command(QStringLiteral("旧二"))},
                      .file = {},
                      .help = {},
                      .view = {}});
        QQuickItem *edit = view.item(QStringLiteral("menu_edit"));
        QVERIFY(edit);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(edit).toPoint());
        QTRY_VERIFY(openedEntry(view.window.contentItem(), QStringLiteral("menu_edit"), 1));
        if (detach)
            menus.detach();
        else
            menus.attach({.edit = {command(QStringLiteral("新一"))}, .file = {}, .help = {}, .view = {}});
        QCoreApplication::processEvents();
        QQuickItem *second = nullptr;
        QTRY_VERIFY((second = openedEntry(view.window.contentItem(), QStringLiteral("menu_edit"), 1)));
        QCOMPARE(second->property("label").toString(), QStringLiteral("旧二"));
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(second).toPoint());
        QTRY_COMPARE(chosen, QStringList{QStringLiteral("旧二")});
        menus.detach();
    }

    // Horizontal drags anywhere on the drawer's panel move it, also over
    // the profile list, whose items take presses of their own.
    void drawerFollowsDragsAcrossTheProfileList()
    {
        View view(QStringLiteral("/home"));
        bm::MainScaffoldState *state = scaffoldState(view.window.contentItem());
        QVERIFY(state);
        QQuickItem *more = visibleWith(view.window.contentItem(), "name", QStringLiteral("more_horiz"));
        QVERIFY(more);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(more).toPoint());
        view.settle();
        QCOMPARE(state->drawerValue(), 1.0);
        QQuickItem *list = view.item(QStringLiteral("drawerList"));
        QVERIFY(list && list->isVisible());
        const QPointF from = centreOf(list);
        // Slowly to the left: the drawer follows the pointer.
        ulong t = 100000;
        sendMouse(view.window, QEvent::MouseButtonPress, from, t);
        for (int i = 1; i <= 12; ++i)
            sendMouse(view.window, QEvent::MouseMove, from - QPointF(10 * i, 0), t += 100);
        QVERIFY2(state->drawerValue() < 0.8 && state->drawerValue() > 0.5,
                 qPrintable(QString::number(state->drawerValue())));
        // Back to the right and released without speed above the middle:
        // it settles open again; then a fast swipe to the left closes it.
        for (int i = 1; i <= 6; ++i)
            sendMouse(view.window, QEvent::MouseMove, from - QPointF(120 - 10 * i, 0), t += 100);
        sendMouse(view.window, QEvent::MouseButtonRelease, from - QPointF(60, 0), t += 400);
        view.settle();
        QCOMPARE(state->drawerValue(), 1.0);
        drag(view.window, from, from - QPointF(90, 0), 6, t + 1000);
        view.settle();
        QCOMPARE(state->drawerValue(), 0.0);
    }

    // The closed drawer is not in the first frame: its profile is made right
    // after it, so the drawer opens onto a profile already there.
    void drawerProfileIsMadeAfterTheFirstFrame()
    {
        View view(QStringLiteral("/home"));
        bm::MainScaffoldState *state = scaffoldState(view.window.contentItem());
        QVERIFY(state);
        QQuickItem *list = view.item(QStringLiteral("drawerList"));
        QVERIFY(list);
        QTRY_VERIFY(bm::test::findInItems<bm::ProfilePanelState>(list));
        QCOMPARE(state->drawerValue(), 0.0);
        QQuickItem *more = visibleWith(view.window.contentItem(), "name", QStringLiteral("more_horiz"));
        QVERIFY(more);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(more).toPoint());
        view.settle();
        QCOMPARE(state->drawerValue(), 1.0);
        QVERIFY(list->isVisible());
        QVERIFY(visibleWith(list, "text", QStringLiteral("帮助与反馈")));
    }

    // A click inside the open drawer stays there: the drawer's entry under
    // the pointer takes it, the sidebar's 发布 below it does not.
    void drawerTakesEveryClickInside()
    {
        bm::MotionSettings::overrideAnimationsDisabled(true);
        const auto restore = qScopeGuard([] { bm::MotionSettings::overrideAnimationsDisabled(std::nullopt); });
        View view(QStringLiteral("/home"));
        bm::MainScaffoldState *state = scaffoldState(view.window.contentItem());
        QVERIFY(state);
        QQuickItem *compose = visibleWith(view.window.contentItem(), "text", QStringLiteral("发布"));
        QVERIFY(compose);
        const QPoint at = centreOf(compose).toPoint();
        QQuickItem *more = visibleWith(view.window.contentItem(), "name", QStringLiteral("more_horiz"));
        QVERIFY(more);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(more).toPoint());
        view.settle();
        QCOMPARE(state->drawerValue(), 1.0);
        QQuickItem *drawer = view.item(QStringLiteral("drawer"));
        QVERIFY(drawer);
        QVERIFY(drawer->contains(drawer->mapFromScene(at)));
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, at);
        view.settle();
        for (const bm::RouteEntry &entry : view.router.stack())
            QVERIFY2(entry.location != QStringLiteral("/community/compose"), "the click reached 发布 below");
        // The drawer's own entry there still took its click.
        QVERIFY(view.router.location() != QStringLiteral("/home"));
        while (view.router.canPop())
            view.router.pop();
        view.settle();
    }

    // The drawer follows the platform's animations setting: with
    // animations off, the sidebar's toggle and a tap on the scrim move it
    // at once.
    void drawerMovesAtOnceWithoutAnimations()
    {
        bm::MotionSettings::overrideAnimationsDisabled(true);
        View view(QStringLiteral("/home"));
        bm::MainScaffoldState *state = scaffoldState(view.window.contentItem());
        QVERIFY(state);
        QQuickItem *more = visibleWith(view.window.contentItem(), "name", QStringLiteral("more_horiz"));
        QVERIFY(more);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(more).toPoint());
        const double opened = state->drawerValue();
        // On the scrim, right of the drawer.
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, QPoint(view.window.width() - 200, 400));
        const double closed = state->drawerValue();
        bm::MotionSettings::overrideAnimationsDisabled(std::nullopt);
        QCOMPARE(opened, 1.0);
        QCOMPARE(closed, 0.0);
    }

    // Each of the workbench's title-bar menus opens (twice, so its entries
    // are also rebuilt) without a single warning.
    void workbenchMenusOpenWithoutWarnings()
    {
        View view(QStringLiteral("/acheng"));
        bm::test::QmlWarnings warnings;
        for (const char *name : {"menu_file", "menu_edit", "menu_view", "menu_help"}) {
            for (int round = 0; round < 2; ++round) {
                QQuickItem *button = view.item(QString::fromLatin1(name));
                QVERIFY(button);
                QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(button).toPoint());
                QTRY_VERIFY(openedEntry(view.window.contentItem(), QString::fromLatin1(name), 0));
                QTest::keyClick(&view.window, Qt::Key_Escape);
                QTRY_VERIFY(!openedEntry(view.window.contentItem(), QString::fromLatin1(name), 0));
            }
        }
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }

    // A toast from the workbench (a title-bar command) is dark like the
    // workbench, whatever the app's own theme.
    void workbenchToastIsDark()
    {
        QVERIFY(!bm::Theme::instance()->dark());
        View view(QStringLiteral("/acheng"));
        QQuickItem *file = view.item(QStringLiteral("menu_file"));
        QVERIFY(file);
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(file).toPoint());
        QQuickItem *first = nullptr;
        // "安装当前工作区依赖" in a folder without a manifest answers with a toast.
        QTRY_VERIFY((first = openedEntry(view.window.contentItem(), QStringLiteral("menu_file"), 4)));
        QCOMPARE(first->property("label").toString(), QStringLiteral("安装当前工作区依赖"));
        QTest::mouseClick(&view.window, Qt::LeftButton, {}, centreOf(first).toPoint());
        QQuickItem *toast = nullptr;
        QTRY_VERIFY((toast = visibleWith(view.window.contentItem(), "message",
                                         QStringLiteral("当前工作区没有 package.json 或 requirements.txt"))));
        // wRaised of the dark theme at 0.96, wText of the dark theme.
        QCOMPARE(toast->property("backgroundColor").value<QColor>().rgba(), QRgb(0xF529262A));
        QCOMPARE(toast->property("textColor").value<QColor>().rgba(), QRgb(0xFFF2EFF1));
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
        // 数据 selected (首页 and 数据 outlined vs filled), a toast in the
        // page column and the open drawer.
        View view(QStringLiteral("/statistics"), 1440);
        view.window.resize(1440, 900);
        view.settle();
        QQuickItem *page = view.item(QStringLiteral("shellPage"));
        QVERIFY(page && !page->childItems().isEmpty());
        bm::IOSToast::show(page->childItems().first(), QStringLiteral("已保存到学习计划"));
        QTest::qWait(400);
        QVERIFY(view.window.grabWindow().save(QDir(dir).filePath("shell-statistics-toast.png")));
    }
};

QTEST_MAIN(TestShellView)
#include "tst_shell_view.moc"
