#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One row of the profile menu: icon, title, the icon's colour and the route
// a tap pushes.
struct ProfileMenuItem {
    Q_GADGET
    QML_VALUE_TYPE(profileMenuItem)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString route MEMBER route CONSTANT)

public:
    QString title;
    QString icon;
    QColor color;
    QString route;

    bool operator==(const ProfileMenuItem &) const = default;
};

// The rows drawn as one card; `title` heads the card in the drawer's form
// and is empty in the page's.
struct ProfileMenuSection {
    Q_GADGET
    QML_VALUE_TYPE(profileMenuSection)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // The rows as profileMenuItem values.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    QString title;
    QList<ProfileMenuItem> items;

    QVariantList rows() const;
    bool operator==(const ProfileMenuSection &) const = default;
};

// The one list of menu entries, cut into the page's sections or the
// drawer's titled groups. "管理后台" only for an administrator: it gives no
// rights, the server checks them.
struct ProfileMenuModel {
    static QList<ProfileMenuSection> sections(bool compact, bool admin);
};

} // namespace bm
