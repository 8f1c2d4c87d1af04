#include "widgets/sheet_host.h"

#include <QJSEngine>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace bm {

SheetRequest::SheetRequest(const QString &component, const QVariantMap &properties, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_properties(properties)
{
}

QString SheetRequest::source() const
{
    return QStringLiteral("qrc:/Brenmoor/") + m_component + QStringLiteral(".qml");
}

void SheetRequest::close(const QVariant &value)
{
    finish(value);
}

void SheetRequest::dismiss()
{
    finish(std::nullopt);
}

void SheetRequest::finish(std::optional<QVariant> result)
{
    if (!m_open)
        return;
    m_open = false;
    m_result = std::move(result);
    SheetHost::instance()->remove(this);
    Q_EMIT closed();
    deleteLater();
}

SheetHost *SheetHost::instance()
{
    static SheetHost *host = [] {
        auto *h = new SheetHost;
        QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
        return h;
    }();
    return host;
}

SheetHost *SheetHost::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

void SheetHost::dismissRequest(QObject *request)
{
    static_cast<SheetRequest *>(request)->dismiss();
}

SheetRequest *SheetHost::open(const QString &component, QVariantMap properties)
{
    auto *request = new SheetRequest(component, {});
    QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
    properties.insert(QStringLiteral("sheet"), QVariant::fromValue(request));
    request->m_properties = properties;
    if (!push(request)) {
        // Nothing can show it.
        request->m_open = false;
        request->deleteLater();
    }
    return request;
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(const QString &component, QVariantMap properties)
{
    QPointer<SheetRequest> request = instance()->open(component, std::move(properties));
    if (request && request->isOpen())
        co_await qCoro(request.data(), &SheetRequest::closed);
    co_return request ? request->result() : std::nullopt;
}

} // namespace bm
