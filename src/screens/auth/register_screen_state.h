#pragma once

#include "screens/auth/auth_form_state.h"

#include <QPointer>

namespace bm {

class Timer;

// The registration screen's rules: the code request with its 60-second
// countdown, the password confirmation, the request (nickname none when
// empty) and the failure alerts.
class RegisterScreenState : public bm::AuthFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString codeButtonText READ codeButtonText NOTIFY countdownChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY countdownChanged)

public:
    static constexpr int kCountdownSeconds = 60;

    explicit RegisterScreenState(QObject *parent = nullptr);

    QString phone() const { return m_phone; }
    void setPhone(const QString &text) { setField(m_phone, text); }
    QString password() const { return m_password; }
    void setPassword(const QString &text) { setField(m_password, text); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text) { setField(m_confirmation, text); }
    QString code() const { return m_code; }
    void setCode(const QString &text) { setField(m_code, text); }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString &text) { setField(m_nickname, text); }
    bool passwordHidden() const { return m_passwordHidden; }
    int countdown() const { return m_countdown; }
    // "获取验证码", or "59s 后重发" while the countdown runs.
    QString codeButtonText() const;
    bool codeButtonEnabled() const { return m_countdown == 0; }

    // Exactly 11 ASCII digits.
    static bool isPhoneNumber(const QString &trimmed);

    Q_INVOKABLE void togglePasswordHidden();
    Q_INVOKABLE void requestCode();
    Q_INVOKABLE void submit();

    // The code button: checks the phone, asks for a code and starts the
    // countdown. Does nothing while the countdown runs.
    QCoro::Task<void> sendCode();
    // The register button; does nothing while loading.
    QCoro::Task<void> registerAccount();

Q_SIGNALS:
    void fieldsChanged();
    void passwordHiddenChanged();
    void countdownChanged();

private:
    void setField(QString &field, const QString &text);
    void startCountdown();
    void tick();

    QString m_phone;
    QString m_password;
    QString m_confirmation;
    QString m_code;
    QString m_nickname;
    bool m_passwordHidden = true;
    int m_countdown = 0;
    QPointer<Timer> m_countdownTimer;
};

} // namespace bm
