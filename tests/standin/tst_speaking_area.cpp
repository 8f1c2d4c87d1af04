// The stand-in's speaking role-play: an opening line for an empty message,
// replies with translation, correction ("无" for a clean line) and
// follow-up per scene, and a session id that only its first account may use.

#include "api/ai_api.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QJsonObject>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Sends single lines to the speaking call for one café scene and checks the fields of the JSON
// that comes back. A helper waits for each answer and turns one without data into an empty object,
// so a missing answer shows up as missing fields. The first test keeps one session id through an
// opening and two replies; the second lets two accounts use the same id.
const QString kCoffee = QStringLiteral("在咖啡店点单：买一杯咖啡和一块蛋糕，可能会问价格和推荐");

QJsonObject say(const QString &line, const QString &scenario, const QString &session)
{
    const ApiResponse<QJsonObject> answer = bm::test::waitFor(AIApi().speaking(line, scenario, session));
    return answer.data.value_or(QJsonObject{});
}

} // namespace

class TestSpeakingArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingAndReplies()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QJsonObject opening = say(QString(), kCoffee, QStringLiteral("speaking-coffee-CET4-1a2b3c4d"));
        QVERIFY(opening.value("reply").toString().contains(QStringLiteral("Cafe")));
        QVERIFY(!opening.value("translation").toString().isEmpty());

        const QJsonObject clean = say(QStringLiteral("Hi, I would like a latte, please."), kCoffee,
                                      QStringLiteral("speaking-coffee-CET4-1a2b3c4d"));
        QCOMPARE(clean.value("correction").toString(), QStringLiteral("无"));
        QVERIFY(!clean.value("followup").toString().isEmpty());

        // Lacks the capital and the full stop that the line before had, so the correction must
        // hold the mended sentence instead of "无".
        const QJsonObject sloppy =
            say(QStringLiteral("how much is it"), kCoffee, QStringLiteral("speaking-coffee-CET4-1a2b3c4d"));
        QVERIFY(sloppy.value("correction").toString().contains(QStringLiteral("How much is it.")));
    }

    void aSessionBelongsToItsFirstAccount()
    {
        StandInEnv env;
        bm::test::signInStudent();
        say(QString(), kCoffee, QStringLiteral("speaking-coffee-BASIC-0000aaaa"));
        bm::test::signInAdmin();
        // Stays false when the call is answered and also when it fails with another code, so only
        // a 403 refusal passes.
        bool refused = false;
        try {
            bm::test::waitFor(
                AIApi().speaking(QStringLiteral("Hello."), kCoffee, QStringLiteral("speaking-coffee-BASIC-0000aaaa")));
        } catch (const ApiError &e) {
            refused = e.isRefused() && e.code() == 403;
        }
        QVERIFY(refused);
        // The same administrator gets an answer under a new id, which shows that the refusal hung
        // on the session and not on the account.
        QVERIFY(!say(QString(), kCoffee, QStringLiteral("speaking-coffee-BASIC-0000bbbb")).isEmpty());
    }
};

QTEST_MAIN(TestSpeakingArea)
#include "tst_speaking_area.moc"
