// brenmoor-standin: a local stand-in for the back-end service (see
// standin.h). Prints "LISTENING 127.0.0.1:<port>" as its first line on
// stdout once it accepts connections, then serves until it is stopped.

#include "standin.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brenmoor-standin"));

    QString error;
    const std::optional<bm::standin::Options> options = bm::standin::parseOptions(app.arguments(), &error);
    if (!options) {
        const bool help =
            app.arguments().contains(QStringLiteral("--help")) || app.arguments().contains(QStringLiteral("-h"));
        QTextStream(help ? stdout : stderr) << error << Qt::endl;
        return help ? 0 : 2;
    }
    bm::standin::StandIn standIn(*options);
    if (!standIn.listen()) {
        QTextStream(stderr) << "brenmoor-standin: cannot listen on 127.0.0.1:" << options->port << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "LISTENING 127.0.0.1:" << standIn.port() << Qt::endl;
    return app.exec();
}
