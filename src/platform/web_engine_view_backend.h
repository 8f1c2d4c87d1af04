#pragma once

#include "platform/web_view_backend.h"

#include <QHash>

#include <coroutine>
#include <memory>

class QQmlEngine;

namespace bm {

// The web view on QtWebEngine: a WebEngineView item made from a small QML
// component in the QML engine of the owning controller (or an engine of its
// own when the controller was made in C++).
class WebEngineViewBackend final : public WebViewBackend
{
    Q_OBJECT
public:
    explicit WebEngineViewBackend(QObject *parent = nullptr);
    ~WebEngineViewBackend() override;

    void setUpEnvironment() override;
    void start() override;
    void load(const QUrl &url) override;
    QCoro::Task<QVariant> runScript(const QString &script) override;
    void release() override;
    QQuickItem *view() const override;

    // A script waiting for its answer from the page.
    struct ScriptWaiter {
        bool done = false;
        QVariant result;
        std::coroutine_handle<> handle;
    };

private Q_SLOTS:
    void onViewUrlChanged();
    void onLoadEvent(int status);
    void onScriptFinished(int id, const QVariant &result);

private:
    QQmlEngine *qmlEngineForView();
    void finishScript(int id, const QVariant &result);

    QPointer<QQuickItem> m_view;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    QHash<int, std::shared_ptr<ScriptWaiter>> m_scripts;
    int m_nextScriptId = 1;
};

} // namespace bm
