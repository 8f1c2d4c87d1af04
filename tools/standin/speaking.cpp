// The speaking role-play (POST /ai/speaking): the AI opens the scene when
// the message is empty, then answers each line with a reply, its
// translation, a correction ("无" when the line needs none) and a suggested
// next line. A session id belongs to the account that first used it.

#include "router.h"

#include <QJsonObject>

#include <iterator>

namespace bm::standin {

namespace {

// One scripted scene: the lines for the opening turn and those for the later turns, with their
// Chinese translations. The texts are UTF-16 literals and become QStrings when a request is
// answered.
struct Scene {
    const char16_t *marker; // a word of the scenario's description
    const char16_t *opening;
    const char16_t *openingCn;
    const char16_t *reply;
    const char16_t *replyCn;
    const char16_t *followup;
};

// The order matters, because sceneFor() takes the first entry that fits. An entry with an empty
// marker fits whatever the scenario says, so entries placed after it would not be reached.
const Scene kScenes[] = {
    {u"咖啡", u"Hi there! Welcome to Corner Cafe. What can I get for you today?",
     u"你好！欢迎光临街角咖啡。今天想点些什么？",
     u"Sure! Would you like it hot or iced? Our cheesecake goes well with it.",
     u"好的！要热的还是冰的？我们的芝士蛋糕和它很配。", u"Iced, please. How much is the cheesecake?"},
    {u"问路", u"Hello! You look a little lost. Can I help you?", u"你好！你看起来有点迷路，需要帮忙吗？",
     u"Go straight for two blocks and turn left. The subway station is next to the bank.",
     u"直走两个路口然后左转，地铁站就在银行旁边。", u"Is it far from here?"},
    {u"校园", u"Hey! I'm Alex, the new exchange student. How is your week going?",
     u"嘿！我是新来的交换生 Alex，你这周过得怎么样？",
     u"That sounds fun! I'm thinking about joining the photography club.", u"听起来很有趣！我在考虑加入摄影社。",
     u"Do you want to join the club with me?"},
    {u"服装", u"Good afternoon! Are you looking for anything special today?", u"下午好！今天想找点什么？",
     u"No problem. Do you have the receipt? We can change it for another size.",
     u"没问题。你有小票吗？我们可以给你换一个尺码。", u"Yes, here is my receipt."},
    {u"面试", u"Good morning, please have a seat. Could you introduce yourself?",
     u"早上好，请坐。可以介绍一下你自己吗？", u"Thank you. What would you say is your greatest strength?",
     u"谢谢。你认为自己最大的优点是什么？", u"My greatest strength is that I learn quickly."},
    {u"", u"Hi! Nice to meet you. I'm Emma. What's your name?", u"你好！很高兴认识你，我是 Emma。你叫什么名字？",
     u"Nice to meet you too! What do you study at university?", u"我也很高兴认识你！你在大学学什么专业？",
     u"I study computer science. What about you?"},
};

// Looks for a marker word inside the scenario text. A description that holds two markers gets the
// scene listed first.
const Scene &sceneFor(const QString &scenario)
{
    for (const Scene &s : kScenes) {
        const QString marker = QString::fromUtf16(s.marker);
        if (marker.isEmpty() || scenario.contains(marker))
            return s;
    }
    // Without a fitting marker the last entry serves as the fallback, so the table must not be
    // empty.
    return kScenes[std::size(kScenes) - 1];
}

// A line that starts with a capital letter and ends with punctuation needs
// no correction.
QString correctionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty())
        return QStringLiteral("无");
    const bool capital = t.at(0).isUpper();
    const QChar last = t.at(t.size() - 1);
    const bool ended = last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!');
    if (capital && ended)
        return QStringLiteral("无");
    QString better = t;
    better[0] = better.at(0).toUpper();
    if (!ended)
        better += QLatin1Char('.');
    return QStringLiteral("句首大写、句末加标点：") + better;
}

// Answers from the script without keeping the conversation: the scene is chosen anew from the
// scenario of each request, and the line the learner wrote affects nothing but the correction.
Reply speaking(Call &call)
{
    const QJsonObject body = call.body();
    // toString() gives an empty string for a missing key or another kind of value, so the check
    // below catches these cases too.
    const QString sessionId = body.value(QStringLiteral("sessionId")).toString();
    const QString scenario = body.value(QStringLiteral("scenario")).toString();
    const QJsonValue message = body.value(QStringLiteral("message"));
    // The message is tested by kind and not for emptiness, because an empty string is the request
    // to open the scene. This refusal travels with HTTP 200 and code 400, whereas a body that is
    // no JSON object gets HTTP 400 from body().
    if (sessionId.isEmpty() || scenario.isEmpty() || !message.isString())
        return Reply::refuse(400, QStringLiteral("sessionId、scenario 和 message 都要有"));
    const qint64 me = call.me().id;
    const auto owner = call.store.speakingSessions.constFind(sessionId);
    if (owner != call.store.speakingSessions.constEnd() && *owner != me)
        return Reply::refuse(403, QStringLiteral("这个会话不属于你"));
    // Comes after both checks, so a refused call does not claim the session. For the owner it
    // writes the same value again. The insert may rehash the table, so the iterator above must not
    // be used from here on.
    call.store.speakingSessions.insert(sessionId, me);

    const Scene &scene = sceneFor(scenario);
    const QString line = message.toString();
    // A message of blanks alone also opens the scene.
    if (line.trimmed().isEmpty()) {
        return Reply::ok(QJsonObject{{QStringLiteral("reply"), QString::fromUtf16(scene.opening)},
                                     {QStringLiteral("translation"), QString::fromUtf16(scene.openingCn)},
                                     {QStringLiteral("correction"), QStringLiteral("无")},
                                     {QStringLiteral("followup"), QString()}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("reply"), QString::fromUtf16(scene.reply)},
                                 {QStringLiteral("translation"), QString::fromUtf16(scene.replyCn)},
                                 {QStringLiteral("correction"), correctionOf(line)},
                                 {QStringLiteral("followup"), QString::fromUtf16(scene.followup)}});
}

void setup(Router &router)
{
    // SignedIn makes dispatch() set the account before the handler runs; speaking() relies on that
    // when it calls me().
    router.add("POST", QStringLiteral("/ai/speaking"), Access::SignedIn, speaking);
}

const Area area("speaking", setup);

} // namespace

} // namespace bm::standin
