// The notes area: the first pages of the user's notes (newest first,
// narrowed by courseId), create, update, the pin toggle and delete. Notes
// are kept as the server answers them; the demo notes keep some of their
// images as JSON text, as older notes on the real service do.

#include "curriculum.h"
#include "demo_picture.h"
#include "router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

namespace bm::standin {

namespace {

// Serves the user's notes as JSON objects that are stored in the same form in which they are
// answered. Every handler seeds the account first, then works on its notes list, whose order is
// the order of the answers. Create and update send the body through the same check, which returns
// a finished copy, and only then is the list changed; update, pin and delete find their note by
// the id in the path. Errors are thrown as Refusal from the helpers, so a handler that goes on has
// valid input.
Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// Registers the picture in the store under its name and returns the path it is fetched by. The
// first call for a name decides the image: a later one with other sizes or colours draws nothing
// and returns the same path.
QString pictureUrl(Store &store, const QString &name, int width, int height, quint32 top, quint32 bottom)
{
    if (!store.images.contains(name))
        store.images.insert(name, Store::StoredImage{demoPicture(width, height, top, bottom), "image/png"});
    return QStringLiteral("/api/files/image/") + name;
}

// Has to run before anything else touches the notes: the demo list is assigned, not appended, so a
// note created earlier would be lost. The flag makes later calls return at once, which also keeps
// deleted demo notes deleted.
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
    // Counts back whole days from one fixed moment, so the seeded dates differ by exact days.
    const auto at = [&](int daysAgo) { return now.addDays(-daysAgo).toString(Qt::ISODate); };
    const QString chain = pictureUrl(store, QStringLiteral("demo-note-chain.png"), 480, 320, 0x6B7FD7, 0xB9C4F0);
    const QString tree = pictureUrl(store, QStringLiteral("demo-note-tree.png"), 400, 300, 0x3E9B63, 0xBFE3CC);
    const QString words = pictureUrl(store, QStringLiteral("demo-note-words.png"), 360, 360, 0xE0A458, 0xF6DFB9);
    const QString board = pictureUrl(store, QStringLiteral("demo-note-board.png"), 520, 300, 0x4A5568, 0xA0AEC0);

    // Images and pin flag are taken as plain JSON values, not as a list and a bool, because the
    // demo notes store them in several shapes: array, JSON text or null for the images, boolean or
    // text for the flag. The course and the point start as null and are filled in by link().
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
    // Works on its own copy of the note and returns it. A course the account lacks, or an unknown
    // point, leaves the null from note() in place and adds no name keys.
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

