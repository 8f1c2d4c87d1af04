#pragma once

#include "screens/auth/auth_form_state.h"

namespace bm {

// The password-reset screen's rules: the three validators (run on submit
// only), the 72-character limit of the new password, the request and its
// outcome.
class PasswordResetScreenState : public bm::AuthFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordsHidden READ passwordsHidden NOTIFY passwordsHiddenChanged)
    // The validators' messages, empty while a field passes.
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
    // The code field takes the keyboard focus (opened without a code).
    Q_PROPERTY(bool focusCodeField READ focusCodeField NOTIFY fieldsChanged)
    Q_PROPERTY(int maxPasswordLength READ maxPasswordLength CONSTANT)

public:
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxPasswordLength = 72;

    explicit PasswordResetScreenState(QObject *parent = nullptr);

    // The screen opens with the reset code from the address (may be empty).
    Q_INVOKABLE void open(const QString &resetCode);

    QString code() const { return m_code; }
    void setCode(const QString &text);
    QString newPassword() const { return m_newPassword; }
    // Keeps at most 72 characters.
    void setNewPassword(const QString &text);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text);
    bool passwordsHidden() const { return m_passwordsHidden; }
    QString codeError() const { return m_codeError; }
    QString newPasswordError() const { return m_newPasswordError; }
    QString confirmationError() const { return m_confirmationError; }
    bool focusCodeField() const { return m_focusCodeField; }
    int maxPasswordLength() const { return kMaxPasswordLength; }

    Q_INVOKABLE void togglePasswordsHidden();
    Q_INVOKABLE void submit();
    // The bar's back arrow: replaces the location with "/login".
    Q_INVOKABLE void backToLogin() { go(QStringLiteral("/login")); }

    // Runs the validators; true when all pass.
    bool validate();
    QCoro::Task<void> resetPassword();

Q_SIGNALS:
    void fieldsChanged();
    void passwordsHiddenChanged();
    void errorsChanged();

private:
    QString m_code;
    QString m_newPassword;
    QString m_confirmation;
    bool m_passwordsHidden = true;
    bool m_focusCodeField = true;
    QString m_codeError;
    QString m_newPasswordError;
    QString m_confirmationError;
};

} // namespace bm
