/*
 * Collects a reset code and a new password typed twice, checks them and sends them to the server.
 * open() fills in the code first; submit() then starts resetPassword(), which goes no further
 * unless validate() passes. Success shows a toast and moves to the login page, while failure shows
 * an alert and leaves the form for another try.
 */
#include "screens/auth/password_reset_screen_state.h"

#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

namespace bm {

PasswordResetScreenState::PasswordResetScreenState(QObject *parent)
    : AuthFormState(Endpoints::Own, parent)
{
}

void PasswordResetScreenState::open(const QString &resetCode)
{
    m_code = resetCode;
    m_focusCodeField = resetCode.isEmpty();
    // fieldsChanged() also notifies focusCodeField, so it is sent even when the code is the same
    // as before.
    Q_EMIT fieldsChanged();
}

void PasswordResetScreenState::setCode(const QString &text)
{
    if (m_code == text)
        return;
    m_code = text;
    Q_EMIT fieldsChanged();
}

void PasswordResetScreenState::setNewPassword(const QString &text)
{
    // left() counts UTF-16 units, so a character outside the basic plane uses two of the 72.
    const QString limited = text.left(kMaxPasswordLength);
    if (m_newPassword == limited) {
        // With 72 characters stored, typing a 73rd leaves the stored value equal to limited;
        // without this signal the field would go on showing 73.
        if (limited != text)
            Q_EMIT fieldsChanged(); // the field drops what it refused
        return;
    }
    m_newPassword = limited;
    Q_EMIT fieldsChanged();
}

void PasswordResetScreenState::setConfirmation(const QString &text)
{
    if (m_confirmation == text)
        return;
    m_confirmation = text;
    Q_EMIT fieldsChanged();
}

void PasswordResetScreenState::togglePasswordsHidden()
{
    m_passwordsHidden = !m_passwordsHidden;
    Q_EMIT passwordsHiddenChanged();
}

void PasswordResetScreenState::submit()
{
    resetPassword();
}

bool PasswordResetScreenState::validate()
{
    // The three checks run without stopping at the first failure, so the form can show several
    // messages at once.
    m_codeError = m_code.trimmed().isEmpty() ? QStringLiteral("请输入重置码") : QString();
    m_newPasswordError = m_newPassword.size() < kMinPasswordLength ? QStringLiteral("新密码至少需要8位") : QString();
    m_confirmationError = m_confirmation != m_newPassword ? QStringLiteral("两次输入的密码不一致") : QString();
    Q_EMIT errorsChanged();
    return m_codeError.isEmpty() && m_newPasswordError.isEmpty() && m_confirmationError.isEmpty();
}

QCoro::Task<void> PasswordResetScreenState::resetPassword()
{
    // validate() comes first, so the messages are refreshed even while a request is running.
    if (!validate() || loading())
        co_return;
    setLoading(true);

    auto alive = guard(this);
    std::optional<QString> failure;
    try {
        const std::shared_ptr<AuthApi> api = m_api;
        auto call = api->resetPassword(m_code.trimmed(), m_newPassword);
        co_await std::move(call);
        if (!alive)
            co_return;
        IOSToast::show(this, QStringLiteral("密码已重置，请使用新密码登录"));
        go(QStringLiteral("/login"));
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("重置失败，请稍后重试"));
    } catch (...) {
        failure = QStringLiteral("重置失败，请稍后重试");
    }
    if (!alive)
        co_return;
    // failure stays unset on success, which then skips the alert but still lowers loading.
    if (failure)
        alert(QStringLiteral("重置失败"), *failure);
    setLoading(false);
}

} // namespace bm

#include "moc_password_reset_screen_state.cpp"
