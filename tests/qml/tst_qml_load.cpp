// Loads every component of the QML module offscreen, in light and in dark,
// and fails on any QML warning: a broken binding, a missing property, a bad
// import. New components are picked up from the module's resources.

#include "app/theme.h"
#include "widgets/ios_helpers.h"
#include "widgets/platform_web_view.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>

namespace {

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

// Components that need required properties get them here; the object
// returned lives as long as the component.
using Harness = std::function<QVariantMap(QObject *owner)>;

const QHash<QString, Harness> &harnesses()
{
    static const QHash<QString, Harness> map{
        {QStringLiteral("IOSAlertView.qml"),
         [](QObject *owner) {
             return QVariantMap{{QStringLiteral("request"),
                                 QVariant::fromValue(new bm::DialogRequest(bm::DialogRequest::Confirm, owner))}};
         }},
        {QStringLiteral("PlatformWebView.qml"),
         [](QObject *owner) {
             // Never initialised: no engine starts in this test.
             return QVariantMap{{QStringLiteral("controller"),
                                 QVariant::fromValue(new bm::PlatformWebViewController(owner))}};
         }},
        {QStringLiteral("IOSActionSheetView.qml"),
         [](QObject *owner) {
             return QVariantMap{{QStringLiteral("request"),
                                 QVariant::fromValue(new bm::DialogRequest(bm::DialogRequest::ActionSheet, owner))}};
         }},
    };
    return map;
}

} // namespace

class QmlLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { g_previous = qInstallMessageHandler(collectWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();
};

void QmlLoadTest::loadsWithoutWarnings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dark");
    QStringList files;
    QDirIterator it(QStringLiteral(":/Brenmoor"), {QStringLiteral("*.qml")}, QDir::Files);
    while (it.hasNext())
        files.append(it.next().section(QLatin1Char('/'), -1));
    files.sort();
    QVERIFY(files.size() > 10);
    for (const QString &file : std::as_const(files)) {
        QTest::addRow("%s light", qPrintable(file)) << file << false;
        QTest::addRow("%s dark", qPrintable(file)) << file << true;
    }
}

void QmlLoadTest::loadsWithoutWarnings()
{
    QFETCH(QString, file);
    QFETCH(bool, dark);
    bm::Theme::instance()->setDark(dark);
    g_warnings.clear();
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(800, 600);
        QObject owner;

        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/") + file));
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
        const QVariantMap initial = harnesses().contains(file) ? harnesses().value(file)(&owner) : QVariantMap();
        QObject *object = component.beginCreate(engine.rootContext());
        QVERIFY2(object, qPrintable(component.errorString()));
        component.setInitialProperties(object, initial);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(window.contentItem());
        component.completeCreate();
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));

        // Render a frame so that painting and late bindings run too.
        window.show();
        if (auto *ownWindow = qobject_cast<QQuickWindow *>(object))
            (void)ownWindow->grabWindow();
        (void)window.grabWindow();
        QCoreApplication::processEvents();
        delete object;
    }
    bm::Theme::instance()->setDark(false);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(QmlLoadTest)
#include "tst_qml_load.moc"
