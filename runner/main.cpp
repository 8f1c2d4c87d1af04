#include "main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    bm::setApplicationIdentity();
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    QQmlApplicationEngine engine;
    if (!bm::appMain(engine, arguments))
        return 1;
    return QGuiApplication::exec();
}
