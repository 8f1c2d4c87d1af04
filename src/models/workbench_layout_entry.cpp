/*
 * Turns the workbench's pane layout into JSON text and back. Reading parses the whole text first,
 * then fills the caller's entry through two small readers that share a convention: absent or null
 * resets the field, a wrong type stops the reading. Writing keeps a fixed key order and formats
 * widths with realNumberText, so a finite width reads back as the same double.
 */
#include "models/workbench_layout_entry.h"

#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>

namespace bm {

namespace {

// A width: a number, or none for absent and null. False on any other type.
bool readWidth(const QJsonObject &object, const QString &key, std::optional<double> &into)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        into.reset();
        return true;
    }
    // A number too large for a double is no width either.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return false;
    into = value.toDouble();
    return true;
}

// A flag: true or false, false for absent and null. False on any other type.
bool readFlag(const QJsonObject &object, const QString &key, bool &into)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        into = false;
        return true;
    }
    if (!value.isBool())
        return false;
    into = value.toBool();
    return true;
}

} // namespace

bool WorkbenchLayoutEntry::readInto(const QByteArray &text, WorkbenchLayoutEntry &into)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    // The && chain is what stops at the first fault: with filesWidth 300 and rightWidth "x",
    // filesWidth becomes 300, the second call answers false and both flags keep their old values.
    return readWidth(object, QStringLiteral("filesWidth"), into.filesWidth)
        && readWidth(object, QStringLiteral("rightWidth"), into.rightWidth)
        && readFlag(object, QStringLiteral("filesCollapsed"), into.filesCollapsed)
        && readFlag(object, QStringLiteral("rightCollapsed"), into.rightCollapsed);
}

QByteArray WorkbenchLayoutEntry::toJson() const
{
    OrderedJsonWriter writer;
    if (filesWidth)
        writer.addRaw(QStringLiteral("filesWidth"), realNumberText(*filesWidth));
    if (rightWidth)
        writer.addRaw(QStringLiteral("rightWidth"), realNumberText(*rightWidth));
    writer.add(QStringLiteral("filesCollapsed"), filesCollapsed);
    writer.add(QStringLiteral("rightCollapsed"), rightCollapsed);
    return writer.toJson();
}

QByteArray realNumberText(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0.0");
    QByteArray text = QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
    // 252 comes out as "252" and gets ".0"; 1e22 comes out as "1e+22" and must stay so, since a
    // fraction after the exponent is not valid JSON.
    if (!text.contains('.') && !text.contains('e') && !text.contains('E'))
        text += ".0";
    return text;
}

} // namespace bm
