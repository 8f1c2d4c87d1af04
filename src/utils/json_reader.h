#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace bm {

// A record that could not be read from JSON. The whole parse fails; no
// half-filled record ever reaches a caller.
class ParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Strict reader over one JSON object, shared by every record.
//
// req*: the key must be present, not null and of the type; otherwise the
// parse fails. opt*: a missing or null key gives nullopt (the caller applies
// its default); a present key of the wrong type fails the parse.
// Integers are JSON numbers without a fraction (5.0 reads as 5).
class JsonReader
{
public:
    // `value` must be an object; `record` names the record in error texts.
    JsonReader(const QJsonValue &value, const char *record);

    const QJsonObject &object() const { return m_obj; }
    bool has(const QString &key) const; // present and not null

    qint64 reqInt(const QString &key) const;
    double reqDouble(const QString &key) const; // any number
    bool reqBool(const QString &key) const;
    QString reqString(const QString &key) const;
    QJsonObject reqObject(const QString &key) const;
    QJsonArray reqArray(const QString &key) const;

    std::optional<qint64> optInt(const QString &key) const;
    std::optional<double> optDouble(const QString &key) const;
    std::optional<bool> optBool(const QString &key) const;
    std::optional<QString> optString(const QString &key) const;
    std::optional<QJsonObject> optObject(const QString &key) const;
    std::optional<QJsonArray> optArray(const QString &key) const;

    qint64 intOr(const QString &key, qint64 fallback) const { return optInt(key).value_or(fallback); }
    double doubleOr(const QString &key, double fallback) const { return optDouble(key).value_or(fallback); }
    bool boolOr(const QString &key, bool fallback) const { return optBool(key).value_or(fallback); }
    QString stringOr(const QString &key, const QString &fallback) const { return optString(key).value_or(fallback); }

    // Nested records through T::fromJson(const QJsonValue &).
    template<class T>
    T req(const QString &key) const
    {
        return T::fromJson(reqValue(key));
    }
    template<class T>
    std::optional<T> opt(const QString &key) const
    {
        if (!has(key))
            return std::nullopt;
        return T::fromJson(m_obj.value(key));
    }
    // A list whose every element must parse.
    template<class T>
    QList<T> reqList(const QString &key) const
    {
        return listOf<T>(reqArray(key));
    }
    template<class T>
    QList<T> optList(const QString &key) const
    {
        const auto arr = optArray(key);
        return arr ? listOf<T>(*arr) : QList<T>{};
    }
    QStringList reqStringList(const QString &key) const;
    QStringList optStringList(const QString &key) const;

    template<class T>
    static QList<T> listOf(const QJsonArray &arr)
    {
        QList<T> out;
        out.reserve(arr.size());
        for (const QJsonValue &v : arr)
            out.append(T::fromJson(v));
        return out;
    }

    [[noreturn]] void fail(const QString &key, const char *expected) const;

    // Integer test shared with other readers: a number with no fraction that
    // fits in 64 bits.
    static bool isInteger(const QJsonValue &v);

private:
    QJsonValue reqValue(const QString &key) const;

    QJsonObject m_obj;
    const char *m_record;
};

// Writes a JSON object whose keys keep the order in which they were added
// (QJsonObject sorts them). Values are any QJsonValue.
class OrderedJsonWriter
{
public:
    OrderedJsonWriter &add(const QString &key, const QJsonValue &value);
    // Adds the key only when `value` holds a value.
    template<class T>
    OrderedJsonWriter &addOpt(const QString &key, const std::optional<T> &value)
    {
        if (value)
            add(key, QJsonValue(*value));
        return *this;
    }
    OrderedJsonWriter &addRaw(const QString &key, const QByteArray &json);
    QByteArray toJson() const;
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    QList<QByteArray> m_parts;
};

QByteArray jsonValueText(const QJsonValue &value);

} // namespace bm
