#pragma once

#include <QObject>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include "services/route_table.h"
#include "utils/variant_waiter.h"

#include <QHash>

class QQmlEngine;
class QJSEngine;

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace bm {

// One page of the navigation stack.
struct RouteEntry {
    quint64 id = 0;
    QString location; // as navigated to, query included
    QString pattern;  // matched route pattern, empty on a routing error
    bool shell = false;
    bool pushed = false; // put on top by push()
    QString error;       // routing error description, empty when matched
    RouteState state;
    RoutePage page;

    // The description QML uses to show the page.
    QVariantMap toVariant() const;
};

// Owns navigation over the route table (services/route_table.h): the
// sign-in redirect and the navigation stack with go / push / pop. QML shows what the stack holds and
// never decides where to go.
class AppRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)

public:
    // Whether a session is stored; may throw, which counts as signed out.
    using SessionCheck = std::function<bool()>;

    explicit AppRouter(SessionCheck signedIn, QObject *parent = nullptr);
    ~AppRouter() override;

    // A push waiting for its page to leave the stack.
    using PopWaiter = VariantWaiter;

    // The process-wide router (created by the boot).
    static AppRouter *instance();
    static void setInstance(AppRouter *router);
    // QML reaches the process-wide router as the singleton `AppRouter`.
    static AppRouter *create(QQmlEngine *, QJSEngine *);

    // "/home" unless BM_START holds a path beginning with "/".
    static QString initialLocation();
    static const QList<RouteDef> &routes();

    // Resolves a location (without redirect) into an entry.
    static RouteEntry resolve(const QString &location, const QVariant &extra = {});
    // The redirect target for a location, or empty for none.
    QString redirectFor(const QString &location) const;

    // Replaces the whole stack with `location`.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    // Puts `location` on top; completes with the result given to pop() (or
    // an invalid value when the page goes some other way).
    QCoro::Task<QVariant> push(QString location, QVariant extra = {});
    Q_INVOKABLE void pushPage(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE bool pop(const QVariant &result = {});
    // The missing-payload page's way back: pop, or "/courses" when it can't.
    Q_INVOKABLE void popOrGo(const QString &fallback);

    QString location() const;
    QVariantList pages() const;
    bool canPop() const { return m_stack.size() > 1; }
    const QList<RouteEntry> &stack() const { return m_stack; }

    // The usage path of the current stack: the pattern of the top page,
    // "/unknown" for a routing error, none for an empty stack.
    std::optional<QString> usagePath() const;
    static std::optional<QString> usagePath(const QList<RouteEntry> &stack);

    // Path parameter parsing: strict takes only a decimal integer, lenient
    // gives 0 for anything else.
    static std::optional<qint64> parseStrictId(const QString &text);
    static qint64 parseLenientId(const QString &text);

Q_SIGNALS:
    // The stack changed (go, push, pop): route reporting listens here.
    void changed();
    // A page left the stack; `result` is what pop() was given.
    void entryFinished(quint64 id, const QVariant &result);

private:
    RouteEntry makeEntry(const QString &location, const QVariant &extra, bool pushed);
    void finishEntry(quint64 id, const QVariant &result);

    SessionCheck m_signedIn;
    QList<RouteEntry> m_stack;
    quint64 m_nextId = 1;
    QHash<quint64, std::shared_ptr<PopWaiter>> m_waiters;
};

} // namespace bm
