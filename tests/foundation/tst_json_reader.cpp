/*
 * Checks the strict reading of JSON from outside, the writer that keeps its keys in order, and the
 * cutting of numbers to integers. Point shows how a model type is read: its fromJson() wraps the
 * value in a JsonReader, takes the fields one by one and lets a ParseError pass to the caller. The
 * tests call it directly for single objects and through reqList() for lists. The number tests use
 * wholePart() alone.
 */
#include "utils/json_reader.h"
#include "utils/variant_number.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace bm;

namespace {
struct Point {
    qint64 x;
    QString label;
    // x must be present and a whole number, otherwise ParseError is thrown and no Point is made. A
    // label that is missing or null becomes "none".
    static Point fromJson(const QJsonValue &v)
    {
        JsonReader r(v, "Point");
        return {r.reqInt(QStringLiteral("x")), r.stringOr(QStringLiteral("label"), QStringLiteral("none"))};
    }
};

QJsonObject parse(const char *text)
{
    // Text that does not parse to an object gives an empty object, not an error.
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strictRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<QString>("label");
        QTest::newRow("all keys") << QByteArray(R"({"x":3,"label":"a"})") << true << qint64(3) << "a";
        QTest::newRow("optional missing") << QByteArray(R"({"x":3})") << true << qint64(3) << "none";
        QTest::newRow("optional null") << QByteArray(R"({"x":3,"label":null})") << true << qint64(3) << "none";
        // What counts is the value, not how it is written: 5.0 is accepted as 5, while 3.5 below
        // is refused instead of being cut to 3.
        QTest::newRow("5.0 reads as 5") << QByteArray(R"({"x":5.0})") << true << qint64(5) << "none";
        QTest::newRow("required missing") << QByteArray(R"({"label":"a"})") << false << qint64(0) << "";
        QTest::newRow("required null") << QByteArray(R"({"x":null})") << false << qint64(0) << "";
        QTest::newRow("required as text") << QByteArray(R"({"x":"3"})") << false << qint64(0) << "";
        QTest::newRow("fraction") << QByteArray(R"({"x":3.5})") << false << qint64(0) << "";
        // The default stands in for a missing or null label but not for one of the wrong type,
        // which is an error.
        QTest::newRow("optional wrong type") << QByteArray(R"({"x":1,"label":7})") << false << qint64(0) << "";
    }
    void strictRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        // Both outcomes are checked: a bad row that parses stops at QVERIFY(ok), and a good row
        // that throws fails in the handler. The x and label of the bad rows are fillers that are
        // not compared.
        try {
            const Point p = Point::fromJson(QJsonDocument::fromJson(json).object());
            QVERIFY(ok);
            QFETCH(qint64, x);
            QFETCH(QString, label);
            QCOMPARE(p.x, x);
            QCOMPARE(p.label, label);
        } catch (const ParseError &) {
            QVERIFY(!ok);
        }
    }

    void listFailsWhole()
    {
        const QJsonObject o = parse(R"({"items":[{"x":1},{"x":"bad"}]})");
        JsonReader r(o, "Page");
        // The first item is good, but the second one makes the whole list throw; no shortened list
        // comes back.
        QVERIFY_THROWS_EXCEPTION(ParseError, r.reqList<Point>(QStringLiteral("items")));
        // A root that is not an object is refused by the constructor, before any field is asked
        // for.
        QVERIFY_THROWS_EXCEPTION(ParseError, JsonReader(QJsonValue(3), "Page"));
    }

    void orderedWriterKeepsOrder()
    {
        OrderedJsonWriter w;
        // The keys are deliberately out of alphabetical order, since a QJsonObject would sort
        // them. The empty optional leaves no key behind, not even a null.
        w.add(QStringLiteral("z"), 1)
            .add(QStringLiteral("a"), QStringLiteral("引号\""))
            .addOpt<QString>(QStringLiteral("skip"), std::nullopt);
        w.add(QStringLiteral("m"), QJsonArray{1, true});
        QCOMPARE(w.toJson(), QByteArray("{\"z\":1,\"a\":\"引号\\\"\",\"m\":[1,true]}"));
    }

    // Numbers from outside cut to integers: never an undefined conversion.
    void wholePartOfNumbers_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("fraction") << QVariant(12.9) << qint64(12);
        // The cut is towards zero: -12.9 gives -12, not -13.
        QTest::newRow("negative fraction") << QVariant(-12.9) << qint64(-12);
        QTest::newRow("int") << QVariant(int(7)) << qint64(7);
        // An integer passes whole even above the limit used for doubles in the next rows.
        QTest::newRow("large integer") << QVariant(qint64(1) << 60) << (qint64(1) << 60);
        // Doubles too large are held to 2^53 = 9007199254740992 in either direction, since
        // converting one that does not fit a qint64 is undefined in C++.
        QTest::newRow("huge double") << QVariant(3.55556e78) << qint64(9007199254740992);
        QTest::newRow("huge negative") << QVariant(-1e300) << qint64(-9007199254740992);
        // Infinity gives 0 like NaN; it is not held to the limit as the huge finite values are.
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << qint64(0);
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
    }
    void wholePartOfNumbers()
    {
        QFETCH(QVariant, number);
        QFETCH(qint64, whole);
        QCOMPARE(wholePart(number), whole);
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
