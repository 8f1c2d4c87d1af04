#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <limits>
#include <optional>

namespace bm {

class AppRouter;
class ClockAnimation;
class ShellSources;

// The main scaffold's state: the page rules by route (from the route table)
// and window width, the profile drawer, the badge refresh while it lives
// (ShellSources polls), navigation from the sidebar
// with the re-entry counter of "/acheng", and sign-out. QML draws what it
// holds and reports the shell's current path and the window's width.
class MainScaffoldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The shell's current location (path without query).
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The window's logical width, sidebar included.
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool workbench READ workbench NOTIFY pathChanged)
    // The source of the workbench screen while the route has one, else empty.
    Q_PROPERTY(QString workbenchSource READ workbenchSource NOTIFY pathChanged)
    Q_PROPERTY(QString title READ title NOTIFY pathChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY pathChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY pathChanged)
    // The page's width inside the content area (centred there).
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY layoutChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(double drawerWidth READ drawerWidth CONSTANT)
    Q_PROPERTY(double drawerValue READ drawerValue NOTIFY drawerChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen NOTIFY drawerChanged)
    // The panel's entrance: easeOutCubic of the drawer's value.
    Q_PROPERTY(double drawerEntrance READ drawerEntrance NOTIFY drawerChanged)
    Q_PROPERTY(int reentryCounter READ reentryCounter NOTIFY reentryCounterChanged)
    // The platform's request to skip animations (`MotionSettings`, read at
    // each start of a drawer animation) unless set here.
    Q_PROPERTY(
        bool animationsDisabled READ animationsDisabled WRITE setAnimationsDisabled NOTIFY animationsDisabledChanged)
    // Grows each time the drawer starts to open from fully closed: the
    // panel then scrolls back to its top.
    Q_PROPERTY(int scrollResets READ scrollResets NOTIFY scrollResetsChanged)
    // The user's page background image (settings); empty for none.
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY backgroundUrlChanged)
    // The drawer panel's shadow in the light theme (elevation 8).
    Q_PROPERTY(QVariantList drawerShadows READ drawerShadows CONSTANT)

public:
    static constexpr double kSidebarWidth = 254;
    static constexpr double kDrawerWidth = 320;
    static constexpr qint64 kPanelCloseMs = 220;
    static constexpr double kFlingVelocity = 0.35;
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    explicit MainScaffoldState(QObject *parent = nullptr);
    // `router` null: the process-wide router; `sources` null: the
    // process-wide shell sources.
    MainScaffoldState(AppRouter *router, ShellSources *sources, QObject *parent = nullptr);
    ~MainScaffoldState() override;

    // The rules by path.
    static int currentIndex(const QString &path);
    // The page's upper width limit (kUnlimited: the whole content area;
    // none on "/acheng", where the workbench replaces the page).
    static std::optional<double> pageLimit(const QString &path, double windowWidth);
    // The limit applied to the content area (window width less the sidebar).
    static double pageWidthFor(const QString &path, double windowWidth);
    static QString titleFor(const QString &path);
    // The route's screen that replaces sidebar and page (the workbench), or
    // empty.
    static QString windowScreenFor(const QString &path);
    static bool isWorkbenchPath(const QString &path) { return !windowScreenFor(path).isEmpty(); }

    QString path() const { return m_path; }
    void setPath(const QString &path);
    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    bool workbench() const { return isWorkbenchPath(m_path); }
    QString workbenchSource() const;
    QString title() const { return titleFor(m_path); }
    bool dark() const { return workbench(); }
    int selectedIndex() const { return currentIndex(m_path); }
    double pageWidth() const { return pageWidthFor(m_path, m_windowWidth); }
    double sidebarWidth() const { return kSidebarWidth; }
    double drawerWidth() const { return kDrawerWidth; }
    double drawerValue() const { return m_drawer; }
    bool drawerOpen() const { return m_drawer >= 0.5; }
    double drawerEntrance() const;
    int reentryCounter() const { return m_reentry; }
    bool animationsDisabled() const;
    void setAnimationsDisabled(bool disabled);
    int scrollResets() const { return m_scrollResets; }
    QString backgroundUrl() const;
    QVariantList drawerShadows() const;

    // After the scaffold's first frame: fetches the profile (not awaited).
    Q_INVOKABLE void firstFrameDrawn();
    Q_INVOKABLE void toggleDrawer();
    Q_INVOKABLE void animateDrawer(double target);
    Q_INVOKABLE void dragUpdate(double dx);
    Q_INVOKABLE void dragEnd(double velocity);
    // The panel's own close: 220 ms, easeInOutCubic.
    Q_INVOKABLE void closeDrawer();
    // A plain go, or for "/acheng" a go with the incremented re-entry
    // counter as the extra object.
    Q_INVOKABLE void navigate(const QString &path);
    // The sidebar's onNavigate: closes an open drawer first, then navigates.
    Q_INVOKABLE void sidebarNavigate(const QString &path);
    // The sidebar's 发布 button: the compose page on top of the shell.
    Q_INVOKABLE void compose();
    // The drawer's sign-out row: asks, then ends the session.
    Q_INVOKABLE void signOut();
    QCoro::Task<void> signOutTask();

Q_SIGNALS:
    void pathChanged();
    void layoutChanged();
    void drawerChanged();
    void reentryCounterChanged();
    void animationsDisabledChanged();
    void scrollResetsChanged();
    void backgroundUrlChanged();

private:
    void setDrawer(double value);
    void runDrawer(double target, qint64 ms, bool opening, std::function<void()> after = {});
    void serveDrawerToggle();
    AppRouter *router() const;

    QPointer<AppRouter> m_router;
    QPointer<ShellSources> m_sources;
    ClockAnimation *m_animation = nullptr;
    QString m_path;
    std::optional<QString> m_lastPath;
    double m_windowWidth = 1440;
    double m_drawer = 0;
    bool m_wasClosed = true;
    int m_scrollResets = 0;
    int m_reentry = 0;
    std::optional<bool> m_animationsDisabled;
    bool m_togglePending = false;
};

} // namespace bm
