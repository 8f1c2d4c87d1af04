#pragma once

#include "router.h"
#include "store.h"
#include "support/fake_server.h"
#include "voice.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace bm::standin {

struct Options {
    quint16 port = 0; // 0: any free port
    qint64 accessTtlMs = Store::kDefaultAccessTtlMs;
    bool logRequests = true;                                   // one line per request on stderr
    bool recordRequests = false;                               // keep the requests for tests (FakeServer::requests)
    bool offerUpdate = false;                                  // the update check offers a newer build
    qint64 orderPaidAfterMs = Store::kDefaultOrderPaidAfterMs; // a credit order turns paid
    bool noUpstream = false;                                   // no model catalogue; credit orders stay unpaid
};

// Reads the command line (arguments after the program name included);
// none with `error` set when it is not usable.
std::optional<Options> parseOptions(const QStringList &arguments, QString *error);

// The stand-in service: the demo data set behind every registered area, on
// 127.0.0.1, under "/api" (the usage sync at "/api/usage/segments" on the
// same port, as is the voice socket "/api/ws/voice").
class StandIn
{
public:
    explicit StandIn(const Options &options = {});

    bool listen();
    quint16 port() const { return m_server.port(); }
    QString apiBase() const { return m_server.url(QStringLiteral("/api")); }
    QString usageBase() const { return m_server.baseUrl(); }

    Store &store() { return m_store; }
    test::FakeServer &server() { return m_server; }

private:
    void answer(const test::FakeRequest &request, test::FakeResponder responder);

    Options m_options;
    Store m_store;
    Router m_router;
    test::FakeServer m_server;
    std::unique_ptr<VoiceLine> m_voice; // ends before the server
};

} // namespace bm::standin
