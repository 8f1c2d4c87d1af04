// The notes area: the first pages of the user's notes (newest first,
// narrowed by courseId), create, update, the pin toggle and delete. Notes
// are kept as the server answers them; the demo notes keep some of their
// images as JSON text, as older notes on the real service do.

#include "curriculum.h"
#include "demo_picture.h"
#include "router.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bm::standin {

namespace {

Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

QString pictureUrl(Store &store, const QString &name, int width, int height, quint32 top, quint32 bottom)
{
    if (!store.images.contains(name))
        store.images.insert(name, Store::StoredImage{demoPicture(width, height, top, bottom), "image/png"});
    return QStringLiteral("/api/files/image/") + name;
}

void seedNotes(Call &call)
{
    Account &me = call.me();
    if (me.notesSeeded)
        return;
    me.notesSeeded = true;
    if (me.id != demo::kStudentId)
        return;
    Store &store = call.store;
    const QDateTime now = store.now();
    const auto at = [&](int daysAgo) { return now.addDays(-daysAgo).toString(Qt::ISODate); };
    const QString chain = pictureUrl(store, QStringLiteral("demo-note-chain.png"), 480, 320, 0x6B7FD7, 0xB9C4F0);
    const QString tree = pictureUrl(store, QStringLiteral("demo-note-tree.png"), 400, 300, 0x3E9B63, 0xBFE3CC);
    const QString words = pictureUrl(store, QStringLiteral("demo-note-words.png"), 360, 360, 0xE0A458, 0xF6DFB9);
    const QString board = pictureUrl(store, QStringLiteral("demo-note-board.png"), 520, 300, 0x4A5568, 0xA0AEC0);

    const auto note = [&](qint64 id, const QString &title, const QString &content, const QJsonValue &images,
                          const QJsonValue &pinned, int daysAgo) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("images"), images},
                           {QStringLiteral("isPinned"), pinned},
                           {QStringLiteral("createdAt"), at(daysAgo)},
                           {QStringLiteral("courseId"), QJsonValue()},
                           {QStringLiteral("curriculumAtomId"), QJsonValue()}};
    };
    const auto link = [&](QJsonObject n, qint64 courseId, std::optional<qint64> atom) {
        for (const Course &c : me.courses) {
            if (c.id == courseId) {
                n.insert(QStringLiteral("courseId"), c.id);
                n.insert(QStringLiteral("courseName"), c.name);
            }
        }
        if (atom) {
            if (const auto point = curriculumPoint(*atom)) {
                n.insert(QStringLiteral("curriculumAtomId"), *atom);
                n.insert(QStringLiteral("curriculumSubject"), point->subject);
                n.insert(QStringLiteral("curriculumTitle"), point->title);
            }
        }
        return n;
    };

    QJsonObject n1 = link(note(9001, QStringLiteral("链式法则的两种情形"),
                               QStringLiteral("中间变量都是一元函数时用全导数；中间变量是多元函数时对每个自变量分别求偏导，"
                                              "画出变量关系图再沿路径相乘、相加。"),
                               QJsonArray{chain}, true, 1),
                          101, 7003);
    n1.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("重点"), QStringLiteral("期中")});
    QJsonObject n2 = link(note(9002, QStringLiteral("二叉树遍历口诀"),
                               QStringLiteral("先序：根左右；中序：左根右；后序：左右根。层序用队列，一层一层出队。"),
                               QJsonArray{}, true, 3),
                          103, 7201);
    QJsonObject n3 = link(note(9003, QStringLiteral("六级词汇 · 第 12 组"),
                               QStringLiteral("abundant 丰富的\nallocate 分配\nassess 评估\nbarrier 障碍"),
                               QString::fromUtf8(QJsonDocument(QJsonArray{words, board}).toJson(QJsonDocument::Compact)),
                               false, 2),
                          102, 7101);
    n3.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("词汇")});
    QJsonObject n4 = link(note(9004, QStringLiteral("数据结构实验三记录"),
                               QStringLiteral("递归版中序遍历一次写对；非递归版忘了在出栈后转向右子树，调了二十分钟。"),
                               QString::fromUtf8(QJsonDocument(QJsonArray{tree}).toJson(QJsonDocument::Compact)),
                               QStringLiteral("true"), 4),
                          103, std::nullopt);
    QJsonObject n5 = note(9005, QStringLiteral("读《如何阅读一本书》"),
                          QStringLiteral("检视阅读：先看目录和序言，二十分钟内判断这本书值不值得细读。"), QJsonValue(),
                          false, 6);
    n5.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("读书"), QStringLiteral("方法")});
    me.notes = {n1, n2, n3, n4, n5};
}

qint64 noteIndex(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const QList<QJsonObject> &notes = call.me().notes;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes.at(i).value(QStringLiteral("id")).toInteger() == id)
            return i;
    }
    throw Refusal{Reply::error(404, QStringLiteral("笔记不存在"))};
}

