#include "services/local_exec/local_text_names.h"

#include <QRegularExpression>

namespace bm::localtext {

namespace {

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 32; });
}

} // namespace

bool isReservedDeviceName(const QString &part)
{
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"));
    const qsizetype dot = part.indexOf(QLatin1Char('.'));
    return reserved.match((dot < 0 ? part : part.left(dot)).toUpper()).hasMatch();
}

bool isAcceptableNewFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 80)
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !hasControlCharacter(name) && !name.contains(QChar(0x7f)) && !isReservedDeviceName(name);
}

std::optional<QString> codeFileName(const QString &raw, const QString &ext)
{
    QString name = raw.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    if (name.isEmpty() || name.size() > 240)
        return std::nullopt;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch() || hasControlCharacter(name))
        return std::nullopt;
    for (const QChar c : {u'<', u'>', u'"', u'|', u'?', u'*'}) {
        if (name.contains(c))
            return std::nullopt;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || isReservedDeviceName(part))
            return std::nullopt;
    }
    if (!parts.last().toLower().endsWith(ext.toLower()))
        return std::nullopt;
    return name;
}

} // namespace bm::localtext
