#pragma once

#include "screens/auth/auth_form_state.h"

#include <QVariantList>
#include <QVariantMap>

namespace bm {

// The sign-in screen's rules: when the button can be pressed, the
// administrator hint, the request with its 680-ms minimum before "/home",
// and the failure alerts. Also the formulas of its entrance and background,
// which the QML screen binds to.
class LoginScreenState : public bm::AuthFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY fieldsChanged)
    Q_PROPERTY(bool adminHint READ adminHint NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    // The platform asks for animations to be left out: the form stands in
    // place at once and the loading dots stand still.
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    // The loading dots move (loading and motion allowed).
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinningChanged)
    Q_PROPERTY(double stillSpin READ stillSpin CONSTANT)
    // Height of the on-screen keyboard over the window, 0 when closed.
    Q_PROPERTY(double keyboardHeight READ keyboardHeight NOTIFY keyboardHeightChanged)

public:
    static constexpr const char *kAdminPhone = "15926374859";
    // The loading capsule shows at least this long after the tap.
    static constexpr qint64 kMinimumLoadingMs = 680;
    // Where the still loading dots stand when motion is reduced.
    static constexpr double kStillSpin = 0.5;

    explicit LoginScreenState(QObject *parent = nullptr);

    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    // Both fields hold text as typed (blanks count).
    bool canSubmit() const { return !m_phone.isEmpty() && !m_password.isEmpty(); }
    bool adminHint() const { return m_phone.trimmed() == QLatin1String(kAdminPhone); }
    bool passwordHidden() const { return m_passwordHidden; }
    bool reducedMotion() const { return m_reducedMotion; }
    void setReducedMotion(bool reduced);
    bool spinning() const { return loading() && !m_reducedMotion; }
    double stillSpin() const { return kStillSpin; }
    double keyboardHeight() const;

    Q_INVOKABLE void togglePasswordHidden();
    // A tap on the button or the password field's submit key.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void openRegister() { push(QStringLiteral("/register")); }
    Q_INVOKABLE void openPasswordReset() { push(QStringLiteral("/password-reset")); }

    // The sign-in itself; does nothing while loading or when it cannot be
    // submitted.
    QCoro::Task<void> login();

    // Entrance at t (0..1 of 1500 ms): the title's opacity, the panel's
    // downward offset, and one form row's progress (0 hidden, 1 in place).
    Q_INVOKABLE double titleOpacity(double t) const;
    Q_INVOKABLE double panelOffset(double t, double availableHeight) const;
    Q_INVOKABLE double rowProgress(double t, int index) const;
    // The panel's top edge; it stays put while an on-screen keyboard
    // shortens the page.
    Q_INVOKABLE double panelTop(double availableHeight, double keyboardHeight) const;
    // Opacity of loading dot `index` (0 or 1) at spin value t.
    Q_INVOKABLE double dotOpacity(double t, int index) const;
    // The three background blobs for a window of this size: {x, y, size,
    // color} each.
    Q_INVOKABLE QVariantList blobs(double width, double height) const;

Q_SIGNALS:
    void fieldsChanged();
    void passwordHiddenChanged();
    void reducedMotionChanged();
    void spinningChanged();
    void keyboardHeightChanged();
    // The page gives up keyboard focus (the request starts).
    void focusReleased();

private:
    void setLoadingAndSpin(bool loading);

    QString m_phone;
    QString m_password;
    bool m_passwordHidden = true;
    bool m_reducedMotion = false;
};

} // namespace bm
