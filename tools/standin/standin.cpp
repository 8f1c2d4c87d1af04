/*
 * Turns the command line into Options and runs the service they describe. The StandIn constructor
 * fills the store, lets the areas register their routes and then connects the server's callbacks;
 * listen() opens the port as a separate step. A request that reaches the server's fallback goes to
 * answer(), which tries the streaming routes first and otherwise sends the Reply from
 * Router::dispatch, at once or after a delay. The voice socket has a path of its own and is
 * offered to VoiceLine.
 */
#include "standin.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace bm::standin {

std::optional<Options> parseOptions(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local stand-in for the Brenmoor back-end service."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0: any free port, printed on the first line)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    // The command line counts in seconds and Options in milliseconds, hence the division here and
    // the multiplication after parsing.
    const QCommandLineOption tokenTtl(QStringLiteral("token-ttl"),
                                      QStringLiteral("Lifetime of access tokens in seconds (0: expired at once)."),
                                      QStringLiteral("seconds"), QString::number(Store::kDefaultAccessTtlMs / 1000));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    const QCommandLineOption offerUpdate(QStringLiteral("offer-update"),
                                         QStringLiteral("Make the update check offer a newer build."));
    const QCommandLineOption orderPaidAfter(
        QStringLiteral("order-paid-after"), QStringLiteral("Seconds after which a credit order turns paid."),
        QStringLiteral("seconds"), QString::number(Store::kDefaultOrderPaidAfterMs / 1000));
    const QCommandLineOption noUpstream(
        QStringLiteral("no-upstream"),
        QStringLiteral("No upstream model service: the model catalogue is empty and credit orders stay unpaid."));
    parser.addOptions({port, tokenTtl, quiet, offerUpdate, orderPaidAfter, noUpstream});
    parser.addHelpOption();
    // parse() reports a problem and returns, where process() would end the program itself; the
    // caller decides what to do with the text.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help takes the same way out as an error: the text lands in error and no Options are
    // returned. It is checked before the values, so "--help --port x" still shows the help.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    Options options;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    // The range is checked before the cast, because 65536 would wrap to 0 in a quint16 and mean
    // "any free port". A negative number already fails toUInt().
    if (!ok || portValue > 65535) {
        *error = QStringLiteral("--port takes a number from 0 to 65535");
        return std::nullopt;
    }
    options.port = quint16(portValue);
    const qint64 seconds = parser.value(tokenTtl).toLongLong(&ok);
    // The limit is 30 days, 30 * 24 * 3600 = 2592000 seconds. Zero is allowed and gives tokens
    // that are expired from the start.
    if (!ok || seconds < 0 || seconds > 30LL * 24 * 3600) {
        *error = QStringLiteral("--token-ttl takes a number of seconds from 0 to 2592000");
        return std::nullopt;
    }
    options.accessTtlMs = seconds * 1000;
    options.logRequests = !parser.isSet(quiet);
    options.offerUpdate = parser.isSet(offerUpdate);
    const qint64 paidAfter = parser.value(orderPaidAfter).toLongLong(&ok);
    // At most one day, 24 * 3600 = 86400 seconds.
    if (!ok || paidAfter < 0 || paidAfter > 24 * 3600) {
        *error = QStringLiteral("--order-paid-after takes a number of seconds from 0 to 86400");
        return std::nullopt;
    }
    options.orderPaidAfterMs = paidAfter * 1000;
    options.noUpstream = parser.isSet(noUpstream);
    return options;
}

StandIn::StandIn(const Options &options)
    : m_options(options)
    , m_store(options.accessTtlMs)
{
    // The settings below are assigned after the seeding, so the values from the options are the
    // ones that stay.
    m_store.seedDemo();
    m_store.offerUpdate = options.offerUpdate;
    m_store.orderPaidAfterMs = options.orderPaidAfterMs;
    m_store.noUpstream = options.noUpstream;
    Area::setupAll(m_router);
    // The callbacks hold this, so the StandIn must stay where it is and live as long as its server
    // can call them.
    m_server.setFallback([this](const test::FakeRequest &request, test::FakeResponder responder) {
        answer(request, std::move(responder));
    });
    m_voice = std::make_unique<VoiceLine>(m_store);
    m_server.onUpgrade(QStringLiteral("/api/ws/voice"), [this](test::FakeUpgrade &upgrade) {
        m_voice->offer(upgrade);
        // A refused call is answered (and logged) as a plain request.
        if (upgrade.taken() && m_options.logRequests)
            QTextStream(stderr) << upgrade.request().method << ' ' << upgrade.request().path << "?token=***  voice"
                                << Qt::endl;
    });
    if (!m_options.recordRequests) {
        // A long-running service keeps no history of requests (bodies hold
        // passwords and tokens).
        QObject::connect(&m_server, &test::FakeServer::requestReceived, &m_server,
                         [this] { m_server.clearRequests(); });
    }
}

bool StandIn::listen()
{
    return m_server.listen(m_options.port);
}

void StandIn::answer(const test::FakeRequest &request, test::FakeResponder responder)
{
    // The responder is passed as a copy, since it is still needed below when no streaming route
    // matches.
    if (m_router.dispatchStream(request, m_store, responder)) {
        if (m_options.logRequests) {
            // A stream carries its token in the query: it is never printed.
            const bool hasToken = request.query.hasQueryItem(QStringLiteral("token"));
            QTextStream(stderr) << request.method << ' ' << request.path << (hasToken ? "?token=***" : "") << "  stream"
                                << Qt::endl;
        }
        return;
    }
    const Reply reply = m_router.dispatch(request, m_store);
    // Holds its own copy of the reply, because a delayed answer is sent after this method has
    // returned.
    const auto send = [reply](test::FakeResponder &r) {
        if (reply.rawBody)
            r.send(reply.status, *reply.rawBody, reply.contentType, reply.headers);
        else
            r.sendEnvelope(reply.data, reply.code, reply.message, reply.status);
    };
    // The server is the timer's context object, so a pending answer is dropped when the server
    // goes away. The lambda is mutable because send takes the responder by non-const reference.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, &m_server, [send, responder]() mutable { send(responder); });
    else
        send(responder);
    // Written right away, so a delayed answer is logged before it is sent.
    if (m_options.logRequests) {
        // The path only: queries and bodies may hold phone numbers,
        // passwords and tokens.
        QTextStream(stderr) << request.method << ' ' << request.path << "  HTTP " << reply.status << "  code "
                            << reply.code << Qt::endl;
    }
}

} // namespace bm::standin