Reply list(Call &call)
{
    seedNotes(call);
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        throw badRequest(QStringLiteral("分页参数不正确"));
    std::optional<qint64> courseId;
    if (call.query(QStringLiteral("courseId")))
        courseId = call.queryInt(QStringLiteral("courseId"));
    QJsonArray matching;
    for (const QJsonObject &n : call.me().notes) {
        if (!courseId || n.value(QStringLiteral("courseId")).toInteger(-1) == *courseId)
            matching.append(n);
    }
    QJsonArray items;
    for (qint64 i = (page - 1) * size; i < matching.size() && i < page * size; ++i)
        items.append(matching.at(i));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), matching.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// The five keys of a note body, checked; the note's course and knowledge
// point are looked up and named.
QJsonObject applyBody(Call &call, QJsonObject note)
{
    const QJsonObject body = call.body();
    const QJsonValue title = body.value(QStringLiteral("title"));
    const QJsonValue content = body.value(QStringLiteral("content"));
    if (!title.isString() || !content.isString())
        throw badRequest(QStringLiteral("标题和内容必须是文本"));
    const QJsonValue images = body.value(QStringLiteral("images"));
    if (!images.isArray() && !images.isNull() && !images.isUndefined())
        throw badRequest(QStringLiteral("图片列表格式不正确"));
    QJsonArray kept;
    for (const QJsonValue &image : images.toArray()) {
        if (!image.isString())
            throw badRequest(QStringLiteral("图片列表格式不正确"));
        kept.append(image);
    }
    if (kept.size() > 9)
        throw badRequest(QStringLiteral("最多 9 张图片"));
    note.insert(QStringLiteral("title"), title);
    note.insert(QStringLiteral("content"), content);
    note.insert(QStringLiteral("images"), kept);

    note.remove(QStringLiteral("courseName"));
    note.insert(QStringLiteral("courseId"), QJsonValue());
    const QJsonValue courseId = body.value(QStringLiteral("courseId"));
    if (!courseId.isNull() && !courseId.isUndefined()) {
        if (!isJsonInteger(courseId))
            throw badRequest(QStringLiteral("课程不正确"));
        const Course *course = nullptr;
        for (const Course &c : call.me().courses) {
            if (c.id == courseId.toInteger())
                course = &c;
        }
        if (!course)
            throw badRequest(QStringLiteral("课程不存在"));
        note.insert(QStringLiteral("courseId"), course->id);
        note.insert(QStringLiteral("courseName"), course->name);
    }

    note.remove(QStringLiteral("curriculumSubject"));
    note.remove(QStringLiteral("curriculumTitle"));
    note.insert(QStringLiteral("curriculumAtomId"), QJsonValue());
    const QJsonValue atom = body.value(QStringLiteral("curriculumAtomId"));
    if (!atom.isNull() && !atom.isUndefined()) {
        const auto point = isJsonInteger(atom) ? curriculumPoint(atom.toInteger()) : std::nullopt;
        if (!point)
            throw badRequest(QStringLiteral("知识点不存在"));
        note.insert(QStringLiteral("curriculumAtomId"), atom.toInteger());
        note.insert(QStringLiteral("curriculumSubject"), point->subject);
        note.insert(QStringLiteral("curriculumTitle"), point->title);
    }
    return note;
}

Reply create(Call &call)
{
    seedNotes(call);
    QJsonObject note{{QStringLiteral("id"), call.store.nextId()},
                     {QStringLiteral("isPinned"), false},
                     {QStringLiteral("createdAt"), call.store.now().toString(Qt::ISODate)}};
    note = applyBody(call, note);
    call.me().notes.prepend(note);
    return Reply::ok(note);
}

Reply update(Call &call)
{
    seedNotes(call);
    const qint64 i = noteIndex(call);
    QJsonObject note = applyBody(call, call.me().notes.at(i));
    call.me().notes[i] = note;
    return Reply::ok(note);
}

Reply togglePin(Call &call)
{
    seedNotes(call);
    const qint64 i = noteIndex(call);
    QJsonObject &note = call.me().notes[i];
    const QJsonValue pinned = note.value(QStringLiteral("isPinned"));
    note.insert(QStringLiteral("isPinned"), !(pinned.isBool() && pinned.toBool()));
    return Reply::ok();
}

Reply remove(Call &call)
{
    seedNotes(call);
    const qint64 i = noteIndex(call);
    call.me().notes.removeAt(i);
    return Reply::ok();
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/notes"), Access::SignedIn, list);
    router.add("POST", QStringLiteral("/notes"), Access::SignedIn, create);
    router.add("PUT", QStringLiteral("/notes/{id}"), Access::SignedIn, update);
    router.add("PUT", QStringLiteral("/notes/{id}/pin"), Access::SignedIn, togglePin);
    router.add("DELETE", QStringLiteral("/notes/{id}"), Access::SignedIn, remove);
}

const Area area("notes", setup);

} // namespace

} // namespace bm::standin
