#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// The profile page ("/profile"): back, the editor, and signing out. It
// fetches the user's profile when it opens and when the app comes back to
// the front; then the statistics and the summary are fetched again too, so
// counts changed elsewhere show.
class ProfileScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ProfileScreenState(QObject *parent = nullptr);

    // Pops, or goes home when nothing is below.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void edit();
    // Asks first; on "确定" the session is cleared and the sign-in page shown.
    Q_INVOKABLE void logout();

    QCoro::Task<void> runLogout();

private:
    void refreshOnOpen();
    void refreshOnResume();
};

} // namespace bm
