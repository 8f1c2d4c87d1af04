#pragma once

#include "platform/web_view_backend.h"
#include "utils/variant_waiter.h"

#include <QHash>

#include <memory>

class QQmlEngine;

namespace bm {

// The web view on QtWebEngine: a WebEngineView item made from a small QML
// component in the QML engine of the owning controller (or an engine of its
// own when the controller was made in C++). Compiling that component imports
// the engine's QML module, which is what loads the engine into the process:
// keep every other use of the engine out of the app, so that a process that
// shows no web view never maps it (a runner test checks the sign-in page).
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

private Q_SLOTS:
    void onViewUrlChanged();
    void onLoadEvent(int status);
    void onScriptFinished(int id, const QVariant &result);

private:
    QQmlEngine *qmlEngineForView();
    void finishScript(int id, const QVariant &result);

    QPointer<QQuickItem> m_view;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    // Scripts waiting for their answers from the page.
    QHash<int, std::shared_ptr<VariantWaiter>> m_scripts;
    int m_nextScriptId = 1;
};

} // namespace bm
