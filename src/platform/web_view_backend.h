#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>

class QQuickItem;

namespace bm {

// The platform's embedded web view behind PlatformWebViewController: one
// native view, made by start() and ended by release(). Failures are thrown
// as std::exception; the controller decides which of them reach its caller.
class WebViewBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebViewBackend() override = default;

    // Sets up the process-wide runtime that every view needs.
    virtual void setUpEnvironment() = 0;
    // Starts this backend's view.
    virtual void start() = 0;
    virtual void load(const QUrl &url) = 0;
    // Runs `script` in the current page and answers its value (invalid when
    // the script yields none or fails).
    virtual QCoro::Task<QVariant> runScript(const QString &script) = 0;
    // Ends the view; scripts still waiting answer no value.
    virtual void release() = 0;
    // The item that draws the page, or null before start() and after
    // release().
    virtual QQuickItem *view() const = 0;

    // The backend of this platform.
    static std::unique_ptr<WebViewBackend> createDefault();

Q_SIGNALS:
    // The view reports a new URL.
    void urlChanged(const QString &url);
    // A navigation has completed (successfully or not).
    void navigationCompleted();
    // The view item appeared or went away.
    void viewChanged();
};

} // namespace bm
