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
    SheetHost::instance()->removeClosed(this);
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

int SheetHost::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_open.size());
}

QVariant SheetHost::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_open.size() || role != RequestRole)
        return {};
    return QVariant::fromValue(m_open.at(index.row()));
}

QHash<int, QByteArray> SheetHost::roleNames() const
{
    return {{RequestRole, "request"}};
}

void SheetHost::attachPresenter()
{
    ++m_presenters;
}

void SheetHost::detachPresenter()
{
    if (m_presenters > 0 && --m_presenters == 0)
        dismissAll();
}

void SheetHost::dismissAll()
{
    const QList<SheetRequest *> open = m_open;
    for (SheetRequest *request : open)
        request->dismiss();
}

SheetRequest *SheetHost::open(const QString &component, QVariantMap properties)
{
    auto *request = new SheetRequest(component, {});
    QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
    properties.insert(QStringLiteral("sheet"), QVariant::fromValue(request));
    request->m_properties = properties;
    if (!hasPresenter()) {
        // Nothing can show it.
        request->m_open = false;
        request->deleteLater();
        return request;
    }
    const int row = int(m_open.size());
    beginInsertRows({}, row, row);
    m_open.append(request);
    endInsertRows();
    Q_EMIT countChanged();
    return request;
}

void SheetHost::removeClosed(SheetRequest *request)
{
    const int row = int(m_open.indexOf(request));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_open.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(const QString &component, QVariantMap properties)
{
    QPointer<SheetRequest> request = instance()->open(component, std::move(properties));
    if (request && request->isOpen())
        co_await qCoro(request.data(), &SheetRequest::closed);
    co_return request ? request->result() : std::nullopt;
}

} // namespace bm
