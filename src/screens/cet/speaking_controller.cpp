/*
 * Runs a spoken-practice chat in which the user picks a scenario and then trades lines with an AI
 * service. Entering a scenario fixes the session id and sends an empty line, which fetches the
 * opening reply; later lines take the same path through one coroutine. That coroutine appends the
 * user's line, waits for the answer and appends either the reply or a failure line. The sending
 * flag lets one request run at a time, and the message list feeds both the chat and the decision
 * to show starter lines.
 */
#include "screens/cet/speaking_controller.h"

#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "utils/value_watch.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

namespace bm {

namespace {

QString textOf(const QJsonObject &data, const char *key)
{
    const QJsonValue v = data.value(QString::fromLatin1(key));
    if (v.isString())
        return v.toString();
    // A number is accepted as text, so 7.0 becomes "7". A missing key, null, array or object ends
    // as an empty string.
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

const QList<SpeakingScenario> &SpeakingScenario::all()
{
    // Built once, on the first call. The order matters, because a scenario is chosen and
    // remembered by its index in this list.
    static const QList<SpeakingScenario> list = {
        {QStringLiteral("intro"),
         QStringLiteral("自我介绍"),
         QStringLiteral("👋"),
         QStringLiteral("初次见面：和一位新同学互相认识、做自我介绍（姓名/专业/爱好）"),
         {QStringLiteral("Hi, I am Zhou Ping. Nice to meet you."), QStringLiteral("My hobby is playing basketball."),
          QStringLiteral("What do you like to do?")}},
        {QStringLiteral("coffee"),
         QStringLiteral("咖啡店点单"),
         QStringLiteral("☕"),
         QStringLiteral("在咖啡店点单：买一杯咖啡和一块蛋糕，可能会问价格和推荐"),
         {QStringLiteral("Hi, I would like a latte, please."), QStringLiteral("What do you recommend?"),
          QStringLiteral("How much is it?")}},
        {QStringLiteral("directions"),
         QStringLiteral("问路"),
         QStringLiteral("🗺\uFE0F"),
         QStringLiteral("在国外街头问路：向一位路人询问去地铁站怎么走"),
         {QStringLiteral("Excuse me, how can I get to the subway station?"), QStringLiteral("Is it far from here?"),
          QStringLiteral("Thank you so much!")}},
        {QStringLiteral("campus"),
         QStringLiteral("校园生活"),
         QStringLiteral("🎓"),
         QStringLiteral("和外国同学聊天：聊课程、社团和周末安排"),
         {QStringLiteral("How are your classes this term?"), QStringLiteral("Do you want to join our club?"),
          QStringLiteral("What are you doing this weekend?")}},
        {QStringLiteral("shopping"),
         QStringLiteral("购物退换"),
         QStringLiteral("🛍\uFE0F"),
         QStringLiteral("在服装店：买一件外套，然后想退换一件尺码不合身的"),
         {QStringLiteral("I want to return this jacket."), QStringLiteral("It does not fit me well."),
          QStringLiteral("Can I change it for a smaller one?")}},
        {QStringLiteral("interview"),
         QStringLiteral("求职面试"),
         QStringLiteral("💼"),
         QStringLiteral("一次简单的英语求职面试：自我介绍、优缺点、为什么想加入"),
         {QStringLiteral("Thank you for having me today."), QStringLiteral("My strength is hard-working."),
          QStringLiteral("Why do you like our company?")}},
    };
    return list;
}

SpeakingController::SpeakingController(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &SpeakingController::changed, &SpeakingController::starters,
                    &SpeakingController::startersChanged);
}

SpeakingController::~SpeakingController() = default;

void SpeakingController::setLevel(const QString &level)
{
    if (level == m_level)
        return;
    // The level enters the session id when a scenario is entered, so a later change leaves the
    // running session's id as it was.
    m_level = level;
    Q_EMIT changed();
}

QVariantList SpeakingController::scenarios() const
{
    QVariantList out;
    for (const SpeakingScenario &s : SpeakingScenario::all())
        out << QVariant::fromValue(s);
    return out;
}

QString SpeakingController::title() const
{
    return chosen() ? SpeakingScenario::all().at(m_scenario).title : QStringLiteral("AI 口语练习");
}

QVariantList SpeakingController::messageList() const
{
    QVariantList out;
    for (const SpeakingEntry &e : m_messages)
        out << QVariant::fromValue(e);
    return out;
}

QStringList SpeakingController::starters() const
{
    return chosen() ? SpeakingScenario::all().at(m_scenario).starters : QStringList();
}

bool SpeakingController::showStarters() const
{
    if (!chosen())
        return false;
    // The assistant's opening line does not count; the starters go away with the first line from
    // the user.
    for (const SpeakingEntry &e : m_messages) {
        if (e.isUser())
            return false;
    }
    return true;
}

void SpeakingController::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    Q_EMIT inputChanged();
}

void SpeakingController::enterScenario(int index)
{
    // A second tap on a scenario card is ignored once one is chosen, so a running chat keeps its
    // session id.
    if (chosen() || index < 0 || index >= SpeakingScenario::all().size())
        return;
    Haptics::instance().mediumImpact();
    m_scenario = index;
    // Eight random hex digits set apart two visits to the same scenario at the same level.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    m_sessionId = QStringLiteral("speaking-") + SpeakingScenario::all().at(index).key + QLatin1Char('-') + m_level
        + QLatin1Char('-') + uuid;
    Q_EMIT changed();
    // The scenario and session id must be set by now: runSend gives up when nothing is chosen and
    // passes both on with the request.
    send(QString());
}

void SpeakingController::send(const QString &line)
{
    runSend(line);
}

// `line` is taken by value because the coroutine outlives the call; a reference to submitInput's
// local string would dangle after the first wait.
QCoro::Task<void> SpeakingController::runSend(QString line)
{
    // A line that arrives while another is on its way is dropped, not queued.
    if (m_sending || !chosen())
        co_return;
    auto alive = guard(this);
    m_sending = true;
    // The empty opening line goes to the service but leaves no user entry in the chat.
    if (!line.isEmpty())
        m_messages.append(SpeakingEntry{QStringLiteral("user"), line, {}, {}, {}, {}});
    Q_EMIT changed();
    Q_EMIT scrollToBottomRequested();

    std::optional<QJsonObject> data;
    try {
        auto request = m_aiApi.speaking(line, SpeakingScenario::all().at(m_scenario).description, m_sessionId);
        const ApiResponse<QJsonObject> answer = co_await request;
        data = answer.data;
    } catch (...) {
        data.reset(); // refused, no answer, or not an envelope
    }
    // The controller may be destroyed during the wait, so no member is touched before this test.
    if (!alive)
        co_return;
    // Cleared before `changed` is emitted, so listeners see the new entry and the idle state
    // together.
    m_sending = false;
    SpeakingEntry entry;
    entry.role = QStringLiteral("assistant");
    if (data) {
        entry.reply = textOf(*data, "reply");
        entry.translation = textOf(*data, "translation");
        entry.correction = textOf(*data, "correction");
        entry.followup = textOf(*data, "followup");
    } else {
        // A failure becomes an entry in the chat, and the user can send again straight away.
        entry.text = kFailureLine;
    }
    m_messages.append(entry);
    Q_EMIT changed();
    Q_EMIT scrollToBottomRequested();
}

void SpeakingController::submitInput()
{
    const QString line = m_input.trimmed();
    // The sending test is repeated here because the input is cleared next: without it, text typed
    // during a request would be wiped and then dropped by runSend.
    if (line.isEmpty() || m_sending)
        return;
    setInput(QString());
    send(line);
}

void SpeakingController::back()
{
    if (AppRouter *router = AppRouter::instance(); router && router->canPop())
        router->pop();
}

} // namespace bm

#include "moc_speaking_controller.cpp"
