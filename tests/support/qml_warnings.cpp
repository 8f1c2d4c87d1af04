/*
 * Records messages in file-wide variables, because a Qt message handler is a plain function with
 * no object to hold them. Only one instance may live at a time: a second would save collect as the
 * previous handler, and collect would then call itself.
 */
#include "qml_warnings.h"

namespace bm::test {

namespace {
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

QmlWarnings::QmlWarnings()
{
    g_messages.clear();
    g_previous = qInstallMessageHandler(collect);
}

QmlWarnings::~QmlWarnings()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

const QStringList &QmlWarnings::messages() const
{
    return g_messages;
}

void QmlWarnings::clear()
{
    g_messages.clear();
}

QString QmlWarnings::joined() const
{
    return g_messages.join(QLatin1Char('\n'));
}

} // namespace bm::test
