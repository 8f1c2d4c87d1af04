#pragma once

#include "api/auth_api.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

namespace bm {

struct AuthResponse;

// What the sign-in, registration and password-reset screens share: the
// account endpoints, the loading flag that ignores a second tap while a
// request runs, the user's page background and navigation.
class AuthFormState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The page background as an absolute address; empty for none.
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY backgroundUrlChanged)

public:
    // Where the account endpoints come from: the container's shared
    // `authApiProvider`, or an endpoint object of the screen's own.
    enum class Endpoints { Shared, Own };

    explicit AuthFormState(Endpoints endpoints, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString backgroundUrl() const;

    // Back to the page below (the sign-in page), or to "/login" when
    // there is none.
    Q_INVOKABLE void goBack();

    // Makes `auth` the session and tells the push service (not waited for).
    static QCoro::Task<void> acceptSignedIn(AuthResponse auth);
    static void go(const QString &location);
    static void push(const QString &location);

Q_SIGNALS:
    void loadingChanged();
    void backgroundUrlChanged();

protected:
    void setLoading(bool loading);
    static void alert(const QString &title, const QString &message);

    // Held by each request too, so that it outlives a screen closed while
    // the request runs.
    std::shared_ptr<AuthApi> m_api;

private:
    bool m_loading = false;
};

} // namespace bm
