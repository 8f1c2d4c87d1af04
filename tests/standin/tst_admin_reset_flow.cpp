// The administrator's dashboard against the stand-in: the reset flow
// driven through its five object names gives a one-time code that
// "/password-reset" accepts once; the student's "/admin" shows the refusal
// page and sends nothing, and the stand-in refuses the student's
// "/admin/users" with 403.

#include "api/admin_api.h"
#include "api/auth_api.h"
#include "api/transfer_count.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "standin_env.h"
#include "support/quick_items.h"
#include "support/refusal.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Hosts the real dashboard screen in a window, with its own router and QML engine. The router and
// the engine are declared before root and so outlive it. A session has to be stored before this is
// built, because the screen starts working as soon as it is created.
struct Dashboard {
    AppRouter router{[] { return true; }};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QStringList warnings;

    Dashboard()
    {
        // The providers, the router instance and the route are in place before create(), which
        // already evaluates the screen's bindings.
        ProviderContainer::create();
        AppRouter::setInstance(&router);
        router.go(QStringLiteral("/admin"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is loaded, so that warnings raised during creation are
        // collected too.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1200, 900);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nItem { AdminDashboardScreen { anchors.fill: parent } }\n",
                          QUrl());
        root.reset(component.create());
        // If the QML fails to load, create() returns null and the cast gives null; the window then
        // stays empty and the test fails at its first lookup.
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(1200, 900));
        }
        window.show();
        window.requestActivate();
    }
    // The screen goes first, while the engine, window and router still exist. processEvents() does
    // not reliably deliver deferred deletions, so they are sent explicitly. The router instance is
    // unset last, as items being torn down may still ask for it.
    ~Dashboard()
    {
        root.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppRouter::setInstance(nullptr);
    }
    // Finds hidden items as well, such as the fields of a dialog that has not opened yet; shown()
    // finds only visible ones.
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name); }
    QQuickItem *shown(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
};

} // namespace

class TestAdminResetFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resetThroughTheDashboard()
    {
        StandInEnv env;
        signInAdmin();
        Dashboard d;
        QVERIFY(QTest::qWaitForWindowExposed(&d.window));
        QVERIFY(QTest::qWaitForWindowActive(&d.window));
        QVERIFY(clickItem(d.window, d.shown(QStringLiteral("adminTab1"))));
        QTRY_VERIFY(d.shown(QStringLiteral("userCard2")));
        // Changing tabs slides the pages. A click aimed at a card that is still moving could miss
        // it, so the test waits until the view rests.
        QTRY_VERIFY(!d.item(QStringLiteral("adminPages"))
                         ->property("contentItem")
                         .value<QQuickItem *>()
                         ->property("moving")
                         .toBool());
        // The demo student's card.
        QQuickItem *card = nullptr;
        // The order of the cards is not assumed: up to twenty names are tried, absent or hidden
        // ones are skipped, and the nickname decides.
        for (int i = 0; i < 20 && !card; ++i) {
            QQuickItem *c = d.shown(QStringLiteral("userCard%1").arg(i));
            if (c
                && findItem(c, QStringLiteral("userNickname"))->property("text").toString() == QStringLiteral("林知夏"))
                card = c;
        }
        QVERIFY(card);
        // Read from the card itself, so the final password check concerns the very account whose
        // button was clicked.
        const QString phone = findItem(card, QStringLiteral("userPhone"))->property("text").toString();
        QVERIFY(clickItem(d.window, findItem(card, QStringLiteral("reset-password-button"))));
        QQuickItem *password = d.item(QStringLiteral("admin-password-field"));
        // Key events go to the window and from there to the item with focus, so typing before the
        // field has focus would lose characters.
        QTRY_VERIFY(password && password->hasActiveFocus());
        for (const QChar c : QString(QString::fromLatin1(standin::demo::kAdminPassword)))
            QTest::keyClick(&d.window, c.toLatin1());
        QQuickItem *reason = d.item(QStringLiteral("reset-reason-field"));
        QCOMPARE(reason->property("text").toString(), QStringLiteral("用户申请找回账号"));
        QVERIFY(clickItem(d.window, d.item(QStringLiteral("create-reset-code-button"))));
        // The code dialog's items join the window only when it opens.
        QQuickItem *code = nullptr;
        // The lookup sits inside the condition, so it is repeated on each try until the item
        // exists, is visible and has its text.
        QTRY_VERIFY((code = d.item(QStringLiteral("one-time-reset-code"))) && code->isVisible()
                    && !code->property("text").toString().isEmpty());
        const QString resetCode = code->property("text").toString();
        QVERIFY(clickItem(d.window, d.item(QStringLiteral("savedResetCodeButton"))));
        QTRY_VERIFY(!code->isVisible());

        // waitFor() raises on a refusal, so this line also checks that the code is accepted. The
        // next line reuses it with another password of valid length and expects a refusal.
        bm::test::waitFor(AuthApi().resetPassword(resetCode, QStringLiteral("fresh-pass-9")));
        QVERIFY(refusalOf(AuthApi().resetPassword(resetCode, QStringLiteral("fresh-pass-0"))));
        QVERIFY(env.store().checkPassword(*env.store().accountByPhone(phone), QStringLiteral("fresh-pass-9")));
        // Requests the dashboard still has open are left to finish, so the warnings are read after
        // their answers have arrived.
        QTRY_COMPARE(transfersInFlight(), 0);
        QVERIFY2(d.warnings.isEmpty(), qPrintable(d.warnings.join('\n')));
    }

    void studentIsRefused()
    {
        StandInEnv env;
        signInStudent();
        // Counted after the sign-in, whose own requests would otherwise look like traffic from the
        // dashboard.
        const int before = env.service.server().requests().size();
        {
            // The inner block destroys the dashboard before the requests are counted again, so
            // anything sent while it closes would show as well.
            Dashboard d;
            QVERIFY(QTest::qWaitForWindowExposed(&d.window));
            QTRY_VERIFY(d.shown(QStringLiteral("refusalPage")));
            QVERIFY(!d.shown(QStringLiteral("dashboard")));
            QCoreApplication::processEvents();
            QCOMPARE(transfersInFlight(), 0);
            QVERIFY2(d.warnings.isEmpty(), qPrintable(d.warnings.join('\n')));
        }
        QCOMPARE(env.service.server().requests().size(), before);
        try {
            // The page above sent nothing, so the service's own refusal is tested separately by
            // calling the API directly.
            bm::test::waitFor(AdminApi().getUsers());
            QFAIL("the stand-in answered the student");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 403);
        }
    }
};

// A Quick window needs a GUI application, which QTEST_GUILESS_MAIN does not create.
QTEST_MAIN(TestAdminResetFlow)
#include "tst_admin_reset_flow.moc"
