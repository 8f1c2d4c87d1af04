// The exam-English words: stages with their learnt counts, today's new and
// review words, the quiz pool, custom words, example sentences and the
// answers of a quiz (a right word counts as learnt, a wrong one comes back
// tomorrow).

#include "cet_bank.h"
#include "router.h"

#include <QJsonArray>

#include <algorithm>

namespace bm::standin {

namespace {

// These caps apply to one reply of today(); nothing is stored about which words were already
// handed out.
constexpr int kNewPerDay = 10;
constexpr int kReviewPerDay = 10;

QString levelOf(const Call &call)
{
    return call.query(QStringLiteral("level")).value_or(QStringLiteral("BASIC"));
}

QJsonArray wordArray(const QList<cet::Word> &list)
{
    QJsonArray out;
    for (const cet::Word &w : list)
        out.append(cet::wordJson(w));
    return out;
}

// The counts are worked out afresh from the account's learnt ids on each request, so they need no
// updating when answers() records a word.
Reply stages(Call &call)
{
    const Account &a = call.me();
    QJsonArray out;
    for (const QString &level : cet::levels()) {
        const QList<cet::Word> list = cet::words(level);
        int learnt = 0;
        for (const cet::Word &w : list)
            learnt += a.cet.learnedWords.contains(w.id) ? 1 : 0;
        out.append(QJsonObject{{QStringLiteral("level"), level},
                               {QStringLiteral("learnedCount"), learnt},
                               {QStringLiteral("totalCount"), int(list.size())}});
    }
    return Reply::ok(out);
}

// Sorts the level's words into review and new in bank order, each list up to its cap.
Reply today(Call &call)
{
    const Account &a = call.me();
    const QDate day = call.store.today();
    QList<cet::Word> fresh;
    QList<cet::Word> review;
    for (const cet::Word &w : cet::words(levelOf(call))) {
        const auto due = a.cet.reviewDue.constFind(w.id);
        // Overdue words count as well as those due today, and a due word is reviewed even if it is
        // already learnt. Once the review list is full, further due words are left out; they do
        // not move to the new ones.
        if (due != a.cet.reviewDue.constEnd() && *due <= day) {
            if (review.size() < kReviewPerDay)
                review.append(w);
        } else if (!a.cet.learnedWords.contains(w.id) && fresh.size() < kNewPerDay) {
            fresh.append(w);
        }
    }
    return Reply::ok(QJsonObject{{QStringLiteral("level"), levelOf(call)},
                                 {QStringLiteral("newCount"), int(fresh.size())},
                                 {QStringLiteral("reviewCount"), int(review.size())},
                                 {QStringLiteral("newWords"), wordArray(fresh)},
                                 {QStringLiteral("reviewWords"), wordArray(review)}});
}

// A fixed mix of the stage's words, so repeated quizzes differ a little.
QList<cet::Word> mixed(QList<cet::Word> list, qint64 seed)
{
    // A Fisher-Yates shuffle from the end, driven by a linear congruential generator, so the same
    // list and seed give the same order. With seed 0 and A, B, C, the first step makes the seed
    // 12345; 12345 % 3 is 0, so A and C swap. The next seed is even, so the first two swap, giving
    // B, C, A.
    for (qsizetype i = list.size() - 1; i > 0; --i) {
        // The mask keeps the seed within 31 bits and non-negative, so the product fits in qint64
        // and the remainder is a valid index from 0 to i.
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        list.swapItemsAt(i, qsizetype(seed % (i + 1)));
    }
    return list;
}

Reply quizPool(Call &call)
{
    const qint64 limit = call.query(QStringLiteral("limit")) ? call.queryInt(QStringLiteral("limit")) : 20;
    // The seed is the store's clock in whole minutes, so requests within one minute get the same
    // order.
    QList<cet::Word> list = mixed(cet::words(levelOf(call)), call.store.nowMs() / 60000);
    // The lower bound matters: mid() takes a length of -1 as "up to the end", so a negative limit
    // must become 0 to give an empty pool. A limit of 80 gives at most 50 words.
    return Reply::ok(wordArray(list.mid(0, std::clamp<qint64>(limit, 0, 50))));
}

Reply custom(Call &call)
{
    const Account &a = call.me();
    const qint64 count = call.query(QStringLiteral("count")) ? call.queryInt(QStringLiteral("count")) : 10;
    QList<cet::Word> unlearnt;
    QList<cet::Word> learnt;
    // Splitting after the mix keeps the mixed order inside both groups. With a count of 10 and six
    // unlearnt words, the last four come from the learnt ones.
    for (const cet::Word &w : mixed(cet::words(levelOf(call)), call.store.nowMs() / 60000))
        (a.cet.learnedWords.contains(w.id) ? learnt : unlearnt).append(w);
    QList<cet::Word> out = unlearnt + learnt; // words not learnt yet first
    return Reply::ok(wordArray(out.mid(0, std::clamp<qint64>(count, 0, 100))));
}

Reply example(Call &call)
{
    const QString text = call.query(QStringLiteral("word")).value_or(QString());
    // Spaces around the word are cut off before the lookup.
    const cet::Word *w = cet::wordByText(text.trimmed());
    if (!w)
        return Reply::refuse(404, QStringLiteral("没有找到这个单词"));
    // The bank's own sentence, also for a word listed without it.
    const auto [en, cn] = cet::bankExample(w->word).value_or(std::pair{w->example, w->exampleCn});
    return Reply::ok(QJsonObject{{QStringLiteral("example"), en}, {QStringLiteral("exampleCn"), cn}});
}

// Records each answer in the account, where today(), stages() and progress() read it back.
Reply answers(Call &call)
{
    Account &a = call.me();
    const QJsonValue list = call.body().value(QStringLiteral("answers"));
    if (!list.isArray())
        return Reply::error(400, QStringLiteral("answers 必须是列表"));
    int correct = 0;
    int total = 0;
    const QDate tomorrow = call.store.today().addDays(1);
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject answer = v.toObject();
        const QJsonValue id = answer.value(QStringLiteral("wordId"));
        // Both types are checked first, since a missing "correct" would otherwise read as false
        // and count as a wrong answer.
        if (!isJsonInteger(id) || !answer.value(QStringLiteral("correct")).isBool())
            return Reply::error(400, QStringLiteral("每个答案都要有 wordId 和 correct"));
        const qint64 wordId = qint64(id.toDouble());
        // Ids that are not in the bank are passed over and do not count towards the total.
        if (!cet::wordById(wordId))
            continue;
        ++total;
        if (answer.value(QStringLiteral("correct")).toBool()) {
            ++correct;
            a.cet.learnedWords.insert(wordId);
            // A right answer also ends a pending review, so the word leaves the review list.
            a.cet.reviewDue.remove(wordId);
        } else {
            // A learnt word answered wrongly keeps its learnt mark and still comes up for review
            // from tomorrow.
            a.cet.reviewDue.insert(wordId, tomorrow);
        }
    }
    // The accuracy is a whole percentage rounded down: 2 of 3 gives 66. An empty list gives 0 and
    // avoids dividing by zero.
    return Reply::ok(QJsonObject{{QStringLiteral("correct"), correct},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("accuracy"), total == 0 ? 0 : correct * 100 / total}});
}

