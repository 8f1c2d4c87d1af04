// The demo data set: a student with courses, a timetable, today's tasks,
// exams, notifications, study buddies and a month of study minutes, and an
// administrator. Dates are laid out around the day the stand-in starts.
// The phone numbers and passwords are in store.h (demo) and the README.

#include "cet_bank.h"
#include "store.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

namespace bm::standin {

namespace {

// Minutes studied today, yesterday, … (30 days).

QString semesterOf(const QDate &day)
{
    const int year = day.year();
    // August to December belong to the first semester of the year that starts then, January to
    // July to the second semester of the one before. October 2030 gives 2030-2031, first semester;
    // March 2030 gives 2029-2030, second semester.
    if (day.month() >= 8)
        return QStringLiteral("%1-%2 学年第一学期").arg(year).arg(year + 1);
    return QStringLiteral("%1-%2 学年第二学期").arg(year - 1).arg(year);
}

// Shorthand for the table in seedDemo. Names are UTF-8 literals and colours plain ASCII, hence the
// two conversions. Fields not taken here, such as icon and description, are set afterwards by
// index.
Course course(qint64 id, const char *name, const char *teacher, double credit, const char *color, int progress,
              QList<Schedule> schedules, const QString &semester)
{
    Course c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    c.teacher = QString::fromUtf8(teacher);
    c.credit = credit;
    // Stored as a JSON string, even when the text is empty; a course without a colour needs an
    // explicit null instead.
    c.color = QString::fromLatin1(color);
    c.progress = progress;
    c.schedules = std::move(schedules);
    c.semester = semester;
    return c;
}

// Gives each time slot the same week range, so only day, times and room vary.
Schedule slot(int day, const char *start, const char *end, const char *location)
{
    return Schedule{day, QString::fromLatin1(start), QString::fromLatin1(end), QString::fromUtf8(location),
                    QStringLiteral("1-16周")};
}

// A courseId of 0 is used for a task without a course, and an invalid QDate for one without a day.
Task task(qint64 id, qint64 courseId, const char *title, const QDate &day, int minutes, const char *priority, bool done)
{
    Task t;
    t.id = id;
    t.courseId = courseId;
    t.title = QString::fromUtf8(title);
    t.plannedDate = day;
    t.estimatedMinutes = minutes;
    t.priority = QString::fromLatin1(priority);
    t.status = done ? QStringLiteral("DONE") : QStringLiteral("TODO");
    return t;
}

// Leaves status, notes and targetScore at their defaults; seedDemo sets them on the entries that
// differ. An empty string stands for a detail that is not given.
Exam exam(qint64 id, qint64 courseId, const char *name, const QDate &day, const char *start, const char *end,
          const char *location, const char *type, const char *category)
{
    Exam e;
    e.id = id;
    e.courseId = courseId;
    e.name = QString::fromUtf8(name);
    e.examDate = day;
    e.examTime = QString::fromLatin1(start);
    e.endTime = QString::fromLatin1(end);
    e.location = QString::fromUtf8(location);
    e.examType = QString::fromLatin1(type);
    e.examCategory = QString::fromUtf8(category);
    return e;
}

// Takes the type before the title, while the Notification fields run title, content, type; the
// initialiser below puts them in the order of the struct.
Notification notice(qint64 id, const char *type, const char *title, const char *content, bool read, const QDateTime &at)
{
    return Notification{id, QString::fromUtf8(title), QString::fromUtf8(content), QString::fromLatin1(type), read, at};
}

// A week of AI use: `scale` thousand tokens a day, give or take.
void seedAiUse(Account &account, const QDate &today, int scale)
{
    for (int i = 0; i < 7; ++i) {
        // Computed without randomness, so each start gives the same figures. The remainder is 0 to
        // 22, which puts calls between scale and scale + 22. With scale 7, day 0 gives 21 % 23 + 7
        // = 28 calls and day 1 gives 26 % 23 + 7 = 10.
        const int calls = (scale * 3 + i * 5) % 23 + scale;
        account.apiCalls.insert(today.addDays(-i), calls);
        // Scale enters twice, through calls and as a factor, so tokens grow faster than scale. For
        // scale 7, yesterday's 10 calls make 10 * 260 * 7 + 97 = 18297 tokens.
        account.aiTokens.insert(today.addDays(-i), qint64(calls) * 260 * scale + i * 97);
    }
}

// Classmates that the administrator sees: a dozen accounts without a
// password (one more administrator among them), some active today.
void seedMembers(Store &store, const QDate &today, const QDateTime &now)
{
    struct Member {
        const char *nickname;
        const char *phone;
        int joinedDaysAgo;
        int todayMinutes; // 0: not active today
        // Includes todayMinutes, so it must not be smaller than that value.
        int weekMinutes;
        // 0 leaves the account without any AI use.
        int aiScale;
        bool admin;
    };
    static const Member members[] = {
        {"周雨晴", "13912340001", 120, 65, 420, 9, false}, {"陈子墨", "13912340002", 95, 0, 180, 4, false},
        {"林晓", "13912340003", 60, 30, 260, 6, false},    {"王一凡", "13912340004", 45, 0, 0, 0, false},
        {"李航", "13912340005", 30, 90, 610, 12, false},   {"赵思远", "13912340006", 12, 0, 75, 2, false},
        {"孙悦", "13912340007", 6, 20, 120, 3, false},     {"运营小澄", "13912340008", 180, 15, 30, 1, true},
        {"吴桐", "13912340009", 3, 0, 25, 1, false},       {"郑可欣", "13912340010", 1, 40, 40, 5, false},
        {"何嘉怡", "13912340011", 0, 10, 10, 2, false},    {"", "13912340012", 0, 0, 0, 0, false},
    };
    // Members get the ids 20001 to 20012 in table order, so a new row belongs at the end if the
    // existing ids are to stay.
    qint64 id = 20001;
    for (const Member &m : members) {
        Account a;
        a.id = id++;
        // Derived from the id, for example 30020001 for the first member, which keeps the uids of
        // the members distinct.
        a.uid = QString::number(30000000 + a.id);
        a.phone = QString::fromLatin1(m.phone);
        a.nickname = QString::fromUtf8(m.nickname);
        a.role = m.admin ? QStringLiteral("ADMIN") : QStringLiteral("USER");
        a.createdAt = now.addDays(-m.joinedDaysAgo);
        // A member who did not study today gets no entry at all, rather than an entry of 0.
        if (m.todayMinutes > 0)
            a.studyMinutes.insert(today, m.todayMinutes);
        // The rest of the week is put on one single day, two days ago. With 420 minutes in the
        // week and 65 today, that day gets 355; when both figures are equal, no earlier day is
        // added.
        const int earlier = m.weekMinutes - m.todayMinutes;
        if (earlier > 0)
            a.studyMinutes.insert(today.addDays(-2), earlier);
        if (m.aiScale > 0)
            seedAiUse(a, today, m.aiScale);
        // The account is moved away, which is fine because each turn of the loop builds a new one.
        store.addMember(std::move(a));
    }
}

// Every plan task gets 40 minutes. An invalid QDate marks a task that has not been scheduled yet.
PlanTask planTask(qint64 id, qint64 courseId, const char *title, const QDate &day, bool done)
{
    PlanTask t;
    t.id = id;
    t.courseId = courseId;
    t.title = QString::fromUtf8(title);
    t.scheduledDate = day;
    t.status = done ? QStringLiteral("DONE") : QStringLiteral("TODO");
    t.estimatedMinutes = 40;
    return t;
}

// Three plans: a running one with tasks on two days and some not yet
// scheduled, a finished one, and an old one that carries no status.
QList<Plan> demoPlans(const QDate &today, const QDateTime &now)
{
    // The same two strings go into the plan's dates and into its generated text, so both name the
    // same days.
    const QString d0 = today.toString(Qt::ISODate);
    const QString d1 = today.addDays(1).toString(Qt::ISODate);
    Plan active;
    active.id = 701;
    active.goal = QStringLiteral("高数期中冲刺");
    active.status = QStringLiteral("ACTIVE");
    active.startDate = d0;
    // Six days after the start, so the plan covers seven days with both ends counted.
    active.endDate = today.addDays(6).toString(Qt::ISODate);
    active.dailyMinutes = 90;
    active.createdAt = now.addDays(-1);
    // JSON inside a Markdown code fence, so a reader has to take off the fence before parsing. Its
    // three tasks have the titles of the first three plan tasks below, on the same days; %1 is
    // today and %2 tomorrow.
    active.aiContent =
        QStringLiteral("```json\n{\"summary\":\"一周内把多元函数微分与重积分过一遍，每天一小时例题加半小时错题。\","
                       "\"dailyTasks\":[{\"date\":\"%1\",\"tasks\":[{\"title\":\"梳理第九章知识框架\","
                       "\"courseName\":\"高等数学（下）\",\"estimatedMinutes\":50,\"priority\":\"HIGH\"},"
                       "{\"title\":\"整理错题\",\"estimatedMinutes\":40,\"priority\":\"LOW\"}]},"
                       "{\"date\":\"%2\",\"tasks\":[{\"title\":\"重积分例题精做\",\"courseName\":"
                       "\"高等数学（下）\",\"estimatedMinutes\":60,\"priority\":\"MEDIUM\"}]}]}\n```")
            .arg(d0, d1);
    // The first three tasks follow the generated text. The last two have no date, which gives the
    // plan its unscheduled tasks.
    active.tasks = {
        planTask(711, 101, "梳理第九章知识框架", today, true),
        planTask(712, 101, "整理错题", today, false),
        planTask(713, 101, "重积分例题精做", today.addDays(1), false),
        planTask(714, 101, "期中真题限时一套", QDate(), false),
        planTask(715, 101, "考前公式默写", QDate(), false),
    };

    Plan done;
    done.id = 702;
    done.goal = QStringLiteral("六级词汇第一轮");
    done.status = QStringLiteral("COMPLETED");
    // The whole span lies in the past, and both task dates fall inside it.
    done.startDate = today.addDays(-30).toString(Qt::ISODate);
    done.endDate = today.addDays(-10).toString(Qt::ISODate);
    done.dailyMinutes = 30;
    done.createdAt = now.addDays(-31);
    done.tasks = {planTask(721, 102, "核心词汇 1-600", today.addDays(-30), true),
                  planTask(722, 102, "核心词汇 601-1200", today.addDays(-20), true)};

    // Status and daily minutes are left at their defaults and the task list stays empty. Its text
    // is plain prose, not fenced JSON, so code that shows a plan meets both kinds.
    Plan old;
    old.id = 703;
    old.goal = QStringLiteral("数据结构预习");
    old.startDate = today.addDays(-60).toString(Qt::ISODate);
    old.endDate = today.addDays(-45).toString(Qt::ISODate);
    old.createdAt = now.addDays(-61);
    old.aiContent = QStringLiteral("先读教材第一、二章，再把线性表的顺序存储和链式存储各写一遍。");
    return {active, done, old};
}

// Thirty days of foreground use for the usage pull: a few stretches a day
// across study and other modules, one crossing last midnight and several
// today, all ended before `nowMs`.
void seedUsage(Account &account, qint64 nowMs)
{
    // Seven of these count as study in isStudyModule; home, ai, community and statistics do not.
    // The study minutes of a day are therefore usually less than its total use.
    static const char *const modules[] = {"courses",   "home",  "notes",  "practice", "ai",        "focus",
                                          "community", "tasks", "review", "goals",    "statistics"};
    constexpr qint64 minute = 60000;
    // Converted to local time, since days and midnights below are local ones.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QDate today = now.date();
    // A fixed seed makes the sequence of lengths, gaps and modules the same at each start; only
    // the dates move. Adding or removing a call of next changes everything generated after it.
    quint32 seed = 20240817;
    // A linear congruential generator that relies on quint32 wrapping round. The result lies
    // between 0 and bound - 1, so bound must not be 0.
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat with short periods in a generator of this kind.
        return (seed >> 8) % bound;
    };
    const auto add = [&account](const QString &id, const char *module, qint64 start, qint64 end) {
        // Drops empty and reversed stretches, which the clamping below can produce shortly after
        // midnight.
        if (end <= start)
            return;
        // Ids must be unique, because the map is keyed by them; segmentOrder separately records
        // the order of insertion.
        account.segments.insert(id, Segment{id, QString::fromLatin1(module), start, end});
        account.segmentOrder << id;
    };
    // Earlier days: three to six stretches between 08:00 and 22:00; a few
    // days are left empty.
    for (int d = 29; d >= 1; --d) {
        // For d from 29 down to 1 this leaves out days 19 and 8, so the history has gaps.
        if (d % 11 == 8)
            continue;
        const QDate day = today.addDays(-d);
        // The first stretch starts between 08:00 and 09:29.
        qint64 at = QDateTime(day, QTime(8, 0)).toMSecsSinceEpoch() + qint64(next(90)) * minute;
        // next(4) gives 0 to 3, hence three to six stretches.
        const int count = 3 + int(next(4));
        for (int k = 0; k < count; ++k) {
            // Between 8 and 57 minutes. It is drawn before the module is picked, which keeps the
            // sequence of draws fixed.
            const qint64 length = (8 + qint64(next(50))) * minute;
            add(QStringLiteral("seed-%1-%2").arg(d).arg(k), modules[next(std::size(modules))], at, at + length);
            // Moves past the stretch and a gap of 10 to 129 minutes, so the stretches of one day
            // do not overlap.
            at += length + (10 + qint64(next(120))) * minute;
        }
    }
    // Across last midnight.
    const qint64 midnight = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
    // Normally runs from 23:35 to 00:20, which gives studyMinutesOf a segment to split. If the
    // program starts at 00:10, the end is cut to 00:09, so the segment does not reach into the
    // future.
    add(QStringLiteral("seed-midnight"), "notes", std::min(midnight - 25 * minute, nowMs - 2 * minute),
        std::min(midnight + 20 * minute, nowMs - minute));
    // Today: stretches that end before now, newest last.
    const struct {
        const char *module;
        // Each entry ends before the next begins: the first runs from 190 to 155 minutes ago and
        // the second starts 150 minutes ago. The last one ends 19 minutes before now. A new entry
        // has to fit into one of the gaps.
        qint64 startBefore; // minutes before now
        qint64 length;      // minutes
    } todays[] = {{"courses", 190, 35}, {"home", 150, 8},      {"practice", 140, 26}, {"ai", 110, 12},
                  {"focus", 95, 30},    {"community", 60, 10}, {"notes", 45, 18},     {"home", 25, 6}};
    int k = 0;
    for (const auto &t : todays) {
        // No stretch starts before 00:21, one minute after the midnight stretch ends. From 03:31
        // on even the oldest entry, 190 minutes back, is not moved.
        const qint64 start = std::max(midnight + 21 * minute, nowMs - t.startBefore * minute);
        // At 00:10 the start would be 00:21 and the end 00:09, so add drops the stretch.
        add(QStringLiteral("seed-today-%1").arg(k++), t.module, start,
            std::min(start + t.length * minute, nowMs - minute));
    }
}

// The modules whose time counts as study, as the app's usage ledger counts
// them.
bool isStudyModule(const QString &module)
{
    // A plain list of module names; one that is not listed, such as home, does not count.
    static const QStringList study = {QStringLiteral("courses"),     QStringLiteral("tasks"), QStringLiteral("plans"),
                                      QStringLiteral("practice"),    QStringLiteral("notes"), QStringLiteral("review"),
                                      QStringLiteral("cet"),         QStringLiteral("focus"), QStringLiteral("goals"),
                                      QStringLiteral("study_action")};
    return study.contains(module);
}

// Whole minutes of study per local day, a segment across midnight split at
// it.
QMap<QDate, int> studyMinutesOf(const Account &account)
{
    // Sums milliseconds first and rounds once per day at the end, so short pieces are not lost one
    // by one.
    QMap<QDate, qint64> ms;
    for (const Segment &s : account.segments) {
        if (!isStudyModule(s.module))
            continue;
        qint64 from = s.startMs;
        // Each turn handles the part of the segment that lies in one day. For 23:35 to 00:20 the
        // first turn adds 25 minutes to yesterday and the second 20 minutes to today. An empty
        // segment adds nothing.
        while (from < s.endMs) {
            const QDate day = QDateTime::fromMSecsSinceEpoch(from).date();
            // Taken from the calendar and not as 24 hours later, so a day with a clock change is
            // still cut at its own midnight.
            const qint64 dayEnd = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
            const qint64 to = std::min(s.endMs, dayEnd);
            ms[day] += to - from;
            from = to;
        }
    }
    QMap<QDate, int> out;
    // Rounds down: 90500 ms become 1 minute. A day with less than a minute is kept with 0, which
    // is why seedCheckIns tests for more than 0.
    for (auto it = ms.cbegin(); it != ms.cend(); ++it)
        out.insert(it.key(), int(it.value() / 60000));
    return out;
}

// Checked in on each day studied before today; two of this month's days
// in the streak were made up.
void seedCheckIns(Account &account, const QDate &today)
{
    for (auto it = account.studyMinutes.cbegin(); it != account.studyMinutes.cend(); ++it) {
        // Today is left out even if there is study time, so today's check-in is still to be made.
        if (it.key() < today && it.value() > 0)
            account.checkIn.checked.insert(it.key());
    }
    int madeUp = 0;
    // Tries 2, 5, 8 and 11 days ago and stops after two hits.
    for (int i = 2; i <= 12 && madeUp < 2; i += 3) {
        const QDate day = today.addDays(-i);
        // Ends the search at the first day that is in another month or was not checked in. On the
        // 4th of a month only the day 2 days ago can qualify, since 5 days ago is already last
        // month; on the 2nd none can.
        if (day.month() != today.month() || !account.checkIn.checked.contains(day))
            break;
        // A made-up day stays in checked as well, so madeUp is a subset of it.
        account.checkIn.madeUp.insert(day);
        ++madeUp;
    }
}

// The student's study buddies (four: unread from none to over a hundred,
// one pinned, one with a remark), one open request and one that arrives
// half a minute after the list is first read, and the buddy directory with
// five recommendations (one of them a buddy already). Every UID has seven
// digits.
void seedBuddies(Account &student, const QDateTime &now)
{
    // Fills in what the four buddies share; remark, group, pin and last message are set afterwards
    // on those that have them.
    const auto buddy = [&](qint64 id, const char *nickname, const char *uid, int unread, const char *goal,
                           int friendDays) {
        Partner p;
        p.id = id;
        p.nickname = QString::fromUtf8(nickname);
        p.uid = QString::fromLatin1(uid);
        p.unread = unread;
        p.studyGoal = QString::fromUtf8(goal);
        p.friendSince = now.addDays(-friendDays);
        // A starting value that each buddy below replaces with the time of its last message.
        p.lastAt = p.friendSince;
        return p;
    };
    Partner yu = buddy(501, "周雨晴", "2403217", 2, "期末高数 90 分", 40);
    yu.lastPreview = QStringLiteral("明天图书馆见？六点半三楼");
    yu.lastAt = now.addSecs(-12 * 60);
    // 128 unread messages are the case for a count with three digits.
    Partner mo = buddy(502, "陈子墨", "2405553", 128, "考研数学一 130+", 75);
    mo.lastPreview = QStringLiteral("我把线代错题整理发群里了，记得看");
    mo.lastAt = now.addDays(-1);
    // The contrasting case: nothing unread, no study goal, a remark and a group name, and a last
    // message sent by the student.
    Partner man = buddy(503, "林小满", "2407771", 0, "", 120);
    man.remark = QStringLiteral("数学搭子");
    man.groupName = QStringLiteral("考研搭子");
    man.lastPreview = QStringLiteral("好");
    man.lastMine = true;
    man.lastAt = now.addDays(-3);
    Partner xu = buddy(504, "许知远", "2409012", 5, "六级 550", 9);
    // The pinned buddy is also the last in the list below, which runs in id order; neither the pin
    // nor the last message decides the order here.
    xu.pinned = true;
    xu.lastPreview = QStringLiteral("今天的单词打卡完成啦");
    xu.lastAt = now.addSecs(-2 * 3600);
    student.partners = {yu, mo, man, xu};

    BuddyHome &home = student.buddyHome;
    // Ids, names and uids of both senders appear again in the directory below and must agree with
    // it. The last field is the delay in milliseconds: 0 for the open request, 30000 for the one
    // that arrives later.
    home.requests = {
        BuddyRequest{801, 10021, QStringLiteral("顾南星"), QStringLiteral("3101024"), QStringLiteral("保研加油"),
                     now.addSecs(-3 * 3600), 0},
        BuddyRequest{802, 10022, QStringLiteral("沈一帆"), QStringLiteral("3101025"), QString(), now, 30000},
    };
    // Builds one directory entry; the fourth field is left empty for everyone.
    const auto person = [](qint64 id, const char *uid, const char *nickname, QStringList reasons, bool recommended) {
        return BuddyPerson{id,        QString::fromLatin1(uid), QString::fromUtf8(nickname),
                           QString(), std::move(reasons),       recommended};
    };
    // The first entry is the buddy with id 504 from the list above, under the same uid. The
    // reasons range from none to three. The last three entries are not recommended and are present
    // only in the directory, among them the two who sent requests.
    home.people = {
        person(504, "2409012", "许知远", {QStringLiteral("都在备考六级")}, true),
        person(10023, "3101026", "宋清禾", {QStringLiteral("同校同专业"), QStringLiteral("都在备考六级")}, true),
        person(10024, "3101027", "唐果", {QStringLiteral("每天学习 2 小时以上")}, true),
        person(10025, "3101028", "白露", {}, true),
        person(10026, "3101029", "江屿",
               {QStringLiteral("都选了数据结构"), QStringLiteral("常在晚上学习"), QStringLiteral("目标相近")}, true),
        person(10021, "3101024", "顾南星", {}, false),
        person(10022, "3101025", "沈一帆", {}, false),
        person(10027, "3101030", "陆星河", {}, false),
    };
}

} // namespace

