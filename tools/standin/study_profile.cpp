// The study-profile area: the student's study goal (GET and POST
// "/study-profile") and a small admissions catalogue for the goal form's
// searches: schools, the majors of a school and the exam options of a
// school and major.

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// One row of the school catalogue. The pointers refer to string literals; code is plain ASCII
// digits and is read as Latin-1, while name and region hold Chinese text and have to go through
// QString::fromUtf8 or they would come out garbled.
struct School {
    const char *code;
    const char *name;
    const char *region;
};

// One major as offered by one school. The code alone is not unique: 081200 appears under 10003,
// 10001 and 10335, so a row is identified by schoolCode and code together.
struct Major {
    const char *schoolCode;
    const char *code;
    const char *name;
    const char *degreeType;
    const char *field;
    const char *discipline;
};

const School kSchools[] = {
    {"10001", "北京大学", "北京"},     {"10003", "清华大学", "北京"}, {"10006", "北京航空航天大学", "北京"},
    {"10248", "上海交通大学", "上海"}, {"10335", "浙江大学", "浙江"}, {"10486", "武汉大学", "湖北"},
};

// Each schoolCode here has to equal a code in kSchools, because majors() compares them exactly. A
// school without rows, such as 10006 or 10248, simply gets an empty list.
const Major kMajors[] = {
    {"10003", "081200", "计算机科学与技术", "学术学位", "工学", "计算机类"},
    {"10003", "085404", "计算机技术", "专业学位", "电子信息", "计算机类"},
    {"10001", "081200", "计算机科学与技术", "学术学位", "工学", "计算机类"},
    {"10001", "040101", "教育学原理", "学术学位", "教育学", "教育学类"},
    {"10335", "081200", "计算机科学与技术", "学术学位", "工学", "计算机类"},
    {"10486", "020101", "政治经济学", "学术学位", "经济学", "经济学类"},
};

