#include "main.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace bm {

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BM_APP_VERSION));
}

bool appMain(QQmlApplicationEngine &engine, const QStringList &arguments)
{
    Q_UNUSED(arguments)
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brenmoor/Main.qml")));
    return !engine.rootObjects().isEmpty();
}

} // namespace bm
