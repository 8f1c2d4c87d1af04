// The event-stream line parser and its UTF-8 front: pure, no network.

#include "services/sse_event.h"

#include <QTest>

using bm::SseEvent;
using bm::SseLineParser;
using bm::SseStreamDecoder;

namespace {

// With id left out the event holds nullopt, which stands for no id line at all, while an empty
// string stands for an id line with no value.
SseEvent ev(const QString &name, const QString &data, std::optional<QString> id = std::nullopt)
{
    SseEvent e;
    e.event = name;
    e.data = data;
    e.id = std::move(id);
    return e;
}

// The parser calls back during feed, so the list is complete when feed returns. Nothing is flushed
// at the end: an event not yet closed by an empty line is missing from the result.
QList<SseEvent> parseWhole(const QString &text)
{
    QList<SseEvent> out;
    SseLineParser parser([&](SseEvent &&e) { out.append(std::move(e)); });
    parser.feed(text);
    return out;
}

} // namespace

class TestSseParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<SseEvent>>("expected");
        const auto none = std::nullopt;
        QTest::newRow("no space, one space")
            << QStringLiteral("data:x\n\ndata: x\n\n") << QList<SseEvent>{ev("message", "x"), ev("message", "x")};
        // Exactly one space after the colon is taken off, so of the two here one stays in the
        // data.
        QTest::newRow("two spaces keep one") << QStringLiteral("data:  x\n\n") << QList<SseEvent>{ev("message", " x")};
        // An empty value still counts as data, so an event goes out. Only an event with no data
        // line at all is swallowed.
        QTest::newRow("empty data line") << QStringLiteral("data:\n\n") << QList<SseEvent>{ev("message", "")};
        QTest::newRow("lines joined") << QStringLiteral("data: a\ndata: b\n\n")
                                      << QList<SseEvent>{ev("message", "a\nb")};
        QTest::newRow("name trimmed") << QStringLiteral("event: agent.token \ndata: {}\n\n")
                                      << QList<SseEvent>{ev("agent.token", "{}")};
        // The first empty line delivers nothing but must still clear the name and the id, or y
        // would arrive as event x with id 5.
        QTest::newRow("empty line without data resets")
            << QStringLiteral("event: x\nid: 5\n\ndata: y\n\n") << QList<SseEvent>{ev("message", "y", none)};
        QTest::newRow("id does not carry over")
            << QStringLiteral("id: 3\ndata: a\n\ndata: b\n\n")
            << QList<SseEvent>{ev("message", "a", QStringLiteral("3")), ev("message", "b")};
        QTest::newRow("crlf") << QStringLiteral("event: t\r\nid: 9\r\ndata: a\r\n\r\n")
                              << QList<SseEvent>{ev("t", "a", QStringLiteral("9"))};
        // The carriage return is removed from the data as well: "a\rb" becomes "ab", neither two
        // lines nor a kept control character.
        QTest::newRow("lone cr never ends a line")
            << QStringLiteral("data: a\rb\n\n") << QList<SseEvent>{ev("message", "ab")};
        QTest::newRow("empty id is an id")
            << QStringLiteral("id:\ndata: a\n\n") << QList<SseEvent>{ev("message", "a", QString(""))};
        // Six lines are ignored before the last one. A bare "data" without a colon is one of them:
        // taken as an empty data line it would give "\nok". Field names match by exact case and
        // with no leading space.
        QTest::newRow("comments and unknown fields")
            << QStringLiteral(": hi\nretry: 5\ndata\nDATA: no\n data: no\nfoo: bar\ndata: ok\n\n")
            << QList<SseEvent>{ev("message", "ok")};
        QTest::newRow("unfinished event dropped")
            << QStringLiteral("data: a\n\ndata: b\n") << QList<SseEvent>{ev("message", "a")};
        // Repeated name and id lines overwrite each other, unlike data lines, which are joined
        // with a newline.
        QTest::newRow("last line wins") << QStringLiteral("event: a\nevent: b\nid: 1\nid: 2\ndata: x\n\n")
                                        << QList<SseEvent>{ev("b", "x", QStringLiteral("2"))};
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QList<SseEvent>, expected);
        QCOMPARE(parseWhole(text), expected);
        // Fed one character at a time, the result is the same.
        QList<SseEvent> piecewise;
        SseLineParser parser([&](SseEvent &&e) { piecewise.append(std::move(e)); });
        // Each field name and line ending is now split between calls. The view points at the loop
        // variable, so the parser must have copied what it keeps before feed returns.
        for (QChar c : text)
            parser.feed(QStringView(&c, 1));
        QCOMPARE(piecewise, expected);
    }

    void resetDropsPendingState()
    {
        QList<SseEvent> out;
        SseLineParser parser([&](SseEvent &&e) { out.append(std::move(e)); });
        parser.feed(u"event: x\nid: 4\ndata: half");
        // The name, the id and the half line must all go. If only the half line stayed, the next
        // feed would continue it and deliver "halfdata: b".
        parser.reset();
        parser.feed(u"data: b\n\n");
        QCOMPARE(out, QList<SseEvent>{ev("message", "b")});
    }

    void decoderKeepsSplitCharacters()
    {
        const QByteArray bytes = QStringLiteral("data: 你好，阿澄\n\n").toUtf8();
        QList<SseEvent> out;
        SseStreamDecoder decoder([&](SseEvent &&e) { out.append(std::move(e)); });
        // Each of the five characters takes three bytes in UTF-8, so every one is cut. An
        // incomplete sequence must count as pending, not as malformed, for feed to keep returning
        // true.
        for (char b : bytes)
            QVERIFY(decoder.feed(QByteArrayView(&b, 1)));
        QCOMPARE(out, QList<SseEvent>{ev("message", QStringLiteral("你好，阿澄"))});
    }

    void malformedUtf8Fails()
    {
        QList<SseEvent> out;
        SseStreamDecoder decoder([&](SseEvent &&e) { out.append(std::move(e)); });
        QVERIFY(decoder.feed("data: a\n\n"));
        // The bytes 0xff and 0xfe cannot occur anywhere in UTF-8, so no later input could complete
        // them.
        QVERIFY(!decoder.feed("data: \xff\xfe\n\n"));
        QVERIFY(decoder.failed());
        // Failure is final: well-formed input is refused too, and only the event delivered before
        // it remains.
        QVERIFY(!decoder.feed("data: c\n\n"));
        QCOMPARE(out.size(), 1);
    }

    // An event that never ends may hold only so much: past the limit the
    // decoder fails (the connection ends) instead of keeping it all, whether
    // the text is one unfinished line or many data lines.
    void endlessEventFails_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<int>("chunk");
        QTest::newRow("one line, large chunks") << true << 1024 * 1024;
        QTest::newRow("one line, small chunks") << true << 4096;
        QTest::newRow("data lines") << false << 1024 * 1024;
    }
    void endlessEventFails()
    {
        QFETCH(bool, oneLine);
        QFETCH(int, chunk);
        QList<SseEvent> out;
        SseStreamDecoder decoder([&](SseEvent &&e) { out.append(std::move(e)); });
        QVERIFY(decoder.feed("data: first\n\n"));
        QByteArray piece(chunk, 'a');
        // The prefix takes six bytes and the newline one, so the piece is still exactly chunk
        // bytes long. Without an empty line the data lines pile up in a single event.
        if (!oneLine)
            piece = "data: " + piece.left(chunk - 7) + "\n";
        qint64 fed = 0;
        bool accepted = true;
        // The bound ends the loop at about twice the limit, so a decoder that never refuses fails
        // the test instead of hanging it.
        while (accepted && fed <= 2 * SseLineParser::maxPendingChars) {
            accepted = decoder.feed(piece);
            fed += piece.size();
        }
        QVERIFY(!accepted);
        QVERIFY(decoder.failed());
        QVERIFY(decoder.tooLong());
        // The refused piece is counted in fed, so the refusal must come no later than the piece
        // that crosses the limit. The input is ASCII, which makes bytes and characters equal here.
        QVERIFY(fed <= SseLineParser::maxPendingChars + piece.size());
        // The empty line would normally close the pending event; after the failure neither that
        // event nor the next may come out.
        QVERIFY(!decoder.feed("\n\ndata: after\n\n"));
        QCOMPARE(out, QList<SseEvent>{ev("message", "first")});
    }

    // Just under the limit an event still goes through.
    void largeEventUnderTheLimitIsDelivered()
    {
        QList<SseEvent> out;
        SseLineParser parser([&](SseEvent &&e) { out.append(std::move(e)); });
        // The 64 characters of room cover the six of "data: " and the two closing newlines,
        // leaving 56 to spare.
        const QString data(SseLineParser::maxPendingChars - 64, u'x');
        parser.feed(u"data: ");
        for (qsizetype at = 0; at < data.size(); at += 65536)
            parser.feed(QStringView(data).mid(at, 65536));
        parser.feed(u"\n\n");
        QVERIFY(!parser.overflowed());
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.at(0).data.size(), data.size());
    }
};

QTEST_GUILESS_MAIN(TestSseParser)
#include "tst_sse_parser.moc"
