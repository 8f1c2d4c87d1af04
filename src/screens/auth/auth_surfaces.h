#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The page background with soft colour halos and the light glass panel of
// the registration page, and the fixed shadows of the sign-in page.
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

    // The halos of a background of this size for `variant` (taken modulo 3)
    // in light or dark: {x, y, size, color, opacity} each.
    Q_INVOKABLE QVariantList halos(double width, double height, int variant, bool dark) const;
    Q_INVOKABLE QColor haloBase(bool dark) const;

    // The light glass panel: its fill at `strength`, border and shadows.
    Q_INVOKABLE QColor glassFill(double strength, bool dark) const;
    Q_INVOKABLE QColor glassBorder(bool dark) const;
    Q_INVOKABLE QVariantList glassShadows(bool dark) const;

    // `argb` with its alpha replaced by round(255 × opacity).
    static QColor atOpacity(QRgb argb, double opacity);
};

} // namespace bm
