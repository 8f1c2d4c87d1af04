// Loads every component of the QML module offscreen, in light and in dark,
// and fails on any QML warning: a broken binding, a missing property, a bad
// import. New components are picked up from the module's resources.

#include "design/theme.h"
#include "screens/statistics/statistics_screen_state.h"
#include "support/qml_warnings.h"
#include "widgets/ios_helpers.h"
#include "widgets/platform_web_view.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Components that need required properties get them here; the object
// returned lives as long as the component.
using Harness = std::function<QVariantMap(QObject *owner)>;

QVariantMap statisticsPage(QObject *owner)
{
    return QVariantMap{{QStringLiteral("stats"), QVariant::fromValue(new bm::StatisticsScreenState(owner))}};
}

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
        // The statistics tabs draw their screen's state.
        {QStringLiteral("StatisticsOverviewPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsTrendPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsDistributionPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsTimelinePage.qml"), statisticsPage},
    };
    return map;
}

} // namespace

class QmlLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_warnings = std::make_unique<bm::test::QmlWarnings>(); }
    void cleanupTestCase() { m_warnings.reset(); }
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();

private:
    std::unique_ptr<bm::test::QmlWarnings> m_warnings;
};

void QmlLoadTest::loadsWithoutWarnings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dark");
    QStringList files;
    // Files in subfolders are the qualified types (reached through a
    // directory import); they are loaded by their path under the module.
    const QString prefix = QStringLiteral(":/Brenmoor/");
    QDirIterator it(QStringLiteral(":/Brenmoor"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(prefix.size()));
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
    m_warnings->clear();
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
    QVERIFY2(m_warnings->messages().isEmpty(), qPrintable(m_warnings->joined()));
}

QTEST_MAIN(QmlLoadTest)
#include "tst_qml_load.moc"
