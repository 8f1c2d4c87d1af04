#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The UI demo page: six tabs, one demo shown at a time. A demo is known by
// its key, so choosing the shown tab again keeps it as it is.
class UIDemoScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectedChanged)
    Q_PROPERTY(QVariantList demos READ demos CONSTANT)

public:
    struct DemoItem {
        QString title;
        QString icon;
        QString key;
    };

    explicit UIDemoScreenState(QObject *parent = nullptr);

    int selected() const { return m_selected; }
    QString selectedKey() const;
    // The tabs in order, as maps of title, icon and key.
    QVariantList demos() const;
    static const QList<DemoItem> &demoItems();

    // A tap on tab `index`: a light haptic impact, then it is shown.
    Q_INVOKABLE void select(int index);
    // The top bar's back control.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void selectedChanged();

private:
    int m_selected = 0;
};

} // namespace bm
