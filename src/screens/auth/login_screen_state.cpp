/*
 * Keeps what the user typed on the sign-in page, runs the sign-in request and computes the page's
 * entrance and background geometry. The setters announce a real change through fieldsChanged(),
 * which also drives canSubmit and adminHint. submit() starts login(), a coroutine that raises
 * loading, awaits the API and then either stores the session and navigates or shows an alert.
 * spinning depends on both loading and reduced motion, so a change of either has to announce it.
 * The geometry methods depend on nothing but their arguments.
 */
#include "screens/auth/login_screen_state.h"

#include "design/motion.h"
#include "models/auth_response.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/breathing.h"

#include <QColor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

namespace {

// Progress of t within [begin, end], 0 before and 1 after.
double interval(double t, double begin, double end)
{
    // begin and end must differ, or this divides by zero. rowProgress() keeps at least 0.32
    // between them.
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

// ax and ay place a blob along the free space of the window: -1 touches the left or top edge, 0 is
// centred, 1 touches the right or bottom edge, and values beyond that stick out.
struct Blob {
    double ax;
    double ay;
    QRgb color;
};

constexpr Blob kBlobs[] = {
    {-0.72, -0.86, 0xFFF4A49E},
    {0.85, -0.52, 0xFFF7D6A0},
    {0.05, 1.05, 0xFFB7C8F0},
};

} // namespace

LoginScreenState::LoginScreenState(QObject *parent)
    : AuthFormState(Endpoints::Shared, parent)
    , m_reducedMotion(MotionSettings::animationsDisabled())
{
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        // keyboardHeight() depends on both the rectangle and the visibility, so both signals lead
        // to the one notification.
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &LoginScreenState::keyboardHeightChanged);
        connect(input, &QInputMethod::visibleChanged, this, &LoginScreenState::keyboardHeightChanged);
    }
}

double LoginScreenState::keyboardHeight() const
{
    const QInputMethod *input = QGuiApplication::inputMethod();
    return input && input->isVisible() ? input->keyboardRectangle().height() : 0.0;
}

void LoginScreenState::setPhone(const QString &phone)
{
    if (m_phone == phone)
        return;
    m_phone = phone;
    Q_EMIT fieldsChanged();
}

void LoginScreenState::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT fieldsChanged();
}

void LoginScreenState::setReducedMotion(bool reduced)
{
    if (m_reducedMotion == reduced)
        return;
    m_reducedMotion = reduced;
    Q_EMIT reducedMotionChanged();
    Q_EMIT spinningChanged();
}

void LoginScreenState::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged();
}

void LoginScreenState::setLoadingAndSpin(bool loading)
{
    setLoading(loading);
    // spinning reads loading(), so it changes here as well and needs its own signal.
    Q_EMIT spinningChanged();
}

void LoginScreenState::submit()
{
    // The task is dropped on purpose: a QCoro task starts running at once and goes on without its
    // handle.
    login();
}

QCoro::Task<void> LoginScreenState::login()
{
    if (loading() || !canSubmit())
        co_return;
    Q_EMIT focusReleased();
    setLoadingAndSpin(true);
    const qint64 startedMs = Clock::instance().monotonicMs();
    Haptics::instance().selectionClick();

    // The page can be destroyed during any co_await below, so alive is tested before members are
    // touched again.
    auto alive = guard(this);
    QString failure;
    try {
        // The local shared_ptr keeps the API object alive for the whole request, even if this
        // state goes away while it is pending.
        const std::shared_ptr<AuthApi> api = m_api;
        auto call = api->login(m_phone, m_password);
        const ApiResponse<AuthResponse> response = co_await std::move(call);
        if (response.data) {
            // The session is kept even when the screen was closed meanwhile.
            auto accepting = acceptSignedIn(*response.data);
            co_await std::move(accepting);
            if (!alive)
                co_return;
            const qint64 elapsed = Clock::instance().monotonicMs() - startedMs;
            // elapsed covers the request and the storing of the session. If both took 200 ms the
            // pause is 480 ms; after 900 ms there is none.
            if (elapsed < kMinimumLoadingMs) {
                auto pause = Clock::instance().sleep(kMinimumLoadingMs - elapsed);
                co_await std::move(pause);
                if (!alive)
                    co_return;
            }
            // Loading stays on until the page is replaced. The start
            // location ("/home" unless the run names another) follows.
            go(AppRouter::initialLocation());
            co_return;
        }
        failure = response.message;
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("登录失败，请稍后重试"));
    } catch (...) {
        failure = QStringLiteral("登录失败，请稍后重试");
    }
    if (!alive)
        co_return;
    alert(QStringLiteral("登录失败"), failure);
    setLoadingAndSpin(false);
}

double LoginScreenState::titleOpacity(double t) const
{
    return curves::easeOutCubic.transform(interval(t, 0.0, 0.4));
}

double LoginScreenState::panelOffset(double t, double availableHeight) const
{
    const double v = curves::easeInOutCubic.transform(interval(t, 0.1, 0.78));
    // At v = 0 the panel sits 78% of the height lower, at v = 1 it is in place.
    return (1 - v) * 0.78 * availableHeight;
}

double LoginScreenState::rowProgress(double t, int index) const
{
    // Rows start 0.055 apart: row 0 runs from 0.46 to 0.78 and row 4 from 0.68 to 1.0. Later rows
    // share row 4's window, so they still finish at t = 1.
    const double begin = std::clamp(0.46 + 0.055 * index, 0.0, 0.68);
    const double end = std::clamp(begin + 0.32, 0.0, 1.0);
    return curves::easeOutCubic.transform(interval(t, begin, end));
}

double LoginScreenState::panelTop(double availableHeight, double keyboardHeight) const
{
    // Adding the keyboard back restores the full height: 800 + 0 and 500 + 300 both give 204.
    return 0.255 * (availableHeight + keyboardHeight);
}

double LoginScreenState::dotOpacity(double t, int index) const
{
    // The result swings between 0.3 and 1, and dot 1 is half a turn behind dot 0. At kStillSpin
    // (0.5) both sines are zero, so both dots rest at 0.65.
    return 0.3 + 0.7 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * (t + 0.5 * index)));
}

QVariantList LoginScreenState::blobs(double width, double height) const
{
    const double size = std::clamp(0.72 * std::min(width, height), 260.0, 420.0);
    QVariantList out;
    for (const Blob &b : kBlobs) {
        // For a 400 x 800 window size is 288, so the first blob lands at x = 56 * 0.28 = 15.68 and
        // y = 256 * 0.14 = 35.84.
        out.append(QVariantMap{{QStringLiteral("x"), (width - size) / 2 * (1 + b.ax)},
                               {QStringLiteral("y"), (height - size) / 2 * (1 + b.ay)},
                               {QStringLiteral("size"), size},
                               {QStringLiteral("color"), QColor::fromRgba(b.color)}});
    }
    return out;
}

} // namespace bm

#include "moc_login_screen_state.cpp"