// Counts as stages() does, but for the one requested level.
Reply progress(Call &call)
{
    const Account &a = call.me();
    const QList<cet::Word> list = cet::words(levelOf(call));
    int learnt = 0;
    for (const cet::Word &w : list)
        learnt += a.cet.learnedWords.contains(w.id) ? 1 : 0;
    return Reply::ok(QJsonObject{{QStringLiteral("learned"), learnt}, {QStringLiteral("total"), int(list.size())}});
}

void setup(Router &router)
{
    // All seven routes need a signed-in caller, though quizPool and example do not read the
    // account.
    router.add("GET", QStringLiteral("/words/stages"), Access::SignedIn, stages);
    router.add("GET", QStringLiteral("/words/today"), Access::SignedIn, today);
    router.add("GET", QStringLiteral("/words/quiz-pool"), Access::SignedIn, quizPool);
    router.add("GET", QStringLiteral("/words/custom"), Access::SignedIn, custom);
    router.add("GET", QStringLiteral("/words/example"), Access::SignedIn, example);
    router.add("POST", QStringLiteral("/words/answers"), Access::SignedIn, answers);
    router.add("GET", QStringLiteral("/words/progress"), Access::SignedIn, progress);
}

const Area area("words", setup);

} // namespace

} // namespace bm::standin
