#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The open requests of one overlay layer of the window (sheets, dialogs) in
// stacking order, the newest last, as a list model the layer draws. A layer
// attaches itself while it is shown: without one a request is closed at
// once, and when the last layer goes the open requests are dismissed.
class OverlayStack : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RequestRole = Qt::UserRole + 1, FirstExtraRole };

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_open.size()); }

    Q_INVOKABLE void attachPresenter();
    Q_INVOKABLE void detachPresenter();
    bool hasPresenter() const { return m_presenters > 0; }
    // Dismisses every open request, the newest first.
    Q_INVOKABLE void dismissAll();

Q_SIGNALS:
    void countChanged();

protected:
    explicit OverlayStack(QObject *parent = nullptr);

    QObject *requestAt(int row) const { return m_open.value(row); }
    // Puts `request` on top. False, and nothing added, when no layer is
    // there to show it.
    bool push(QObject *request);
    // Takes a closed request out; one that is not open is ignored.
    void remove(QObject *request);
    // Closes `request` without an answer (it then calls `remove`).
    virtual void dismissRequest(QObject *request) = 0;

private:
    QList<QObject *> m_open;
    int m_presenters = 0;
};

} // namespace bm
