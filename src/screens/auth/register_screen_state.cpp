/*
 * Drives account registration: it sends an SMS code to the phone, holds back a resend with a
 * countdown, and submits the form. The text setters share setField(). requestCode() and submit()
 * start coroutines that run independently, with loading raised for the registration alone. A
 * successful send starts the timer, whose ticks lower m_countdown until the code button is enabled
 * again.
 */
#include "screens/auth/register_screen_state.h"

#include "models/auth_response.h"
#include "platform/haptics.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"

namespace bm {

RegisterScreenState::RegisterScreenState(QObject *parent)
    : AuthFormState(Endpoints::Shared, parent)
{
}

void RegisterScreenState::setField(QString &field, const QString &text)
{
    // An unchanged text sends no signal, so a field that writes its own value back does not set
    // off another round of updates.
    if (field == text)
        return;
    field = text;
    Q_EMIT fieldsChanged();
}

QString RegisterScreenState::codeButtonText() const
{
    return m_countdown > 0 ? QString::number(m_countdown) + QStringLiteral("s 后重发") : QStringLiteral("获取验证码");
}

bool RegisterScreenState::isPhoneNumber(const QString &trimmed)
{
    if (trimmed.size() != 11)
        return false;
    // The range test accepts ASCII digits only; QChar::isDigit() would also let through full-width
    // and other Unicode digits.
    return std::all_of(trimmed.cbegin(), trimmed.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void RegisterScreenState::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged();
}

void RegisterScreenState::requestCode()
{
    sendCode();
}

void RegisterScreenState::submit()
{
    registerAccount();
}

QCoro::Task<void> RegisterScreenState::sendCode()
{
    if (m_countdown > 0)
        co_return;
    const QString phone = m_phone.trimmed();
    if (!isPhoneNumber(phone)) {
        alert(QStringLiteral("提示"), QStringLiteral("请输入正确的 11 位手机号"));
        co_return;
    }
    auto alive = guard(this);
    try {
        const std::shared_ptr<AuthApi> api = m_api;
        auto call = api->sendSmsCode(phone);
        co_await std::move(call);
        // The page may have closed while the request was pending; the alert and the timer both
        // need this object.
        if (!alive)
            co_return;
        alert(QStringLiteral("提示"), QStringLiteral("验证码已发送到您的手机"));
        startCountdown();
    } catch (const std::exception &e) {
        if (alive)
            alert(QStringLiteral("发送失败"), AuthApi::sendCodeFailureText(e));
    }
}

void RegisterScreenState::startCountdown()
{
    // The timer is created on the first successful send and reused later, so tick() is connected
    // once and m_countdown drops by one per timeout.
    if (!m_countdownTimer) {
        m_countdownTimer = Clock::instance().createTimer(this);
        connect(m_countdownTimer, &Timer::timeout, this, &RegisterScreenState::tick);
    }
    m_countdown = kCountdownSeconds;
    m_countdownTimer->start(1000);
    Q_EMIT countdownChanged();
}

void RegisterScreenState::tick()
{
    if (m_countdown > 0) {
        --m_countdown;
        Q_EMIT countdownChanged();
    }
    // The tick that takes 1 to 0 announces the change and then stops the timer, so a full run
    // takes 60 ticks.
    if (m_countdown <= 0)
        m_countdownTimer->stop();
}

QCoro::Task<void> RegisterScreenState::registerAccount()
{
    if (loading())
        co_return;
    // A mismatch returns before loading is raised, so there is nothing to undo.
    if (m_password != m_confirmation) {
        alert(QStringLiteral("提示"), QStringLiteral("两次密码输入不一致"));
        co_return;
    }
    setLoading(true);
    Haptics::instance().selectionClick();

    auto alive = guard(this);
    std::optional<QString> failure;
    try {
        const std::shared_ptr<AuthApi> api = m_api;
        auto call = api->register_(m_phone, m_password, m_code,
                                   m_nickname.isEmpty() ? std::nullopt : std::optional<QString>(m_nickname));
        const ApiResponse<AuthResponse> response = co_await std::move(call);
        if (response.data) {
            // The session is stored before alive is tested, so a registration that succeeded
            // counts even if the page has closed; only the navigation is skipped.
            auto accepting = acceptSignedIn(*response.data);
            co_await std::move(accepting);
            if (alive)
                go(QStringLiteral("/home"));
        } else {
            failure = response.message;
        }
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("注册失败，请稍后重试"));
    } catch (...) {
        failure = QStringLiteral("注册失败，请稍后重试");
    }
    if (!alive)
        co_return;
    // failure holds a text on the two unsuccessful paths, a thrown error and an answer without
    // data; after a success it is unset.
    if (failure)
        alert(QStringLiteral("注册失败"), *failure);
    setLoading(false);
}

} // namespace bm

#include "moc_register_screen_state.cpp"