    QJsonObject n1 =
        link(note(9001, QStringLiteral("链式法则的两种情形"),
                  QStringLiteral("中间变量都是一元函数时用全导数；中间变量是多元函数时对每个自变量分别求偏导，"
                                 "画出变量关系图再沿路径相乘、相加。"),
                  QJsonArray{chain}, true, 1),
             101, 7003);
    n1.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("重点"), QStringLiteral("期中")});
    QJsonObject n2 = link(note(9002, QStringLiteral("二叉树遍历口诀"),
                               QStringLiteral("先序：根左右；中序：左根右；后序：左右根。层序用队列，一层一层出队。"),
                               QJsonArray{}, true, 3),
                          103, 7201);
    // The images of this note are one string that itself holds a JSON array of two paths. Whoever
    // reads the notes has to accept that form beside a real array.
    QJsonObject n3 =
        link(note(9003, QStringLiteral("六级词汇 · 第 12 组"),
                  QStringLiteral("abundant 丰富的\nallocate 分配\nassess 评估\nbarrier 障碍"),
                  QString::fromUtf8(QJsonDocument(QJsonArray{words, board}).toJson(QJsonDocument::Compact)), false, 2),
             102, 7101);
    n3.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("词汇")});
    // Both odd shapes in one note: the images are JSON text and the pin flag is the text "true",
    // not a boolean.
    QJsonObject n4 = link(note(9004, QStringLiteral("数据结构实验三记录"),
                               QStringLiteral("递归版中序遍历一次写对；非递归版忘了在出栈后转向右子树，调了二十分钟。"),
                               QString::fromUtf8(QJsonDocument(QJsonArray{tree}).toJson(QJsonDocument::Compact)),
                               QStringLiteral("true"), 4),
                          103, std::nullopt);
    // Null images and no link() call: the case of a note without pictures, course or knowledge
    // point.
    QJsonObject n5 =
        note(9005, QStringLiteral("读《如何阅读一本书》"),
             QStringLiteral("检视阅读：先看目录和序言，二十分钟内判断这本书值不值得细读。"), QJsonValue(), false, 6);
    n5.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("读书"), QStringLiteral("方法")});
    // list() does not sort, so this order is what the user sees.
    me.notes = {n1, n2, n3, n4, n5};

    // Shorter notes, several sharing words (链表, 复习, 公式, 实验, 单词), so
    // that lists and searches over them show real data.
    const QList<QPair<QString, QString>> more{
        {QStringLiteral("链表反转的三种写法"),
         QStringLiteral("迭代用三个指针；递归先反转后继再接回；头插法建新表。复习时先写迭代版。")},
        {QStringLiteral("双向链表删除结点"),
         QStringLiteral("先改前驱的 next，再改后继的 prev；删除头尾结点时单独判断。")},
        {QStringLiteral("循环链表判环"), QStringLiteral("快慢指针：慢的一次一步，快的一次两步，相遇即有环。")},
        {QStringLiteral("栈与队列对照表"), QStringLiteral("栈后进先出，队列先进先出；用两个栈可以实现一个队列。")},
        {QStringLiteral("哈希表冲突处理"), QStringLiteral("开放定址法与链地址法；装填因子超过 0.75 时扩容。")},
        {QStringLiteral("排序算法复习清单"),
         QStringLiteral("冒泡、选择、插入、归并、快排、堆排：记住稳定性和平均复杂度。")},
        {QStringLiteral("快速排序的分区"), QStringLiteral("以首元素为枢轴，左右指针相向扫描；最坏情况 O(n²)。")},
        {QStringLiteral("归并排序实验记录"),
         QStringLiteral("实验中十万个整数用时 31 ms；链表上的归并不需要额外数组。")},
        {QStringLiteral("图的遍历"), QStringLiteral("深度优先用栈或递归，广度优先用队列；邻接表比邻接矩阵省空间。")},
        {QStringLiteral("最短路径公式整理"), QStringLiteral("Dijkstra 不能处理负权边；Floyd 三重循环 k 在最外层。")},
        {QStringLiteral("泰勒公式常用展开"), QStringLiteral("e^x、sin x、cos x、ln(1+x) 的前四项，复习时默写一遍。")},
        {QStringLiteral("洛必达法则适用条件"),
         QStringLiteral("0/0 或 ∞/∞ 型，且导数之比的极限存在；不满足时换等价无穷小。")},
        {QStringLiteral("定积分换元公式"), QStringLiteral("换元必换限；奇函数在对称区间上的积分为零。")},
        {QStringLiteral("二重积分极坐标"), QStringLiteral("dxdy 换成 r dr dθ，圆域上的积分先写出 r 的范围。")},
        {QStringLiteral("级数收敛判别"), QStringLiteral("比值、根值、比较判别法；交错级数用莱布尼茨判别。")},
        {QStringLiteral("线性代数 · 矩阵的秩"), QStringLiteral("初等变换不改变秩；秩等于非零子式的最高阶数。")},
        {QStringLiteral("特征值复习笔记"),
         QStringLiteral("特征值之和等于迹，之积等于行列式；实对称矩阵可正交对角化。")},
        {QStringLiteral("概率论 · 全概率公式"),
         QStringLiteral("先找完备事件组，再按条件概率加权求和；贝叶斯公式反过来用。")},
        {QStringLiteral("六级词汇 · 第 13 组"),
         QStringLiteral("consequence 后果\ndiminish 减少\nelaborate 详尽的\nfeasible 可行的")},
        {QStringLiteral("六级词汇 · 第 14 组"),
         QStringLiteral("gradual 逐渐的\nhostile 敌对的\nimplement 实施\njustify 证明合理")},
        {QStringLiteral("英语写作模板"),
         QStringLiteral("开头点题，中间两段各一个论据，结尾呼应题目；单词不重复使用。")},
        {QStringLiteral("听力复习方法"), QStringLiteral("先听一遍抓大意，再逐句听写；生词记到单词本里。")},
        {QStringLiteral("物理实验误差分析"),
         QStringLiteral("系统误差与偶然误差分开讨论；多次测量取平均减小偶然误差。")},
        {QStringLiteral("Python 列表推导式"),
         QStringLiteral("[x * x for x in range(10) if x % 2 == 0]，比循环加 append 更清楚。")},
        {QStringLiteral("期末复习计划"),
         QStringLiteral("第一周数据结构与链表，第二周高数公式，第三周英语单词与真题。")},
    };
    // Ids and ages go on where the five notes above stop. The 25 entries get the ids 9006 to 9030
    // and are 7 to 31 days old, which keeps them in falling order of date. With 30 notes in all,
    // the default page size of 20 gives a second page of 10.
    qint64 id = 9006;
    int daysAgo = 7;
    for (const auto &[title, content] : more)
        me.notes << note(id++, title, content, QJsonArray{}, false, daysAgo++);
}

