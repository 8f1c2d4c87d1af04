// 1. One megabyte of 16-bit speech answered by GET "/ai/speech": the time from
//    the moment the host sends the whole answer to the moment speaking has
//    begun (the PCM written to the player in one piece). Goal under 10 ms.
// 2. A quiz built from 2,000 words, the mixed sequence and the sentence-fill
//    sequence. Goal under 50 ms.
// Each is run several times; the median and the worst are printed with the
// load average, because a busy machine distorts the figures.

#include "platform/audio_backend.h"
#include "screens/cet/cet_word_quiz.h"
#include "services/word_audio_service.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

using namespace bm;
using namespace bm::test;

namespace {

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

void report(const char *name, QList<double> ms, const char *goal)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %8.2f ms  worst %8.2f ms  (%s)\n", name, ms[ms.size() / 2], ms.back(), goal);
}

QList<QVariantMap> words(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        const QString word = QStringLiteral("word%1").arg(i);
        list << QVariantMap{{QStringLiteral("id"), i + 1},
                            {QStringLiteral("word"), word},
                            {QStringLiteral("meaning"), QStringLiteral("释义 %1").arg(i)},
                            {QStringLiteral("example"), QStringLiteral("We met the %1 again today.").arg(word)}};
    }
    return WordQuizBuilder::quizzableWords(list);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("load average: %s\n", loadAverage().constData());

    {
        SessionEnv env;
        FakeAudioBackend audio;
        AudioBackend::setInstance(&audio);
        WordAudioService::instance().resetForTests();
        env.signIn(7, QStringLiteral("tok"), QStringLiteral("ref"));
        const QByteArray pcm(1024 * 1024, '\x01');
        QElapsedTimer clock;
        qint64 answeredNs = 0;
        env.api.on("GET", QStringLiteral("/api/ai/speech"), [&](const FakeRequest &, FakeResponder r) {
            answeredNs = clock.nsecsElapsed();
            r.send(200, pcm, "application/octet-stream", {{"x-audio-sample-rate", "16000"}});
        });
        QList<double> ms;
        for (int i = 0; i < 15; ++i) {
            clock.start();
            bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("hello")));
            const qint64 begunNs = clock.nsecsElapsed();
            if (audio.streams.isEmpty() || audio.streams.last().written.size() != pcm.size()) {
                std::fprintf(stderr, "the speech did not reach the player whole\n");
                return 1;
            }
            ms << double(begunNs - answeredNs) / 1e6;
            bm::test::waitFor(WordAudioService::instance().stop());
        }
        report("1 MB of speech, answer sent to speaking", ms, "goal under 10 ms");
        WordAudioService::instance().resetForTests();
        AudioBackend::setInstance(nullptr);
    }

    const QList<QVariantMap> list = words(2000);
    for (const QString &type : {QStringLiteral("mixed"), QStringLiteral("fill")}) {
        QList<double> ms;
        for (int i = 0; i < 15; ++i) {
            QRandomGenerator random(quint32(i + 1));
            QElapsedTimer timer;
            timer.start();
            const QList<WordQuizItem> items = WordQuizBuilder::build(list, type, random);
            ms << double(timer.nsecsElapsed()) / 1e6;
            if (items.size() != list.size()) {
                std::fprintf(stderr, "the quiz has %lld items\n", static_cast<long long>(items.size()));
                return 1;
            }
        }
        report(qPrintable(QStringLiteral("quiz of 2000 words, %1").arg(type)), ms, "goal under 50 ms");
    }
    std::printf("load average after: %s\n", loadAverage().constData());
    return 0;
}