// Builds each account as a local value and hands it over complete: the student, then the
// administrator, then the members. Steps that derive data from other data have to keep their
// order, and nothing can be added to an account once it has been moved into the store.
void Store::seedDemo()
{
    // The day from which the offsets below count. The this-> is needed because the local variable
    // hides the method of the same name.
    const QDate today = this->today();
    const QDateTime now = this->now();
    const QString semester = semesterOf(today);

    Account student;
    student.id = demo::kStudentId;
    student.uid = QStringLiteral("20240817");
    student.phone = QString::fromLatin1(demo::kStudentPhone);
    student.nickname = QStringLiteral("林知夏");
    student.email = QStringLiteral("zhixia.lin@example.com");
    student.studyGoal = QStringLiteral("期末绩点 3.8，六月通过英语六级");
    student.dailyAvailableTime = 120;
    student.createdAt = now.addDays(-86);

    // The code below picks single courses by their position in this list, so a new course belongs
    // at the end. Course 105 writes its morning times as 8:00 and 9:40 without a leading zero, so
    // both spellings occur in the data.
    student.courses = {
        course(101, "高等数学（下）", "王建国", 5, "#4F46E5", 58,
               {slot(1, "08:00", "09:40", "教三-201"), slot(3, "10:00", "11:40", "教三-201")}, semester),
        course(102, "大学英语（四）", "陈雨桐", 2, "#10B981", 64,
               {slot(2, "08:00", "09:40", "外语楼-305"), slot(4, "14:00", "15:40", "外语楼-305")}, semester),
        course(103, "数据结构", "刘思远", 4, "#F59E0B", 47,
               {slot(2, "10:00", "11:40", "信息楼-502"), slot(5, "08:00", "09:40", "信息楼机房三")}, semester),
        course(104, "大学物理", "赵明", 3.5, "#EF4444", 39,
               {slot(3, "14:00", "15:40", "理学楼-108"), slot(7, "10:00", "11:40", "理学楼-108")}, semester),
        course(105, "线性代数", "孙立", 3, "", 22,
               {slot(6, "8:00", "9:40", "教二-110"), slot(7, "14:00", "15:40", "教二-110")}, semester),
    };
    // One colour as an integer ARGB value, one course without a colour.
    student.courses[3].color = double(0xFFEF4444u);
    // Position 4 is course 105. course() stored an empty string as its colour, which courseJson
    // would send; only a null or undefined colour is left out.
    student.courses[4].color = QJsonValue(QJsonValue::Null);
    // Together with the null colour this gives a course whose JSON has neither teacher nor color.
    student.courses[4].teacher.clear();
    student.courses[0].icon = QStringLiteral("functions");
    student.courses[0].description = QStringLiteral("多元函数微积分、重积分与曲线曲面积分");
    student.courses[2].description = QStringLiteral("线性表、树、图与常用查找排序算法");
    // 高等数学 starts with its lecture notes ready (chapter_practice.cpp
    // serves their content); the other courses have none yet.
    student.materials[101] = Materials{QStringLiteral("READY"), 0, 4};

    // The first four are today's: one done and three open, the same number that the newest
    // notification mentions. The next six go back five days, with task 214 left open after its day
    // has passed.
    student.tasks = {
        task(201, 101, "复习高数第九章：多元函数微分", today, 45, "HIGH", true),
        task(202, 102, "背诵六级核心词汇 50 个", today, 30, "MEDIUM", false),
        task(203, 103, "完成数据结构实验三：二叉树遍历", today, 90, "HIGH", false),
        task(204, 104, "整理大学物理电磁学笔记", today, 40, "LOW", false),
        task(211, 101, "高数习题 9.3：偏导数计算", today.addDays(-1), 60, "HIGH", true),
        task(212, 102, "六级听力真题一套", today.addDays(-1), 40, "MEDIUM", true),
        task(213, 103, "预习二叉搜索树", today.addDays(-2), 30, "MEDIUM", true),
        task(214, 104, "物理作业：静电场", today.addDays(-3), 50, "HIGH", false),
        task(215, 102, "英语作文：校园生活", today.addDays(-4), 45, "MEDIUM", true),
        task(216, 101, "整理第八章错题", today.addDays(-5), 35, "LOW", true),
        // Later this week, one from a goal-course item, one without a
        // course, one without course or date.
        task(221, 103, "知识点：链表的插入与删除", today.addDays(1), 30, "MEDIUM", false),
        task(222, 0, "阅读《如何高效学习》第三章", today.addDays(2), 25, "LOW", false),
        task(223, 0, "整理本学期学习计划", QDate(), 0, "MEDIUM", false),
    };
    // Position 10 is task 221, so a task inserted before it would shift the mark. It is planned
    // for tomorrow and therefore does not appear in today's curriculum plan.
    student.tasks[10].curriculumAtomId = 3001;
    // Positions 0 and 2 are tasks 201 and 203; the other tasks have no description.
    student.tasks[0].description = QStringLiteral("重点：全微分、复合函数求导、隐函数求导");
    student.tasks[2].description = QStringLiteral("实现先序、中序、后序和层序遍历，写实验报告");

    // Not sorted by date: the exams are 12, 40 and 5 days away. Code that needs the next one has
    // to compare dates, as upcomingExam does.
    student.exams = {
        exam(301, 101, "高等数学（下）期中考试", today.addDays(12), "09:00", "11:00", "教一-101", "MIDTERM",
             "课程考试"),
        exam(302, 102, "大学英语六级考试", today.addDays(40), "15:00", "17:20", "外语楼考点", "CERTIFICATION",
             "英语等级考试"),
        exam(303, 103, "数据结构上机测验", today.addDays(5), "14:00", "15:30", "信息楼机房三", "QUIZ", "课程考试"),
    };
    student.exams[0].notes = QStringLiteral("闭卷，可带计算器");
    // The target score is text, not a number.
    student.exams[1].targetScore = QStringLiteral("550");
    // One of every other type and status: a final already taken, a project
    // defence under way today and a cancelled quiz.
    student.exams.append(
        exam(304, 105, "线性代数期末考试", today.addDays(-20), "09:00", "11:00", "教三-205", "FINAL", "课程考试"));
    // last() means the exam just appended, so these lines must stay between this append and the
    // next.
    student.exams.last().status = QStringLiteral("COMPLETED");
    student.exams.last().targetScore = QStringLiteral("85");
    // Has no course, no end time and no category, and takes place today.
    student.exams.append(exam(305, 0, "创新创业项目答辩", today, "13:30", "", "创业园报告厅", "OTHER", ""));
    student.exams.last().status = QStringLiteral("ONGOING");
    student.exams.append(exam(306, 101, "高等数学第三章小测", today.addDays(2), "10:00", "", "", "QUIZ", ""));
    // Being cancelled, it is passed over as the next exam of course 101, although it is only two
    // days away.
    student.exams.last().status = QStringLiteral("CANCELLED");

    // Newest first, with ids falling from 425 to 401 as the times go back. A new entry at the top
    // needs a higher id and a later time to keep both orders. Seven entries are unread, among them
    // two older than a day, so the unread ones do not form one block. The last entry is as old as
    // the account, 86 days.
    student.notifications = {
        notice(425, "TASK_REMINDER", "今日任务提醒", "你今天还有 3 项学习任务未完成，加油！", false,
               now.addSecs(-2 * 3600)),
        notice(424, "POST_LIKE", "有人赞了你的帖子", "周雨晴 赞了你的帖子《高数期中复习提纲分享》", false,
               now.addSecs(-5 * 3600)),
        notice(423, "COMMENT", "新的评论", "陈子墨 评论了你的帖子：太有用了，感谢分享！", false,
               now.addSecs(-7 * 3600)),
        notice(422, "FOLLOW", "新的关注", "林晓 关注了你", false, now.addSecs(-9 * 3600)),
        notice(421, "SYSTEM", "系统维护通知", "本周六 02:00-04:00 系统维护，期间可能无法同步学习数据。", false,
               now.addSecs(-20 * 3600)),
        notice(420, "EXAM_REMINDER", "考试提醒", "高等数学（下）期中考试还有 12 天", true, now.addDays(-1)),
        notice(419, "REPLY", "新的回复", "王一凡 回复了你的评论：我也是这么做的", false,
               now.addDays(-1).addSecs(-3600)),
        notice(418, "PLAN_REMINDER", "学习计划提醒", "本周的复习计划还剩 2 天，记得按时完成。", true, now.addDays(-2)),
        notice(417, "COMMENT_LIKE", "有人赞了你的评论", "赵思远 赞了你的评论", true, now.addDays(-2).addSecs(-1800)),
        notice(416, "MENTION", "有人提到了你", "李航 在帖子《考研英语作文模板》中提到了你", false, now.addDays(-3)),
        notice(415, "TASK_REMINDER", "任务即将到期", "「线性代数第二章习题」将在今晚 22:00 到期", true,
               now.addDays(-3).addSecs(-7200)),
        notice(414, "POST_LIKE", "有人赞了你的帖子", "孙悦 赞了你的帖子《数据结构错题整理》", true, now.addDays(-4)),
        notice(413, "SYSTEM", "新功能上线", "学习数据页新增了课程分布视图，快去看看吧。", true, now.addDays(-5)),
        notice(412, "FOLLOW", "新的关注", "周雨晴 关注了你", true, now.addDays(-6)),
        notice(411, "EXAM_REMINDER", "考试提醒", "大学英语六级考试还有 30 天", true, now.addDays(-7)),
        notice(410, "COMMENT", "新的评论", "陈子墨 评论了你的帖子：能分享一下资料吗？", true, now.addDays(-8)),
        notice(409, "PLAN_REMINDER", "计划已生成", "阿澄为你生成了新的一周学习计划。", true, now.addDays(-9)),
        notice(408, "REPLY", "新的回复", "林晓 回复了你的评论：谢谢！", true, now.addDays(-10)),
        notice(407, "MENTION", "有人提到了你", "王一凡 在评论中提到了你", true, now.addDays(-12)),
        notice(406, "COMMENT_LIKE", "有人赞了你的评论", "李航 赞了你的评论", true, now.addDays(-14)),
        notice(405, "TASK_REMINDER", "今日任务提醒", "你今天的学习任务已全部完成，真棒！", true, now.addDays(-16)),
        notice(404, "SYSTEM", "账号安全提醒", "你的账号在新设备上登录，如非本人操作请及时修改密码。", true,
               now.addDays(-20)),
        notice(403, "POST_LIKE", "有人赞了你的帖子", "赵思远 赞了你的帖子《高数期中复习提纲分享》", true,
               now.addDays(-25)),
        notice(402, "FOLLOW", "新的关注", "孙悦 关注了你", true, now.addDays(-40)),
        notice(401, "SYSTEM", "欢迎来到澄屿", "设定一个学习目标，阿澄会帮你安排每天的任务。", true, now.addDays(-86)),
    };
    // Oldest first, the opposite of the notifications. Two entries share an address, so an address
    // does not identify a device.
    student.logins = {
        LoginEntry{QStringLiteral("iPhone 15 · iOS 18"), QStringLiteral("112.64.23.18"), now.addDays(-40)},
        LoginEntry{QStringLiteral("Windows 11 · Brenmoor 桌面端"), QStringLiteral("10.12.8.34"), now.addDays(-6)},
        LoginEntry{QStringLiteral("iPad Air · iPadOS 18"), QStringLiteral("112.64.23.18"), now.addDays(-2)},
        LoginEntry{QStringLiteral("MacBook Pro · Brenmoor 桌面端"), QStringLiteral("10.12.8.51"),
                   now.addSecs(-5 * 3600)},
    };
    seedAiUse(student, today, 7);
    seedBuddies(student, now);
    student.plans = demoPlans(today, now);
    // A study goal whose subjects have a curriculum in the demo.
    student.studyProfile =
        QJsonObject{{QStringLiteral("goalType"), QStringLiteral("EXAM_POSTGRAD")},
                    {QStringLiteral("school"), QStringLiteral("清华大学")},
                    {QStringLiteral("schoolCode"), QStringLiteral("10003")},
                    {QStringLiteral("grade"), QStringLiteral("2023")},
                    {QStringLiteral("currentGrade"), QStringLiteral("大三")},
                    {QStringLiteral("targetYear"), QStringLiteral("2027")},
                    {QStringLiteral("discipline"), QStringLiteral("计算机类")},
                    {QStringLiteral("major"), QStringLiteral("计算机科学与技术")},
                    {QStringLiteral("majorCode"), QStringLiteral("081200")},
                    {QStringLiteral("examCode"), QStringLiteral("408")},
                    {QStringLiteral("subjects"),
                     QJsonArray{QStringLiteral("高等数学"), QStringLiteral("英语"), QStringLiteral("数据结构")}}};
    // Has to be set along with the profile: curriculum.cpp takes no subjects from a profile
    // without this flag. The three subject names above match its table exactly.
    student.hasStudyProfile = true;
    // One story for every screen: the usage segments are the record; the
    // daily study minutes (the sidebar's week, the overview, the streak) are
    // their study modules' time, and the student checked in on every day
    // studied before today.
    seedUsage(student, nowMs());
    // Replaces the whole map with what the segments add up to, so it must run after seedUsage, and
    // any minutes entered earlier would be lost.
    student.studyMinutes = studyMinutesOf(student);
    // Reads the study minutes, so it has to follow the line above; before it, there would be no
    // day to check in.
    seedCheckIns(student, today);
    student.earlierStudyHours = 96;
    student.quota = Quota{true, 50, 10, 18, 0};
    // This and the next lines are fixed figures, not counted from any list seeded here.
    student.followers = 12;
    student.following = 9;
    student.achievements = 6;
    student.exp = 2340;
    student.reviewDue = 3;
    cet::seedProgress(student, today);
    // The student is moved out here and must not be used afterwards. The password is passed beside
    // the account, not as one of the fields set above.
    addAccount(std::move(student), QString::fromLatin1(demo::kStudentPassword));

    Account admin;
    admin.id = demo::kAdminId;
    admin.uid = QStringLiteral("10000001");
    admin.phone = QString::fromLatin1(demo::kAdminPhone);
    admin.nickname = QStringLiteral("澄屿管理员");
    // Set explicitly, while the student keeps the default role.
    admin.role = QStringLiteral("ADMIN");
    admin.createdAt = now.addDays(-200);
    admin.notifications = {notice(601, "SYSTEM", "系统通知", "本地演示服务已启动。", false, now)};
    // Entered directly: the administrator has no usage segments from which minutes could be
    // derived.
    admin.studyMinutes.insert(today, 20);
    admin.logins = {
        LoginEntry{QStringLiteral("Windows 11 · Brenmoor 桌面端"), QStringLiteral("10.0.0.2"), now.addDays(-1)}};
    // The smallest scale: today gets 3 % 23 + 1 = 4 calls and 4 * 260 = 1040 tokens.
    seedAiUse(admin, today, 1);
    admin.quota = Quota{true, 0, 0, 35, 0};
    addAccount(std::move(admin), QString::fromLatin1(demo::kAdminPassword));

    seedMembers(*this, today, now);

    // Lifts the mark above the ids written out in this file, the highest of which are in the
    // 20000s. The maximum keeps a mark that is already higher.
    m_lastId = std::max<qint64>(m_lastId, 100000);
}

} // namespace bm::standin