// Returns the position, not the note, since callers replace or remove the entry. It holds only
// until the list changes. An unknown id ends the request with a 404, so callers need no check of
// their own.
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
    // The defaults apply only when the parameter is absent; one that is present goes through
    // queryInt().
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    // Values out of range are refused here, not pulled into range.
    if (page < 1 || size < 1 || size > 100)
        throw badRequest(QStringLiteral("分页参数不正确"));
    std::optional<qint64> courseId;
    if (call.query(QStringLiteral("courseId")))
        courseId = call.queryInt(QStringLiteral("courseId"));
    QJsonArray matching;
    for (const QJsonObject &n : call.me().notes) {
        // A null course reads as -1, not as 0, so notes without a course do not turn up under a
        // filter for course 0.
        if (!courseId || n.value(QStringLiteral("courseId")).toInteger(-1) == *courseId)
            matching.append(n);
    }
    QJsonArray items;
    // Page 2 with size 20 covers the indexes 20 to 39; with 30 matches it stops after 29. A page
    // past the end gives an empty list, while the total stays 30.
    for (qint64 i = (page - 1) * size; i < matching.size() && i < page * size; ++i)
        items.append(matching.at(i));
    // The total counts the notes that passed the course filter, so a client can work out the
    // number of pages from it.
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), matching.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// The five keys of a note body, checked; the note's course and knowledge
// point are looked up and named.
QJsonObject applyBody(Call &call, QJsonObject note)
{
    // The note came in by value and is handed back at the end, so a check that throws halfway
    // leaves the stored one as it was. Keys not set below, such as id, isPinned, createdAt and
    // tags, carry over unchanged.
    const QJsonObject body = call.body();
    const QJsonValue title = body.value(QStringLiteral("title"));
    const QJsonValue content = body.value(QStringLiteral("content"));
    // Both keys must be present as text, on update too; an empty text is accepted.
    if (!title.isString() || !content.isString())
        throw badRequest(QStringLiteral("标题和内容必须是文本"));
    const QJsonValue images = body.value(QStringLiteral("images"));
    if (!images.isArray() && !images.isNull() && !images.isUndefined())
        throw badRequest(QStringLiteral("图片列表格式不正确"));
    // Missing or null images give an empty list, so an update without them clears the note's
    // pictures. The result is a real array, also for a demo note that held JSON text.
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

    // The old course is wiped first. A body without a course thereby unlinks the note, and no old
    // name stays beside a null id.
    note.remove(QStringLiteral("courseName"));
    note.insert(QStringLiteral("courseId"), QJsonValue());
    const QJsonValue courseId = body.value(QStringLiteral("courseId"));
    if (!courseId.isNull() && !courseId.isUndefined()) {
        if (!isJsonInteger(courseId))
            throw badRequest(QStringLiteral("课程不正确"));
        // Only the caller's own courses count. An id outside them is a bad request, not a 404,
        // because the path itself was valid.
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

    // Same pattern as for the course: clear, then set id, subject and title together, so the three
    // never disagree.
    note.remove(QStringLiteral("curriculumSubject"));
    note.remove(QStringLiteral("curriculumTitle"));
    note.insert(QStringLiteral("curriculumAtomId"), QJsonValue());
    const QJsonValue atom = body.value(QStringLiteral("curriculumAtomId"));
    if (!atom.isNull() && !atom.isUndefined()) {
        // A value that is not an integer and an id without a point both end as nullopt and share
        // one refusal.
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
    // These three keys are set by the server and are not read from the body. The id is drawn
    // before the body is checked, so a refused create leaves a gap in the ids.
    QJsonObject note{{QStringLiteral("id"), call.store.nextId()},
                     {QStringLiteral("isPinned"), false},
                     {QStringLiteral("createdAt"), call.store.now().toString(Qt::ISODate)}};
    note = applyBody(call, note);
    // Put in front because the list is kept newest first.
    call.me().notes.prepend(note);
    return Reply::ok(note);
}

Reply update(Call &call)
{
    seedNotes(call);
    const qint64 i = noteIndex(call);
    // The body replaces title, content, images and links as a whole; there is no partial update.
    // The index stays valid, since applyBody() does not touch the list, and the note keeps its
    // place.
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
    // Written back as a real boolean whatever shape was stored, so a text flag from the demo data
    // is gone after the first toggle. The note does not move in the list.
    note.insert(QStringLiteral("isPinned"), !(pinned.isBool() && pinned.toBool()));
    return Reply::ok();
}

Reply remove(Call &call)
{
    seedNotes(call);
    const qint64 i = noteIndex(call);
    // A second delete of the same id no longer finds the note and gets the 404 from noteIndex().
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
