#pragma once

// Helpers for the record tables: a record is dumped into a JSON object by
// the test, and each row names only the fields it checks.

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <functional>
#include <optional>

namespace bm::test {

using RecordDump = std::function<QJsonObject(const QJsonValue &)>;

// Any JSON value from its text ("3", "\"x\"", "{...}"); undefined when the
// text is not JSON (a fault of the table itself).
inline QJsonValue jsonValue(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

template<class T>
QJsonValue jv(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
inline QJsonValue jv(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Names the fields of `expected` whose values `actual` does not match.
inline QString mismatches(const QJsonObject &actual, const QJsonObject &expected)
{
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            out << it.key() + QStringLiteral(": not dumped");
        else if (actual.value(it.key()) != it.value())
            out << it.key() + QStringLiteral(": got ") + QString::fromUtf8(jsonValueText(actual.value(it.key())))
                    + QStringLiteral(", want ") + QString::fromUtf8(jsonValueText(it.value()));
    }
    return out.join(QStringLiteral("; "));
}

// Columns of a record table: the record's name, its JSON text, and the
// expected fields as JSON text, or an empty text when the parse must fail.
inline void addRecordColumns()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expect");
}

// Runs one row against the dumps by record name.
inline void checkRecordRow(const QHash<QString, RecordDump> &dumps)
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expect);
    const auto dump = dumps.value(record);
    QVERIFY2(dump, qPrintable(QStringLiteral("no dump for ") + record));
    const QJsonValue input = jsonValue(json);
    QVERIFY2(!input.isUndefined(), "the row's JSON is malformed");
    const QJsonValue want = expect.isEmpty() ? QJsonValue() : jsonValue(expect);
    QVERIFY2(!want.isUndefined(), "the row's expectation is malformed");
    QJsonObject got;
    try {
        got = dump(input);
    } catch (const ParseError &e) {
        QVERIFY2(expect.isEmpty(), e.what());
        return;
    }
    QVERIFY2(!expect.isEmpty(), "parsed, but should have failed");
    const QString diff = mismatches(got, want.toObject());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

} // namespace bm::test
