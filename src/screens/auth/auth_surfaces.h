#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The fixed shadows of the sign-in and register buttons.
class AuthSurfaces : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Shadow of the sign-in button: 0xFFB29268 at 16 %, 10 down, blur 24.
    Q_PROPERTY(QVariantList signInButtonShadows READ signInButtonShadows CONSTANT)
    // Shadow of the register button: 0xFF6B7FD7 at 35 %, 8 down, blur 16.
    Q_PROPERTY(QVariantList registerButtonShadows READ registerButtonShadows CONSTANT)

public:
    using QObject::QObject;

    QVariantList signInButtonShadows() const;
    QVariantList registerButtonShadows() const;

    // `argb` with its alpha replaced by round(255 × opacity).
    static QColor atOpacity(QRgb argb, double opacity);
};

} // namespace bm
