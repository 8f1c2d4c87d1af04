// The baseline: a bare Qt Quick window with one line of text, built like
// the app. Prints "first page drawn: bare" once its first frame is on screen.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Window
        Window {
            width: 1440
            height: 900
            visible: true
            title: "bare"
            Text { anchors.centerIn: parent; text: "登录"; font.pixelSize: 24 }
        }
    )");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            static bool once = false;
            if (!once) {
                once = true;
                std::fprintf(stderr, "first page drawn: bare\n");
                std::fflush(stderr);
            }
        },
        Qt::QueuedConnection);
    return QGuiApplication::exec();
}
