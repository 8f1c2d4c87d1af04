#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The app's icons, named by their glyph names in the Material set or the
// iOS-style set. Both are drawn from the bundled Material icon font; an
// iOS-style name is drawn with its nearest Material glyph.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString outlinedFamily READ outlinedFamily CONSTANT)
public:
    using QObject::QObject;

    // Registers the icon font once; returns its family name.
    static QString family();
    // The same set's outlined style (a font of its own); registered once.
    static QString outlinedFamily();
    // The family that draws `name`: the outlined font for a Material name
    // ending in "_outlined" whose base glyph it has (and that the filled
    // font does not carry under the full name), else the filled font.
    static QString familyFor(const QString &name, const QString &set = QString());
    // The character that draws `name`, or an empty text for an unknown name.
    // `set` "material" looks in the Material set only; otherwise an
    // iOS-style name wins over a Material glyph of the same name (both sets
    // have "arrow_right", drawn differently). Material's "_rounded",
    // "_outlined" and "_sharp" variants use the base glyph ("_outlined" in
    // the font familyFor gives).
    static QString glyphFor(const QString &name, const QString &set = QString());

    Q_INVOKABLE QString glyph(const QString &name, const QString &set = QString()) const { return glyphFor(name, set); }
    Q_INVOKABLE QString fontFamily(const QString &name, const QString &set = QString()) const
    {
        return familyFor(name, set);
    }

private:
    static const QHash<QString, char32_t> &codepoints();
};

} // namespace bm
