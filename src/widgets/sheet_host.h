#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

// One modal bottom sheet on screen: the component it shows (a file of the
// app's QML module, by name), the properties it is made with, and how it
// ends. The sheet's own content closes it with a value (`close`); a tap
// outside it, a drag down or Escape dismisses it without one (`dismiss`).
class SheetRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sheets are opened through SheetHost")
    Q_PROPERTY(QString component READ component CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)

public:
    SheetRequest(const QString &component, const QVariantMap &properties, QObject *parent = nullptr);

    QString component() const { return m_component; }
    // "qrc:/Brenmoor/<component>.qml".
    QString source() const;
    QVariantMap properties() const { return m_properties; }
    bool isOpen() const { return m_open; }
    // The value it was closed with; none after a dismissal or while open.
    std::optional<QVariant> result() const { return m_result; }

    // Closes the sheet with `value`; later calls do nothing.
    Q_INVOKABLE void close(const QVariant &value);
    // Closes the sheet without a value; later calls do nothing.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    // Once, when the sheet closes in any way.
    void closed();

private:
    friend class SheetHost;
    void finish(std::optional<QVariant> result);

    QString m_component;
    QVariantMap m_properties;
    std::optional<QVariant> m_result;
    bool m_open = true;
};

// The open sheets, the newest last, for the sheet layer of the window to
// draw above the pages (dialogs and toasts stay above the sheets).
class SheetHost : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RequestRole = Qt::UserRole + 1 };

    static SheetHost *instance();
    static SheetHost *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_open.size()); }
    SheetRequest *top() const { return m_open.isEmpty() ? nullptr : m_open.last(); }

    // A sheet layer attaches itself while it is shown. Without one a sheet
    // closes at once without a value; when the last layer goes, the open
    // sheets are dismissed.
    Q_INVOKABLE void attachPresenter();
    Q_INVOKABLE void detachPresenter();
    bool hasPresenter() const { return m_presenters > 0; }
    // Dismisses every open sheet.
    Q_INVOKABLE void dismissAll();

    // Shows `component` made with `properties` (the request itself is added
    // as the property "sheet"), and completes when it closes: with the value
    // it was closed with, or none.
    static QCoro::Task<std::optional<QVariant>> present(const QString &component, QVariantMap properties = {});
    // The same, opened synchronously: the request, already on screen.
    SheetRequest *open(const QString &component, QVariantMap properties = {});

Q_SIGNALS:
    void countChanged();

private:
    friend class SheetRequest;
    SheetHost() = default;
    void removeClosed(SheetRequest *request);

    QList<SheetRequest *> m_open;
    int m_presenters = 0;
};

} // namespace bm
