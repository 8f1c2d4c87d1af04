#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace bm {

class WebViewBackend;

// The app's one way to show a web page: it keeps callers away from the
// platform's web view, sets the engine up once per process, turns any start
// failure into the `unavailable` state, and makes every later call safe in
// that state. Callers construct it, call initialize(), then loadRequest();
// they call dispose() when their page goes away.
class PlatformWebViewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY stateChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY stateChanged)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY currentUrlChanged)
    Q_PROPERTY(QQuickItem *view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString unavailableHint READ unavailableHint CONSTANT)

public:
    // Told the current URL when a navigation completes.
    using PageFinished = std::function<void(const QString &url)>;

    explicit PlatformWebViewController(QObject *parent = nullptr);
    explicit PlatformWebViewController(PageFinished onPageFinished, QObject *parent = nullptr);
    // With a given backend (tests use one that fails).
    PlatformWebViewController(std::unique_ptr<WebViewBackend> backend, PageFinished onPageFinished,
                              QObject *parent = nullptr);
    ~PlatformWebViewController() override;

    // Shown in place of the page when the view could not start.
    static QString unavailableHint();
    // Whether the engine's process-wide environment has been set up.
    static bool environmentReady();

    // Starts the view; never fails. Afterwards either isInitialized() or
    // unavailable() is true. Once unavailable, it stays so.
    QCoro::Task<void> initialize();
    // Loads `url` (http, https or a local file; anything else fails with
    // std::invalid_argument). Does nothing when unavailable; other failures
    // of the view reach the caller.
    QCoro::Task<void> loadRequest(QUrl url);
    // Runs `script` in the current page and waits for it; every error is
    // ignored. Does nothing when unavailable.
    QCoro::Task<void> runJavaScript(QString script);
    // The script's value as text (see scriptValueText()); none when it
    // yields no value, fails, or the view is unavailable.
    QCoro::Task<std::optional<QString>> runJavaScriptReturningResult(QString script);
    // Ends the view of a started controller; otherwise does nothing.
    Q_INVOKABLE void dispose();

    bool unavailable() const { return m_unavailable; }
    bool isInitialized() const { return m_isInitialized; }
    QString currentUrl() const { return m_currentUrl; }
    QQuickItem *view() const;

    // Addresses a view may load: http and https with a host, and local files.
    static bool isLoadableUrl(const QUrl &url);
    // A script value as text: numbers in their shortest script form (12.5
    // gives "12.5", 3 gives "3"), true/false, texts as they are, lists and
    // objects as compact JSON; none for undefined and null.
    static std::optional<QString> scriptValueText(const QVariant &value);

Q_SIGNALS:
    void stateChanged();
    void currentUrlChanged();
    void viewChanged();
    // A navigation completed; `url` is the last URL the view reported.
    void pageFinished(const QString &url);

private:
    void onNavigationCompleted();

    WebViewBackend *m_backend; // child of this controller, never replaced
    PageFinished m_onPageFinished;
    bool m_unavailable = false;
    QString m_currentUrl;
    bool m_isInitialized = false;
};

// Where a controller's page is drawn: its view item, kept filling this item.
// PlatformWebView.qml places it and shows the hint instead when the
// controller is unavailable.
class PlatformWebViewSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::PlatformWebViewController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit PlatformWebViewSurface(QQuickItem *parent = nullptr);
    ~PlatformWebViewSurface() override;

    PlatformWebViewController *controller() const { return m_controller; }
    void setController(PlatformWebViewController *controller);

Q_SIGNALS:
    void controllerChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void attachView();
    void detachView();

    QPointer<PlatformWebViewController> m_controller;
    QPointer<QQuickItem> m_view;
};

} // namespace bm
