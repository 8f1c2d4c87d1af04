// The exam-English course: the main chapters of a stage (words, grammar,
// tenses and a reading chapter whose lessons are not written yet), the
// lessons under a chapter, one lesson, and marking a lesson learnt.

#include "cet_bank.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// A request without a level means BASIC. A level that is given is passed on unchecked, so callers
// must cope with unknown names.
QString levelOf(const Call &call)
{
    return call.query(QStringLiteral("level")).value_or(QStringLiteral("BASIC"));
}

QJsonObject chapter(const QString &key, const QString &name, int items, int done, const QString &unit)
{
    QJsonObject o{{QStringLiteral("key"), key},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("itemCount"), items},
                  {QStringLiteral("doneCount"), done}};
    // With an empty unit the key is left out altogether, as for the reading chapter.
    if (!unit.isEmpty())
        o.insert(QStringLiteral("unitLabel"), unit);
    return o;
}

// The key does double duty: it is sent as the chapter's key and also selects the lessons by
// category, so it must equal a category used in the lesson list. The seeded account gets 2 of 5
// for GRAMMAR in BASIC.
QJsonObject lessonChapter(const Account &a, const QString &level, const QString &key, const QString &name)
{
    const QList<cet::Lesson> list = cet::lessons(level, key);
    int done = 0;
    for (const cet::Lesson &l : list)
        done += a.cet.doneLessons.contains(l.id) ? 1 : 0;
    return chapter(key, name, int(list.size()), done, QStringLiteral("讲"));
}

Reply mainChapters(Call &call)
{
    const Account &a = call.me();
    const QString level = levelOf(call);
    // An unknown level is answered with an empty list and not with a refusal. Without this check
    // it would yield four chapters with zero items.
    if (!cet::levels().contains(level))
        return Reply::ok(QJsonArray{});
    const QList<cet::Word> words = cet::words(level);
    int learnt = 0;
    // Word ids differ between stages, so this counts only what was learnt in this stage, even for
    // words that other stages share.
    for (const cet::Word &w : words)
        learnt += a.cet.learnedWords.contains(w.id) ? 1 : 0;
    return Reply::ok(QJsonArray{
        chapter(QStringLiteral("WORDS"), QStringLiteral("核心词汇"), int(words.size()), learnt, QStringLiteral("词")),
        lessonChapter(a, level, QStringLiteral("GRAMMAR"), QStringLiteral("语法精讲")),
        lessonChapter(a, level, QStringLiteral("TENSE"), QStringLiteral("时态专练")),
        chapter(QStringLiteral("READING"), QStringLiteral("阅读策略"), 0, 0, QString()),
    });
}

Reply subChapters(Call &call)
{
    const Account &a = call.me();
    QJsonArray out;
    // A missing category becomes an empty string, which matches no lesson, so the reply is an
    // empty list. The same happens for WORDS and READING, which have no lessons behind them.
    for (const cet::Lesson &l : cet::lessons(levelOf(call), call.query(QStringLiteral("category")).value_or(QString())))
        out.append(QJsonObject{{QStringLiteral("id"), l.id},
                               {QStringLiteral("sortOrder"), l.sortOrder},
                               {QStringLiteral("title"), l.title},
                               {QStringLiteral("done"), a.cet.doneLessons.contains(l.id)}});
    return Reply::ok(out);
}

// Throws the 404 reply for an unknown id, so callers can use the result without a check. The
// reference points into the fixed lesson list and not into the call.
const cet::Lesson &lessonOf(const Call &call)
{
    const cet::Lesson *l = cet::lessonById(call.idParam(QStringLiteral("id")));
    if (!l)
        throw Refusal{Reply::refuse(404, QStringLiteral("课程不存在"))};
    return *l;
}

Reply lesson(Call &call)
{
    const cet::Lesson &l = lessonOf(call);
    // The intro is always sent, the other parts only if they have content. Lesson 105, for
    // example, has just an intro and a tip.
    QJsonObject content{{QStringLiteral("intro"), l.intro}};
    if (!l.points.isEmpty())
        content.insert(QStringLiteral("points"), QJsonArray::fromStringList(l.points));
    if (!l.examples.isEmpty()) {
        QJsonArray examples;
        for (const auto &[en, cn] : l.examples)
            examples.append(QJsonObject{{QStringLiteral("en"), en}, {QStringLiteral("cn"), cn}});
        content.insert(QStringLiteral("examples"), examples);
    }
    if (!l.tip.isEmpty())
        content.insert(QStringLiteral("tip"), l.tip);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), l.id},
                                 {QStringLiteral("title"), l.title},
                                 {QStringLiteral("category"), l.category},
                                 {QStringLiteral("content"), content},
                                 {QStringLiteral("done"), call.me().cet.doneLessons.contains(l.id)}});
}

Reply complete(Call &call)
{
    // Looking the lesson up first keeps unknown ids out of the progress. Completing a lesson twice
    // leaves the set as it was.
    const cet::Lesson &l = lessonOf(call);
    call.me().cet.doneLessons.insert(l.id);
    return Reply::ok(QJsonObject{{QStringLiteral("done"), true}});
}

// The {id} in the paths is the name that lessonOf asks for, so the two have to change together.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/study/main-chapters"), Access::SignedIn, mainChapters);
    router.add("GET", QStringLiteral("/study/sub-chapters"), Access::SignedIn, subChapters);
    router.add("GET", QStringLiteral("/study/lesson/{id}"), Access::SignedIn, lesson);
    router.add("POST", QStringLiteral("/study/lesson/{id}/complete"), Access::SignedIn, complete);
}

// Hands setup over for registration. Nothing else in here refers to setup, so without this object
// the routes would not be added.
const Area area("cet-course", setup);

} // namespace

} // namespace bm::standin
