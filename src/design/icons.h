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
public:
    using QObject::QObject;

    // Registers the icon font once; returns its family name.
    static QString family();
    // The character that draws `name`, or an empty text for an unknown name.
    // `set` "material" looks in the Material set only; otherwise an
    // iOS-style name wins over a Material glyph of the same name (both sets
    // have "arrow_right", drawn differently). Material's "_rounded",
    // "_outlined" and "_sharp" variants use the base glyph.
    static QString glyphFor(const QString &name, const QString &set = QString());

    Q_INVOKABLE QString glyph(const QString &name, const QString &set = QString()) const
    {
        return glyphFor(name, set);
    }

private:
    static const QHash<QString, char32_t> &codepoints();
};

} // namespace bm
