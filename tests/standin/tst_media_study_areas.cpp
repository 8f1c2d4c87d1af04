// The stand-in's media and study areas as the cards and the word audio read
// them: speech with its sample rate, a slide deck, a chat image, an exam's
// grading and a review start; the day's study summary; and the update offer
// that --offer-update turns on.

#include "api/agent_api.h"
#include "models/agent_card_records.h"
#include "platform/audio_backend.h"
#include "services/version_check_service.h"
#include "services/word_audio_service.h"
#include "standin_env.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
using bm::test::waitFor;

// Each slot builds its own StandInEnv, and those that need an account sign in after it. Locals are
// destroyed in reverse order, so whatever is declared after the environment goes away while it
// still exists.
class TestMediaStudyAreas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void speechIsPcmWithItsRate()
    {
        StandInEnv env;
        bm::test::signInStudent();
        // The speech is fetched as raw bytes instead of a JSON answer, so the sample rate can only
        // travel in a response header.
        const RawResponse answer = bm::test::waitFor(ApiClient::shared().fetchBytes(
            "GET", QStringLiteral("/ai/speech"), Query().add(QStringLiteral("text"), QStringLiteral("hello"))));
        QCOMPARE(answer.header("x-audio-sample-rate"), QByteArray("16000"));
        // The length follows the text: 1600 samples of 2 bytes per letter, so the five letters of
        // "hello" give 16000 bytes. At 16000 samples a second that is half a second of sound.
        QCOMPARE(answer.body.size(), 5 * 1600 * 2);
        // The player's own header parser must read the same rate, as a number, from the reply's
        // headers.
        QCOMPARE(WordAudioService::sampleRateOf(answer.headers), std::optional<int>(16000));
    }

    void wordAudioPlaysTheStandInsSpeech()
    {
        bm::test::FakeClock clock;
        StandInEnv env;
        bm::test::signInStudent();
        FakeAudioBackend audio;
        // The backend is a global pointer to an object on this test's stack, so it is set back to
        // null at the end, before that object is destroyed.
        AudioBackend::setInstance(&audio);
        // The audio service is one shared instance; it is reset before use so that the stream
        // count below starts from this test alone.
        WordAudioService::instance().resetForTests();
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("hi")));
        QCOMPARE(audio.streams.size(), 1);
        QCOMPARE(audio.streams.first().sampleRate, 16000);
        // "hi" has two letters: 2 * 1600 * 2 = 6400 bytes, so the whole speech reached the single
        // stream and nothing was cut off or written twice.
        QCOMPARE(audio.streams.first().written.size(), 2 * 1600 * 2);
        // The service is reset while the fake backend is still installed, and only then is the
        // backend taken away.
        WordAudioService::instance().resetForTests();
        AudioBackend::setInstance(nullptr);
    }

    void deckAndImage()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi api;
        const QByteArray deck = bm::test::waitFor(api.downloadPpt(5));
        // A PowerPoint deck is a ZIP archive, and ZIP files begin with "PK". Only this signature
        // is checked, not the slides.
        QVERIFY(deck.startsWith("PK"));
        const QByteArray image =
            bm::test::waitFor(api.fetchAgentImageBytes(QStringLiteral("/uploads/agent-images/a.png")));
        // The PNG signature starts with byte 0x89. The escape ends there because P is not a hex
        // digit.
        QVERIFY(image.startsWith("\x89PNG"));
    }

    void examIsGraded()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi api;
        auto answer = bm::test::waitFor(api.submitExam(31, QJsonArray{0, 1}));
        QVERIFY(answer.data);
        // One right answer of two gives 50 points. The text is built from the parsed grading, so
        // this covers the client's reading of the answer as well.
        QCOMPARE(ExamGrading::fromJson(*answer.data).toastText(), QStringLiteral("判分完成：50 分，对 1/2"));
    }

    // A review runs in the session like a reply: its lead-in and an exam card
    // arrive as a new assistant message; an unknown session is refused.
    void reviewRunsInTheSession()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi api;
        const auto sessions = bm::test::waitFor(api.sessions(false));
        QVERIFY(sessions.data && !sessions.data->isEmpty());
        const qint64 id = sessions.data->first().id.value_or(0);
        // The message count before the review is the baseline: exactly one message more is
        // expected afterwards.
        const auto before = bm::test::waitFor(api.messages(id));
        QVERIFY(before.data);
        auto review = bm::test::waitFor(api.startReview(id));
        QVERIFY(review.data);
        // The start call answers with a run id, while the message itself may arrive later; hence
        // the polling below.
        QVERIFY(review.data->value(QStringLiteral("runId")).toInteger() > 0);
        // The lambda is called anew on every try and reads the messages again each time. Its size
        // check comes before last(), which must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto now = bm::test::waitFor(api.messages(id));
                if (!now.data || now.data->size() != before.data->size() + 1)
                    return false;
                const ChatMessage &last = now.data->last();
                return last.content.startsWith(QStringLiteral("开始复盘")) && last.card
                    && last.card->value(QStringLiteral("type")).toString() == u"study_exam";
            }(),
            10000);
        QVERIFY_THROWS_EXCEPTION(ApiError, bm::test::waitFor(api.startReview(987654)));
    }

    // Grading marks the exam's card in the session: the reload that follows
    // (and any later one) shows the score and each question's result.
    void examCardIsMarkedGraded()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi api;
        const auto sessions = bm::test::waitFor(api.sessions(false));
        QVERIFY(sessions.data && !sessions.data->isEmpty());
        const qint64 id = sessions.data->first().id.value_or(0);
        QVERIFY(bm::test::waitFor(api.startReview(id)).data);
        std::optional<QJsonObject> card;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto now = bm::test::waitFor(api.messages(id));
                // The card is copied out only when the newest message carries an exam; until then
                // the optional stays empty and the polling goes on.
                if (now.data && !now.data->isEmpty() && now.data->last().card
                    && now.data->last().card->value(QStringLiteral("type")).toString() == u"study_exam")
                    card = now.data->last().card;
                return card.has_value();
            }(),
            10000);
        // An ungraded card has no status text. A missing key reads as an empty string too, so both
        // forms pass.
        QVERIFY(card->value(QStringLiteral("status")).toString().isEmpty());
        const qint64 examId = card->value(QStringLiteral("examId")).toInteger();
        QVERIFY(examId > 0);
        // The exam id comes from the card, which ties this grading to the session's message.
        // Choice 0 is right for the first question and choice 2 is wrong for the second: 1 of 2,
        // 50 points.
        auto graded = bm::test::waitFor(api.submitExam(examId, QJsonArray{0, 2}));
        QVERIFY(graded.data);
        QCOMPARE(ExamGrading::fromJson(*graded.data).toastText(), QStringLiteral("判分完成：50 分，对 1/2"));

        const auto reloaded = bm::test::waitFor(api.messages(id));
        QVERIFY(reloaded.data && reloaded.data->last().card);
        const QJsonObject after = *reloaded.data->last().card;
        QCOMPARE(after.value(QStringLiteral("examId")).toInteger(), examId);
        QCOMPARE(after.value(QStringLiteral("status")).toString(), QStringLiteral("graded"));
        QCOMPARE(after.value(QStringLiteral("score")).toInt(), 50);
        QCOMPARE(after.value(QStringLiteral("correct")).toInt(), 1);
        QCOMPARE(after.value(QStringLiteral("total")).toInt(), 2);
        const QJsonArray results = after.value(QStringLiteral("results")).toArray();
        QCOMPARE(results.size(), 2);
        // The second result keeps what was chosen (2) beside the right answer (0), and a wrong
        // answer must come with an explanation.
        QCOMPARE(results.at(1).toObject().value(QStringLiteral("choice")).toInt(), 2);
        QCOMPARE(results.at(1).toObject().value(QStringLiteral("answer")).toInt(), 0);
        QVERIFY(!results.at(1).toObject().value(QStringLiteral("correct")).toBool());
        QVERIFY(!results.at(1).toObject().value(QStringLiteral("why")).toString().isEmpty());
        // The client's reading of it: the graded title.
        QCOMPARE(AgentCard::fromJson(after).title, QStringLiteral("得分 50 · 对 1/2"));
        QVERIFY(AgentCard::fromJson(after).graded);

        // A second grading of the same card does not change it.
        auto again = bm::test::waitFor(api.submitExam(examId, QJsonArray{0, 0}));
        QVERIFY(again.data);
        // The second submission, 0 and 0, would be fully right: 2 of 2. Getting 50 points and 1/2
        // again shows that the first result was kept.
        QCOMPARE(ExamGrading::fromJson(*again.data).toastText(), QStringLiteral("判分完成：50 分，对 1/2"));
    }

    void studyTodayCountsDueReviews()
    {
        StandInEnv env;
        bm::test::signInStudent();
        AgentApi api;
        auto answer = bm::test::waitFor(api.studyToday());
        QVERIFY(answer.data);
        // Nothing in this test creates a review, so the 3 comes from the demo account; changing
        // its due reviews means changing this number.
        QCOMPARE(answer.data->value(QStringLiteral("dueCount")).toInt(), 3);
    }

    void updateOfferedOnlyWhenAsked()
    {
        QString error;
        // The first entry stands for the program's name, as in argv, so options start at the
        // second. The result is tested before -> because parsing can yield nothing.
        const auto plain = bm::standin::parseOptions({QStringLiteral("brenmoor-standin")}, &error);
        QVERIFY(plain && !plain->offerUpdate);
        const auto offering =
            bm::standin::parseOptions({QStringLiteral("brenmoor-standin"), QStringLiteral("--offer-update")}, &error);
        QVERIFY(offering && offering->offerUpdate);

        StandInEnv env;
        const VersionCheckResult none = bm::test::waitFor(VersionCheckService::instance()->checkForUpdate());
        QVERIFY(!none.hasUpdate);
        // The flag is switched in the store of the running service and the next check must see it,
        // so the offer is decided per request and not fixed at start. No sign-in is made for
        // either check.
        env.store().offerUpdate = true;
        const VersionCheckResult offer = bm::test::waitFor(VersionCheckService::instance()->checkForUpdate());
        QVERIFY(offer.hasUpdate);
        QVERIFY(!offer.forceUpdate);
    }
};

// The guiless main creates no GUI application; a test added here that needs windows or pixmaps
// would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestMediaStudyAreas)
#include "tst_media_study_areas.moc"
