/*
 * Imitates a web view by noting calls in a shared script object and failing where that object says
 * so. start() creates a plain item as the view, and load() and runScript() fail while there is
 * none. Because the script object is shared, a test can hold it and read the notes after the
 * backend is gone.
 */
#include "support/fake_web_view_backend.h"

#include <QQuickItem>

#include <stdexcept>

namespace bm::test {

FakeWebViewBackend::FakeWebViewBackend(std::shared_ptr<FakeWebViewScript> script)
    : m_script(std::move(script))
{
}

FakeWebViewBackend::~FakeWebViewBackend()
{
    delete m_view;
}

void FakeWebViewBackend::setUpEnvironment()
{
    ++m_script->environmentSetUps;
    if (m_script->failEnvironment)
        throw std::runtime_error("no web view runtime");
}

void FakeWebViewBackend::start()
{
    ++m_script->starts;
    if (m_script->failStart)
        throw std::runtime_error("the web view cannot start");
    m_view = new QQuickItem;
    Q_EMIT viewChanged();
}

void FakeWebViewBackend::load(const QUrl &url)
{
    if (!m_view || m_script->failLoad)
        throw std::runtime_error("load failed");
    m_script->loads.append(url);
}

QCoro::Task<QVariant> FakeWebViewBackend::runScript(const QString &script)
{
    // Noted before the check, so a script run too early is still listed, whereas load() notes only
    // successful calls.
    m_script->scripts.append(script);
    if (!m_view)
        throw std::runtime_error("not started");
    co_return m_script->answer(script);
}

void FakeWebViewBackend::release()
{
    ++m_script->releases;
    delete m_view;
    // Cleared before the signal, so a listener that calls view() gets null and not the deleted
    // item.
    m_view = nullptr;
    Q_EMIT viewChanged();
}

QQuickItem *FakeWebViewBackend::view() const
{
    return m_view;
}

} // namespace bm::test
