#pragma once

#include "platform/web_view_backend.h"

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

namespace bm::test {

// What a FakeWebViewBackend was asked, and how it should answer. Shared so
// that a test keeps it after the controller took the backend.
struct FakeWebViewScript {
    bool failEnvironment = false;
    bool failStart = false;
    bool failLoad = false;
    // The value of a script, or a throw when it returns nothing.
    std::function<QVariant(const QString &)> answer = [](const QString &) { return QVariant(); };

    int environmentSetUps = 0;
    int starts = 0;
    int releases = 0;
    QList<QUrl> loads;
    QStringList scripts;
};

// A web view without an engine: it records calls and fails where told.
class FakeWebViewBackend final : public WebViewBackend
{
    Q_OBJECT
public:
    explicit FakeWebViewBackend(std::shared_ptr<FakeWebViewScript> script);
    ~FakeWebViewBackend() override;

    void setUpEnvironment() override;
    void start() override;
    void load(const QUrl &url) override;
    QCoro::Task<QVariant> runScript(const QString &script) override;
    void release() override;
    QQuickItem *view() const override;

    // What the platform reports.
    void reportUrl(const QString &url) { Q_EMIT urlChanged(url); }
    void reportNavigationCompleted() { Q_EMIT navigationCompleted(); }

private:
    std::shared_ptr<FakeWebViewScript> m_script;
    QQuickItem *m_view = nullptr;
};

} // namespace bm::test