QJsonArray texts(std::initializer_list<const char *> items)
{
    QJsonArray out;
    for (const char *item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// Builds one exam option for examOptions(). An empty directions list still yields the key with an
// empty array, as option 311 shows.
QJsonObject option(const char *code, const char *label, std::initializer_list<const char *> subjects,
                   std::initializer_list<const char *> directions)
{
    return {{QStringLiteral("code"), QString::fromUtf8(code)},
            {QStringLiteral("label"), QString::fromUtf8(label)},
            {QStringLiteral("subjects"), texts(subjects)},
            {QStringLiteral("directions"), texts(directions)}};
}

// The envelope shared by schools() and majors(): the rows go under listKey, next to the same
// catalogue details. examOptions() builds its own object, which has no source key.
QJsonObject catalog(const QString &listKey, const QJsonArray &items)
{
    return {{listKey, items},
            {QStringLiteral("catalogYear"), 2026},
            {QStringLiteral("source"), QStringLiteral("中国研究生招生信息网")},
            {QStringLiteral("available"), true}};
}

// True when the query is a substring of at least one field, ignoring case. For schools, "100"
// finds 10001, 10003 and 10006 by code, and "北京" finds the same three by name or region.
bool matches(const QString &query, std::initializer_list<QString> fields)
{
    // A blank search box lists the whole catalogue instead of nothing.
    if (query.isEmpty())
        return true;
    for (const QString &f : fields) {
        if (f.contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The goal in one line, as the server labels it: "考研 · 清华大学 · 计算机科学与技术".
QString goalLabel(const QJsonObject &profile)
{
    const QString type = profile.value(QStringLiteral("goalType")).toString();
    QStringList parts;
    if (type == QLatin1String("EXAM_POSTGRAD"))
        parts << QStringLiteral("考研");
    else if (type == QLatin1String("EXAM_CERT"))
        parts << QStringLiteral("考证");
    else if (type == QLatin1String("COURSE_SYNC"))
        parts << QStringLiteral("课程同步");
    // Empty parts are left out before joining, so a goal with a major but no school gets no
    // doubled separator.
    for (const char *key : {"school", "major"}) {
        const QString text = profile.value(QString::fromLatin1(key)).toString();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" · "));
}

Reply profile(Call &call)
{
    const Account &a = call.me();
    // Without a saved goal the reply succeeds but carries no profile, which differs from a profile
    // whose texts are empty.
    if (!a.hasStudyProfile)
        return Reply::ok();
    // Works on a copy: the label is derived on each read and does not get into the saved profile,
    // so it cannot go stale when the goal changes.
    QJsonObject answer = a.studyProfile;
    answer.insert(QStringLiteral("goalLabel"), goalLabel(a.studyProfile));
    return Reply::ok(answer);
}

// The profile is saved whole; every key is text except the subject list.
Reply saveProfile(Call &call)
{
    Account &a = call.me();
    const QJsonObject body = call.body();
    static const char *const keys[] = {"goalType",   "school",     "schoolCode", "grade",     "currentGrade",
                                       "targetYear", "discipline", "major",      "majorCode", "examCode"};
    // The new profile is built aside and checked first; the account is touched only after the last
    // refusal, so a rejected request leaves the earlier goal as it was.
    QJsonObject stored;
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        // A key that gives no text is stored as an empty string. The new object replaces the old
        // one instead of being merged into it, so a value left out of this request does not
        // survive from the previous save.
        stored.insert(name, optText(body, name).value_or(QString()));
    }
    // Read from stored, so a goalType without text is refused here along with unknown ones. The
    // accepted values are those goalLabel() translates; a new type has to be added in both places,
    // or its label would lack the leading word.
    const QString goalType = stored.value(QStringLiteral("goalType")).toString();
    if (goalType != QLatin1String("EXAM_POSTGRAD") && goalType != QLatin1String("EXAM_CERT")
        && goalType != QLatin1String("COURSE_SYNC"))
        return Reply::refuse(400, QStringLiteral("目标类型不正确"));
    const QJsonValue subjects = body.value(QStringLiteral("subjects"));
    QJsonArray list;
    // Three cases: an array must hold only strings, a missing or null value means an empty list,
    // and anything else, such as a single string, is refused.
    if (subjects.isArray()) {
        for (const QJsonValue &s : subjects.toArray()) {
            if (!s.isString())
                return Reply::refuse(400, QStringLiteral("科目格式不正确"));
            list.append(s);
        }
    } else if (!subjects.isUndefined() && !subjects.isNull()) {
        return Reply::refuse(400, QStringLiteral("科目格式不正确"));
    }
    stored.insert(QStringLiteral("subjects"), list);
    a.studyProfile = stored;
    a.hasStudyProfile = true;
    return Reply::ok(stored);
}

Reply schools(Call &call)
{
    // A missing q becomes empty text, and trimming does the same to a query of blanks, so both
    // list all schools.
    const QString q = call.query(QStringLiteral("q")).value_or(QString()).trimmed();
    QJsonArray out;
    for (const School &s : kSchools) {
        const QString code = QString::fromLatin1(s.code);
        const QString name = QString::fromUtf8(s.name);
        if (!matches(q, {code, name, QString::fromUtf8(s.region)}))
            continue;
        out.append(QJsonObject{{QStringLiteral("code"), code},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("region"), QString::fromUtf8(s.region)}});
    }
    return Reply::ok(catalog(QStringLiteral("schools"), out));
}

// Lists the majors of one school, narrowed by q on code or name. For schoolCode 10001, an empty q
// gives two rows and "0812" leaves only 081200.
Reply majors(Call &call)
{
    const QString school = call.query(QStringLiteral("schoolCode")).value_or(QString());
    const QString q = call.query(QStringLiteral("q")).value_or(QString()).trimmed();
    QJsonArray out;
    for (const Major &m : kMajors) {
        // The school must match exactly, unlike the substring search on q. Without a schoolCode no
        // row matches, and the reply is a successful one with an empty list.
        if (school != QLatin1String(m.schoolCode))
            continue;
        const QString code = QString::fromLatin1(m.code);
        const QString name = QString::fromUtf8(m.name);
        if (!matches(q, {code, name}))
            continue;
        out.append(QJsonObject{{QStringLiteral("code"), code},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("degreeType"), QString::fromUtf8(m.degreeType)},
                               {QStringLiteral("field"), QString::fromUtf8(m.field)},
                               {QStringLiteral("discipline"), QString::fromUtf8(m.discipline)}});
    }
    return Reply::ok(catalog(QStringLiteral("majors"), out));
}

// Computer science has the "408" combination; Tsinghua's master of
// engineering has one combination shared by several directions.
Reply examOptions(Call &call)
{
    const QString school = call.query(QStringLiteral("schoolCode")).value_or(QString());
    const QString major = call.query(QStringLiteral("majorCode")).value_or(QString());
    QJsonArray out;
    // The major code picks the options; the school matters only inside this branch. 081200 gives
    // one option at 10001 but two at 10003. A major without a branch, such as 020101, gets an
    // empty examOptions array, not an error.
    if (major == QLatin1String("081200")) {
        out.append(option("408", "408 计算机学科专业基础", {"思想政治理论", "英语一", "数学一", "408"},
                          {"计算机系统结构", "计算机软件与理论"}));
        if (school == QLatin1String("10003"))
            out.append(option("912", "912 计算机专业基础综合", {"思想政治理论", "英语一", "数学一", "数据结构", "912"},
                              {"人工智能"}));
    } else if (major == QLatin1String("085404")) {
        out.append(option("11408", "11408 电子信息联考", {"思想政治理论", "英语二", "数学二", "408"},
                          {"软件工程", "网络空间安全", "人工智能", "大数据技术", "计算机应用"}));
    } else if (major == QLatin1String("040101")) {
        out.append(option("311", "311 教育学专业基础", {"思想政治理论", "英语一", "教育学专业基础"}, {}));
    }
    QJsonObject data{{QStringLiteral("examOptions"), out},
                     {QStringLiteral("catalogYear"), 2026},
                     {QStringLiteral("available"), true}};
    return Reply::ok(data);
}

// The profile handlers use call.me(), so those routes depend on Access::SignedIn; the catalogue
// routes ask for it as well, though their answers are the same for each account.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/study-profile"), Access::SignedIn, profile);
    router.add("POST", QStringLiteral("/study-profile"), Access::SignedIn, saveProfile);
    router.add("GET", QStringLiteral("/study-profile/catalog/schools"), Access::SignedIn, schools);
    router.add("GET", QStringLiteral("/study-profile/catalog/majors"), Access::SignedIn, majors);
    router.add("GET", QStringLiteral("/study-profile/catalog/exam-options"), Access::SignedIn, examOptions);
}

// A namespace-scope object whose constructor receives setup during static initialisation; no code
// here calls setup() directly. The unnamed namespace keeps area and setup apart from the same
// names in study.cpp.
const Area area("study_profile", setup);

} // namespace

} // namespace bm::standin
