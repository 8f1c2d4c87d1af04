/*
 * Checks the requests that AgentApi sends and what it makes of the answers, against a fake HTTP
 * server with a signed-in user. The describe() overloads turn each parsed record into a short
 * text, so one table can compare results of many types as plain strings. requests_data() builds
 * that table, and requests() runs the current row through the shared fixture. Uploads that cannot
 * be read, binary downloads, picture addresses, the stream URL and error texts have tests of their
 * own, since they do not fit the envelope pattern. Those tests register their handler on the
 * server before making the call, because the fixture's fallback answers with an envelope.
 */
#include "api/agent_api.h"
#include "endpoint_table.h"

#include <QTemporaryDir>

using namespace bm;
using namespace bm::test;

namespace bm {
// This and the overloads below sit in bm, beside the records, because the templates in
// endpoint_table.h find them by argument-dependent lookup when instantiated. In another namespace
// they would not be found, as they are declared after those templates.
QString describe(const AgentModelInfo &i)
{
    return QStringLiteral("model:") + i.model.value_or(QStringLiteral("none"));
}
// Shows isDone() next to the raw status, so a row pins both: LEARNED gives "item:LEARNED:done",
// while an empty status gives "item::open".
QString describe(const CurriculumItem &i)
{
    return QStringLiteral("item:") + i.status + (i.isDone() ? QStringLiteral(":done") : QStringLiteral(":open"));
}
QString describe(const StudyProfile &p)
{
    return QStringLiteral("profile:") + p.subjects.join(u',');
}
// Optional fields print "none" when absent, but catalogYear is a plain string and prints as
// nothing, so a missing year reads "year: source:...".
QString describe(const CatalogSearchAnswer &a)
{
    QStringList items;
    for (const CatalogItem &i : a.items)
        items << i.code + QLatin1Char('/') + i.name + QLatin1Char('/') + i.discipline;
    // All five values go into one arg() call, which substitutes them in a single pass. Chained
    // calls would also replace a "%2" that happened to occur inside an item's name.
    return QStringLiteral("[%1] year:%2 source:%3 unavailable:%4 message:%5")
        .arg(items.join(u';'), a.catalogYear, a.source.value_or(QStringLiteral("none")),
             a.unavailable ? QStringLiteral("yes") : QStringLiteral("no"), a.message.value_or(QStringLiteral("none")));
}
// Prints title() rather than the raw label, so the rows also cover the title of an option that
// came without a label.
QString describe(const ExamOptionsAnswer &a)
{
    QStringList options;
    for (const ExamOption &o : a.options)
        options << o.code + QLatin1Char('/') + o.title() + QLatin1Char('/') + o.subjects.join(u',') + QLatin1Char('/')
                + o.directions.join(u',');
    return QStringLiteral("[%1] available:%2 year:%3")
        .arg(options.join(u';'), a.available ? QStringLiteral("yes") : QStringLiteral("no"), a.catalogYear);
}
QString describe(const ChatMessage &m)
{
    // An absent id prints as -1. The number is filled in first, since digits cannot add a new
    // place marker, and then role and content are substituted together.
    return QStringLiteral("%1:%2:%3").arg(m.id.value_or(-1)).arg(m.role, m.content);
}
QString describe(const TaskModel &task)
{
    return QStringLiteral("%1:%2").arg(task.id).arg(task.title);
}
// A missing type prints as nothing and a missing title as "none": id 2 with only a title gives
// "session:2::复习", id 5 alone gives "session:5::none".
QString describe(const AgentSession &s)
{
    return QStringLiteral("session:%1:%2:%3")
        .arg(s.id ? QString::number(*s.id) : QStringLiteral("none"), s.type, s.title.value_or(QStringLiteral("none")));
}
// Prints mode and isActive() side by side, so the rows tie the two together: ACTIVE reads as
// active, INSTANT or an empty mode does not.
QString describe(const AgentSendReceipt &r)
{
    return QStringLiteral("run:%1 message:%2 mode:%3 active:%4")
        .arg(r.runId ? QString::number(*r.runId) : QStringLiteral("none"),
             r.agentMessageId ? QString::number(*r.agentMessageId) : QStringLiteral("none"), r.mode,
             r.isActive() ? QStringLiteral("yes") : QStringLiteral("no"));
}
QString describe(const AgentDecision &d)
{
    return QStringLiteral("status:%1 run:%2")
        .arg(d.status.value_or(QStringLiteral("none")), d.runId ? QString::number(*d.runId) : QStringLiteral("none"));
}
QString describe(const CompanionGreeting &g)
{
    return QStringLiteral("greeting:%1 session:%2")
        .arg(g.hasMessage ? QStringLiteral("yes") : QStringLiteral("no"),
             g.sessionId ? QString::number(*g.sessionId) : QStringLiteral("none"));
}
// Only the number of steps is shown, so a row using this says nothing about what a step contains.
QString describe(const AgentRun &run)
{
    return QStringLiteral("%1 %2 steps=%3").arg(run.id).arg(run.status).arg(run.steps.size());
}
} // namespace bm

// QTest::addColumn needs a declared metatype, and errorMessage_data() has a column of this type.
// The macro has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {
// An empty body cell means that nothing may be sent, which differs from the two bytes "{}". An
// empty query makes row() leave out the "?" as well.
const QByteArray kNoBody;
const QString kNoQuery;

// Run id 11 ends up in the request path, not in the body, which is why the rows using this expect
// "/api/agent/runs/11/tool-results". Fields not set here keep their defaults for the caller to
// fill in.
AgentApi::ToolResult toolResult(const char *id, bool ok)
{
    AgentApi::ToolResult r;
    r.runId = 11;
    r.toolCallId = QString::fromLatin1(id);
    r.ok = ok;
    return r;
}

// Builds the error of a failed HTTP answer without a server. A body that parses as a JSON object
// is attached as that object; anything else, such as "Bad Gateway" or an empty body, is attached
// as text.
ApiError httpError(int status, const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue decoded = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QString::fromUtf8(body));
    return ApiError(ApiError::Kind::BadResponse, QStringLiteral("HTTP"), status, decoded);
}
} // namespace

// Qt Test runs initTestCase() first, then each private slot, calling a slot named x once per row
// of x_data(). The members live for the whole run and are shared by all slots.
class TestAgentApi : public QObject
{
    Q_OBJECT
private:
    // The server's request log carries over from one test function to the next. A test that counts
    // requests therefore has to clear the log first, as runEndpointRow() does for each row.
    SignedInEndpointFixture m_env;
    // The directory and its files are removed when this member is destroyed, so the paths below
    // stay valid for every row that uploads them.
    QTemporaryDir m_dir;
    QString m_photo;
    QString m_document;

    // Adds one row, with path and query given apart so that most rows can pass kNoQuery. The cells
    // must follow the order of addEndpointColumns(): method, target, body and reply are all
    // QByteArray, so two of them swapped would not be caught by type.
    static void row(const char *name, const EndpointCall &call, const char *verb, const char *path,
                    const QString &query, const QByteArray &body, const QByteArray &data, const QString &result)
    {
        const QByteArray target = query.isEmpty() ? QByteArray(path) : path + ('?' + query.toUtf8());
        QTest::newRow(name) << call << QByteArray(verb) << target << body << data << result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_photo = m_dir.filePath(QStringLiteral("照片.png"));
        m_document = m_dir.filePath(QStringLiteral("upload.bin"));
        // Both files get five bytes, the "5" at the end of the expected upload cells. Each QFile
        // is closed, and so flushed, at the end of its loop pass, before an upload can read it.
        for (const QString &path : {m_photo, m_document}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("12345");
        }
    }

    // The lambdas run later, in requests(), once this function has returned, so what they use is
    // captured by value. Each AgentApi is a temporary that is gone before waitFor() gets the task,
    // so the tasks must work without the object that made them.
    void requests_data()
    {
        addEndpointColumns();
        // The text runEndpointRow() records when the call throws ParseError. Another exception
        // type is not caught there, so these rows accept a ParseError and nothing else.
        const QString any = QStringLiteral("ParseError");

        // Sessions and messages.
        row("sessions", call([=] { return AgentApi().sessions(false); }), "GET", "/api/agent/sessions", kNoQuery,
            kNoBody, R"([{"id":1,"type":"COMPANION"},{"id":2,"title":"复习"},{"type":"CHAT"}])",
            "[session:1:COMPANION:none,session:2::复习,session:none:CHAT:none]");
        // On a GET the desktop channel travels in the query; createSession below puts the same
        // value in its JSON body.
        row("sessions on the desktop", call([=] { return AgentApi().sessions(true); }), "GET", "/api/agent/sessions",
            "channel=DESKTOP", kNoBody, "[]", "[]");
        // One bad field fails the whole list; the element is not dropped and the title is not
        // turned into text.
        row("sessions: a title that is not text", call([=] { return AgentApi().sessions(false); }), "GET",
            "/api/agent/sessions", kNoQuery, kNoBody, R"([{"id":1,"title":3}])", any);
        row("sessions: data a map", call([=] { return AgentApi().sessions(false); }), "GET", "/api/agent/sessions",
            kNoQuery, kNoBody, R"({"id":1})", any);
        row("sessions: element not a map", call([=] { return AgentApi().sessions(false); }), "GET",
            "/api/agent/sessions", kNoQuery, kNoBody, R"([{"id":1},2])", any);
        // Without a channel the body is still an empty object, not an absent body.
        row("createSession posts {}", call([=] { return AgentApi().createSession(false); }), "POST",
            "/api/agent/sessions", kNoQuery, "{}", R"({"id":5})", "session:5::none");
        // The id 5.0 counts as the whole number 5.
        row("createSession on the desktop", call([=] { return AgentApi().createSession(true); }), "POST",
            "/api/agent/sessions", kNoQuery, R"({"channel":"DESKTOP"})", R"({"id":5.0,"type":"CHAT"})",
            "session:5:CHAT:none");
        row("createSession: data a list", call([=] { return AgentApi().createSession(false); }), "POST",
            "/api/agent/sessions", kNoQuery, "{}", "[]", any);
        // The empty reply means an envelope without "data", which succeeds with no value and is
        // described as "none".
        row("deleteSession", call([=] { return AgentApi().deleteSession(qint64(9)); }), "DELETE",
            "/api/agent/sessions/9", kNoQuery, kNoBody, "", "none");
        // The second message has no content and a card that is a list instead of a map. Neither
        // fails the parse: the content comes out empty, and the role keeps the case it was sent
        // in.
        row("messages", call([=] { return AgentApi().messages(qint64(3)); }), "GET", "/api/agent/sessions/3/messages",
            kNoQuery, kNoBody, R"([{"id":1,"role":"USER","content":"你好"},{"id":2,"role":"agent","card":[]}])",
            "[1:USER:你好,2:agent:]");
        // A null "data" is a success without a value, whereas data of the wrong shape, as in the
        // map row below, is a parse error.
        row("messages: data null", call([=] { return AgentApi().messages(qint64(3)); }), "GET",
            "/api/agent/sessions/3/messages", kNoQuery, kNoBody, "null", "none");
        row("messages: a message without role", call([=] { return AgentApi().messages(qint64(3)); }), "GET",
            "/api/agent/sessions/3/messages", kNoQuery, kNoBody, R"([{"id":1}])", any);
        row("messages: data a map", call([=] { return AgentApi().messages(qint64(3)); }), "GET",
            "/api/agent/sessions/3/messages", kNoQuery, kNoBody, R"({"role":"USER"})", any);
        // Unset optionals and false flags leave their keys out of the body altogether; they are
        // not sent as null or false.
        row("sendMessage, required keys only", call([=] {
                return AgentApi().sendMessage(qint64(3), QStringLiteral("解释一下"), QStringLiteral("c-1"),
                                              std::optional<QJsonObject>(), std::optional<QString>(), false, false);
            }),
            "POST", "/api/agent/sessions/3/messages", kNoQuery, R"({"text":"解释一下","clientMsgId":"c-1"})",
            R"({"runId":8,"mode":"ACTIVE"})", "run:8 message:none mode:ACTIVE active:yes");
        // The body is compared byte for byte, so the order of the keys matters here and not just
        // their presence.
        row("sendMessage, everything", call([=] {
                return AgentApi().sendMessage(
                    qint64(3), QStringLiteral("写个脚本"), QStringLiteral("c-2"),
                    std::optional<QJsonObject>(QJsonObject{{QStringLiteral("url"), QStringLiteral("/u/1.png")}}),
                    std::optional<QString>(QStringLiteral("CODE")), true, true);
            }),
            "POST", "/api/agent/sessions/3/messages", kNoQuery,
            R"({"text":"写个脚本","clientMsgId":"c-2","attachment":{"url":"/u/1.png"},"knowledgeMode":"CODE",)"
            R"("localTools":true,"workspace":true})",
            R"({"runId":9,"agentMessageId":20,"mode":"INSTANT"})", "run:9 message:20 mode:INSTANT active:no");
        // The false flag is dropped while the true one is sent, so the two are independent. The
        // empty answer also shows that no field of the receipt is required.
        row("sendMessage, one flag", call([=] {
                return AgentApi().sendMessage(qint64(3), QStringLiteral("t"), QStringLiteral("c-3"),
                                              std::optional<QJsonObject>(), std::optional<QString>(), false, true);
            }),
            "POST", "/api/agent/sessions/3/messages", kNoQuery, R"({"text":"t","clientMsgId":"c-3","workspace":true})",
            "{}", "run:none message:none mode: active:no");
        row("companionGreeting", call([=] { return AgentApi().companionGreeting(); }), "GET",
            "/api/agent/companion/greeting", kNoQuery, kNoBody, R"({"message":"早","sessionId":1})",
            "greeting:yes session:1");
        // This parse is lenient: a session id sent as text is treated as absent and does not raise
        // an error, and a null message counts as no greeting.
        row("companionGreeting: a session id that is not a number",
            call([=] { return AgentApi().companionGreeting(); }), "GET", "/api/agent/companion/greeting", kNoQuery,
            kNoBody, R"({"message":null,"sessionId":"1"})", "greeting:no session:none");
        // Elements that are not text are converted, so 2 becomes "2" and true becomes "true". Only
        // data that is not a list fails, as the next row shows.
        row("suggestions in text form", call([=] { return AgentApi().suggestions(); }), "GET", "/api/agent/suggestions",
            kNoQuery, kNoBody, R"(["今天学什么",2,true])", "[今天学什么,2,true]");
        row("suggestions: data a text", call([=] { return AgentApi().suggestions(); }), "GET", "/api/agent/suggestions",
            kNoQuery, kNoBody, R"("x")", any);

        // Runs, confirmations and desktop tool results.
        row("run", call([=] { return AgentApi().run(qint64(11)); }), "GET", "/api/agent/runs/11", kNoQuery, kNoBody,
            R"({"id":11,"status":"RUNNING","steps":[{"tool":"fs.read"}]})", "11 RUNNING steps=1");
        row("run: data a list", call([=] { return AgentApi().run(qint64(11)); }), "GET", "/api/agent/runs/11", kNoQuery,
            kNoBody, "[]", any);
        // The id is required in a run, in contrast to the session list above, where an element
        // without one is accepted.
        row("run: id missing", call([=] { return AgentApi().run(qint64(11)); }), "GET", "/api/agent/runs/11", kNoQuery,
            kNoBody, R"({"status":"RUNNING"})", any);
        // The action is in the path alone, so the POST carries no body. The answer's data is
        // handed back as raw JSON.
        row("cancelRun", call([=] { return AgentApi().cancelRun(qint64(11)); }), "POST", "/api/agent/runs/11/cancel",
            kNoQuery, kNoBody, R"({"status":"CANCELLED"})", R"({"status":"CANCELLED"})");
        row("confirmAction", call([=] { return AgentApi().confirmAction(qint64(4)); }), "POST",
            "/api/agent/confirmations/4/confirm", kNoQuery, kNoBody, R"({"runId":11})", "status:none run:11");
        row("rejectAction", call([=] { return AgentApi().rejectAction(qint64(4)); }), "POST",
            "/api/agent/confirmations/4/reject", kNoQuery, kNoBody, R"({"status":"REJECTED"})",
            "status:REJECTED run:none");
        {
            // The lambda copies the result, so the local may end with this block although the call
            // runs later.
            AgentApi::ToolResult ok = toolResult("tc-1", true);
            ok.data = QJsonObject{{QStringLiteral("entries"), QJsonArray{QStringLiteral("a.py")}}};
            row("submitToolResult with data", call([=] { return AgentApi().submitToolResult(ok); }), "POST",
                "/api/agent/runs/11/tool-results", kNoQuery,
                R"({"toolCallId":"tc-1","ok":true,"data":{"entries":["a.py"]}})", "{}", "{}");
            AgentApi::ToolResult refused = toolResult("tc-2", false);
            // A JSON null as data leaves the "data" key out of the body, while the error code and
            // message are sent. The row above shows the opposite case, with data and no error
            // keys.
            refused.data = QJsonValue(QJsonValue::Null);
            refused.errorCode = QStringLiteral("DENIED");
            refused.errorMessage = QStringLiteral("用户拒绝读取");
            row("submitToolResult refused", call([=] { return AgentApi().submitToolResult(refused); }), "POST",
                "/api/agent/runs/11/tool-results", kNoQuery,
                R"({"toolCallId":"tc-2","ok":false,"errorCode":"DENIED","errorMessage":"用户拒绝读取"})", "{}", "{}");
        }

        // Models and uploads.
        row("agentModels", call([=] { return AgentApi().agentModels(); }), "GET", "/api/agent/models", kNoQuery,
            kNoBody, R"([{"key":"m1","default":true}])", R"([{"default":true,"key":"m1"}])");
        row("agentModelInfo", call([=] { return AgentApi().agentModelInfo(); }), "GET", "/api/agent/model", kNoQuery,
            kNoBody, R"({"model":"m1"})", "model:m1");
        row("agentModelInfo without a model", call([=] { return AgentApi().agentModelInfo(); }), "GET",
            "/api/agent/model", kNoQuery, kNoBody, "{}", "model:none");
        // A missing model is accepted as "none", but one of the wrong type fails the call.
        row("agentModelInfo, model not a text", call([=] { return AgentApi().agentModelInfo(); }), "GET",
            "/api/agent/model", kNoQuery, kNoBody, R"({"model":3})", any);
        row("saveAgentModelPreference", call([=] { return AgentApi().saveAgentModelPreference(QStringLiteral("m2")); }),
            "PUT", "/api/agent/model-preference", kNoQuery, R"({"key":"m2"})", R"({"model":"m2"})",
            R"({"model":"m2"})");
        // The cell reads field name, file name, media type and size. The non-ASCII name must
        // arrive as plain UTF-8 in the part's header. The path is a member, hence the capture of
        // this.
        row("uploadAgentImage", call([=, this] { return AgentApi().uploadAgentImage(m_photo); }), "POST",
            "/api/files/agent-image", kNoQuery, "file|照片.png|image/png|5", R"({"url":"/uploads/agent-images/1.png"})",
            R"({"url":"/uploads/agent-images/1.png"})");
        // The name passed by the caller wins over the one on disk: the file is upload.bin, yet the
        // part goes out as 讲义.pdf with a PDF media type.
        row("uploadDocument",
            call([=, this] { return AgentApi().uploadDocument(m_document, QStringLiteral("讲义.pdf")); }), "POST",
            "/api/files/document", kNoQuery, "file|讲义.pdf|application/pdf|5", R"({"name":"讲义.pdf"})",
            R"({"name":"讲义.pdf"})");

        // Study and curriculum.
        row("studyToday", call([=] { return AgentApi().studyToday(); }), "GET", "/api/study/today", kNoQuery, kNoBody,
            "{}", "{}");
        // In this query a space is sent as %20, unlike in streamUrl(), which writes "+". A status
        // that is missing or not text becomes empty, and such an item counts as open.
        row("curriculum", call([=] { return AgentApi().curriculum(QStringLiteral("高数 A")); }), "GET",
            "/api/study/curriculum", "subject=%E9%AB%98%E6%95%B0%20A", kNoBody,
            R"([{"status":"LEARNED"},{"status":3},{}])", "[item:LEARNED:done,item::open,item::open]");
        row("curriculumSubjects", call([=] { return AgentApi().curriculumSubjects(); }), "GET",
            "/api/study/curriculum/subjects", kNoQuery, kNoBody, R"(["数学","英语"])", "[数学,英语]");
        row("curriculumToday", call([=] { return AgentApi().curriculumToday(); }), "POST",
            "/api/study/curriculum/today", kNoQuery, kNoBody, "{}", "{}");
        row("generateCurriculum", call([=] { return AgentApi().generateCurriculum(QStringLiteral("数学")); }), "POST",
            "/api/study/curriculum/generate", kNoQuery, R"({"subject":"数学"})", "[]", "[]");
        // The task is taken from the "task" key inside the data; "created" beside it has no part
        // in the result.
        row("curriculumStudyTask", call([=] { return AgentApi().curriculumStudyTask(qint64(21)); }), "POST",
            "/api/study/curriculum/21/study-task", kNoQuery, kNoBody,
            R"({"task":{"id":3,"title":"导数","status":"TODO","taskType":"STUDY","priority":"HIGH"},"created":true})",
            "3:导数");
        // Data that looks like a task itself is not accepted in place of the wrapped one.
        row("curriculumStudyTask: task missing", call([=] { return AgentApi().curriculumStudyTask(qint64(21)); }),
            "POST", "/api/study/curriculum/21/study-task", kNoQuery, kNoBody, R"({"id":3,"title":"导数"})", any);
        row("curriculumStudyTask: task not a map", call([=] { return AgentApi().curriculumStudyTask(qint64(21)); }),
            "POST", "/api/study/curriculum/21/study-task", kNoQuery, kNoBody, R"({"task":[3]})", any);
        // The wrapper is right but the task has only an id, so the failure comes from parsing the
        // task itself.
        row("curriculumStudyTask: a bad task", call([=] { return AgentApi().curriculumStudyTask(qint64(21)); }), "POST",
            "/api/study/curriculum/21/study-task", kNoQuery, kNoBody, R"({"task":{"id":3}})", any);
        // The caller passes just the session id; the scope is added by the call.
        row("startReview", call([=] { return AgentApi().startReview(qint64(12)); }), "POST", "/api/study/review/start",
            kNoQuery, R"({"sessionId":12,"scope":"REVIEW"})", "{}", "{}");
        // The answer prints as correct, score, total although it arrived as score, correct, total,
        // because QJsonObject keeps its keys sorted.
        row("submitExam", call([=] {
                return AgentApi().submitExam(qint64(5), QJsonArray{QJsonObject{{QStringLiteral("index"), 0}}});
            }),
            "POST", "/api/study/exam/submit", kNoQuery, R"({"examId":5,"answers":[{"index":0}]})",
            R"({"score":90,"correct":9,"total":10})", R"({"correct":9,"score":90,"total":10})");

        // The study-goal profile and catalogues.
        row("studyProfile, none yet", call([=] { return AgentApi().studyProfile(); }), "GET", "/api/study-profile",
            kNoQuery, kNoBody, "null", "none");
        // Subjects are converted to text one by one, so the number 408 is kept as "408" and does
        // not fail the profile.
        row("studyProfile", call([=] { return AgentApi().studyProfile(); }), "GET", "/api/study-profile", kNoQuery,
            kNoBody, R"({"goalType":"EXAM_POSTGRAD","subjects":["数学",408]})", "profile:数学,408");
        {
            // The values are given by position and each differs from the others, so two fields
            // swapped in the form or in the body would show up in the expected bytes.
            const AgentApi::StudyProfileForm form{QStringLiteral("EXAM_POSTGRAD"),
                                                  QStringLiteral("北大"),
                                                  QStringLiteral("10001"),
                                                  QStringLiteral("大三"),
                                                  QStringLiteral("3"),
                                                  QStringLiteral("2026"),
                                                  QStringLiteral("工学"),
                                                  QStringLiteral("计算机"),
                                                  QStringLiteral("081200"),
                                                  QStringLiteral("408"),
                                                  {QStringLiteral("数学"), QStringLiteral("英语")}};
            // The expected order is not alphabetical. A body serialized from a QJsonObject would
            // come out sorted and fail this row.
            row("saveStudyProfile keeps the key order", call([=] { return AgentApi().saveStudyProfile(form); }), "POST",
                "/api/study-profile", kNoQuery,
                R"({"goalType":"EXAM_POSTGRAD","school":"北大","schoolCode":"10001","grade":"大三",)"
                R"("currentGrade":"3","targetYear":"2026","discipline":"工学","major":"计算机",)"
                R"("majorCode":"081200","examCode":"408","subjects":["数学","英语"]})",
                "{}", "{}");
        }
        // The "&" inside the search text must be sent as %26, or it would start a new parameter.
        // In the answer the element 7 is skipped, a school without a code is kept with an empty
        // one, and the numeric year becomes text.
        row("graduateSchools", call([=] { return AgentApi().graduateSchools(QStringLiteral("北京&大学")); }), "GET",
            "/api/study-profile/catalog/schools", "q=%E5%8C%97%E4%BA%AC%26%E5%A4%A7%E5%AD%A6", kNoBody,
            R"({"schools":[{"code":"10001","name":"北京大学","region":"北京"},7,{"name":"无代码"}],)"
            R"("catalogYear":2026,"source":"研招网"})",
            "[10001/北京大学/;/无代码/] year:2026 source:研招网 unavailable:no message:none");
        // An empty search still sends "q=". An explicit false in "available" makes the answer
        // unavailable; the row above, without that key, counts as available.
        row("graduateSchools: catalogue down", call([=] { return AgentApi().graduateSchools(QString()); }), "GET",
            "/api/study-profile/catalog/schools", "q=", kNoBody, R"({"available":false,"message":"维护中"})",
            "[] year: source:none unavailable:yes message:维护中");
        // The answer holds both lists, and the items come from "majors" only. The order of the
        // query parameters is fixed, as the target is compared as sent.
        row("graduateMajors",
            call([=] { return AgentApi().graduateMajors(QStringLiteral("10001"), QStringLiteral("软件")); }), "GET",
            "/api/study-profile/catalog/majors", "schoolCode=10001&q=%E8%BD%AF%E4%BB%B6", kNoBody,
            R"({"majors":[{"code":"083500","name":"软件工程","discipline":"工学"}],"schools":[{"name":"x"}]})",
            "[083500/软件工程/工学] year: source:none unavailable:no message:none");
        // The first option has a numeric code and no label, so its title falls back to the code:
        // "408/408". The second has a label and no subjects, which leaves the empty place in
        // "11408/联考//a,b".
        row("graduateExamOptions",
            call([=] { return AgentApi().graduateExamOptions(QStringLiteral("10001"), QStringLiteral("081200")); }),
            "GET", "/api/study-profile/catalog/exam-options", "schoolCode=10001&majorCode=081200", kNoBody,
            R"({"available":true,"catalogYear":"2026","examOptions":[{"code":408,"subjects":["英语一",201]},)"
            R"({"code":"11408","label":"联考","directions":["a","b"]}]})",
            "[408/408/英语一,201/;11408/联考//a,b] available:yes year:2026");
        // Here the default is the reverse of the school and major searches: only a true boolean
        // counts as available, and the text "true" does not.
        row("graduateExamOptions: available not exactly true",
            call([=] { return AgentApi().graduateExamOptions(QStringLiteral("10001"), QStringLiteral("081200")); }),
            "GET", "/api/study-profile/catalog/exam-options", "schoolCode=10001&majorCode=081200", kNoBody,
            R"({"available":"true"})", "[] available:no year:");
    }
    void requests() { m_env.runRow(); }

    // A missing local file must surface as an exception from the awaited task, before anything
    // reaches the server. Creating the task stands outside the throwing check, so an exception
    // raised at that point fails the test.
    void unreadableUploadFailsTheTask()
    {
        m_env.server().clearRequests();
        auto task = AgentApi().uploadAgentImage(m_dir.filePath(QStringLiteral("missing.png")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bm::test::waitFor(std::move(task)));
        QCOMPARE(m_env.server().requests().size(), 0);
    }

    void downloadPpt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The zero byte and the 0xff would be cut off or altered if the download passed through a
        // text conversion anywhere.
        QTest::newRow("a deck") << QByteArray::fromHex("504b030400ff7a");
        QTest::newRow("empty body") << QByteArray();
    }
    void downloadPpt()
    {
        QFETCH(QByteArray, bytes);
        // The deck is sent as raw bytes, not in an envelope. The lambda copies the bytes because
        // the server calls it later, while waitFor() runs.
        m_env.server().on(
            "GET", QStringLiteral("/api/agent/ppt/8/download"),
            [bytes](const FakeRequest &, FakeResponder r) { r.send(200, bytes, "application/octet-stream"); });
        QCOMPARE(bm::test::waitFor(AgentApi().downloadPpt(8)), bytes);
        QCOMPARE(m_env.server().last().header("Authorization"), QByteArray(SignedInEndpointFixture::bearer));
    }

    // The server's own message must win over the fallback text that errorMessage() is given. If
    // the error body were lost on the download path, the second comparison would show another
    // text.
    void downloadFailureIsAnHttpError()
    {
        m_env.server().replyStatus("GET", QStringLiteral("/api/agent/ppt/9/download"), 404, R"({"message":"不存在"})");
        try {
            bm::test::waitFor(AgentApi().downloadPpt(9));
            // QFAIL records the failure and returns, so a download that wrongly succeeds cannot
            // slip past the catch block.
            QFAIL("the download did not fail");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 404);
            QCOMPARE(AgentApi::errorMessage(e, QStringLiteral("下载失败，请重试")), QStringLiteral("不存在"));
        }
    }

    // A stored path is mapped to the download path by replacing "/uploads/agent-images/" with
    // "/files/agent-image/" and is then put after the API base, "/api".
    void imageBytes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("requested");
        QTest::newRow("stored image") << "/uploads/agent-images/a.png"
                                      << "/api/files/agent-image/a.png";
        // A replacement of every match would also rewrite the second "/uploads/agent-images/",
        // which is part of the file's own path here.
        QTest::newRow("only the first occurrence") << "/uploads/agent-images/x/uploads/agent-images/b.png"
                                                   << "/api/files/agent-image/x/uploads/agent-images/b.png";
        QTest::newRow("other paths unchanged") << "/files/other.png"
                                               << "/api/files/other.png";
    }
    void imageBytes()
    {
        // The handler is registered for the expected path only. A wrongly mapped path would not
        // return "IMG", so the byte comparison fails even before the path is checked.
        QFETCH(QString, stored);
        QFETCH(QString, requested);
        m_env.server().on("GET", requested,
                          [](const FakeRequest &, FakeResponder r) { r.send(200, "IMG", "image/png"); });
        QCOMPARE(bm::test::waitFor(AgentApi().fetchAgentImageBytes(stored)), QByteArray("IMG"));
        QCOMPARE(m_env.server().last().path, requested);
        QCOMPARE(m_env.server().last().header("Authorization"), QByteArray(SignedInEndpointFixture::bearer));
    }

    // A picture answer past the limit fails that picture at once instead of
    // being kept; one at the limit still arrives whole.
    void imageBytesPastTheLimitFail()
    {
        // 32 MiB, or 33554432 bytes, is the largest picture that must still be accepted.
        const qint64 limit = 32ll * 1024 * 1024;
        m_env.server().on("GET", QStringLiteral("/api/files/agent-image/huge.png"),
                          [limit](const FakeRequest &, FakeResponder r) {
                              r.startStream(200, "image/png");
                              const QByteArray piece(1024 * 1024, 'x');
                              // The bound is inclusive, so the loop sends 33 pieces of 1 MiB, one
                              // more than the limit allows.
                              for (qint64 sent = 0; sent <= limit; sent += piece.size())
                                  r.writeChunk(piece);
                              r.endStream();
                          });
        QVERIFY_THROWS_EXCEPTION(
            FileWriteError,
            bm::test::waitFor(AgentApi().fetchAgentImageBytes(QStringLiteral("/uploads/agent-images/huge.png"))));
        // Exactly 33554432 bytes must pass, which pins the comparison as "more than the limit",
        // not "at least".
        m_env.server().on(
            "GET", QStringLiteral("/api/files/agent-image/full.png"),
            [limit](const FakeRequest &, FakeResponder r) { r.send(200, QByteArray(limit, 'y'), "image/png"); });
        QCOMPARE(
            bm::test::waitFor(AgentApi().fetchAgentImageBytes(QStringLiteral("/uploads/agent-images/full.png"))).size(),
            limit);
    }

    // An absolute address keeps its host; the token goes to our host only.
    void imageBytesFromAbsoluteUrls()
    {
        // The handler sits on "/files/agent-image/" without "/api": an absolute address has its
        // path rewritten like a stored one but does not get the API base in front.
        m_env.server().onPrefix("GET", QStringLiteral("/files/agent-image/"),
                                [](const FakeRequest &, FakeResponder r) { r.send(200, "OWN", "image/png"); });
        QCOMPARE(bm::test::waitFor(AgentApi().fetchAgentImageBytes(
                     m_env.server().url(QStringLiteral("/uploads/agent-images/c.png")))),
                 QByteArray("OWN"));
        QCOMPARE(m_env.server().last().path, QStringLiteral("/files/agent-image/c.png"));
        QCOMPARE(m_env.server().last().header("Authorization"), QByteArray(SignedInEndpointFixture::bearer));

        // A second server plays the other host. The path is rewritten for it too, from
        // /uploads/agent-images/d.png to /files/agent-image/d.png, but no token may go along.
        FakeServer elsewhere;
        QVERIFY(elsewhere.listen());
        elsewhere.on("GET", QStringLiteral("/files/agent-image/d.png"),
                     [](const FakeRequest &, FakeResponder r) { r.send(200, "CDN", "image/png"); });
        QCOMPARE(bm::test::waitFor(
                     AgentApi().fetchAgentImageBytes(elsewhere.url(QStringLiteral("/uploads/agent-images/d.png")))),
                 QByteArray("CDN"));
        // Proves that the request got there, so that last() has an entry and the missing header
        // means something.
        QCOMPARE(elsewhere.requests().size(), 1);
        QVERIFY(elsewhere.last().header("Authorization").isEmpty());
    }

    // Our host sending the download on to another host does not hand that
    // host the token: the redirect is refused or followed without it.
    void imageRedirectToAnotherHostCarriesNoToken()
    {
        FakeServer elsewhere;
        QVERIFY(elsewhere.listen());
        // Every path is answered, so a client that does follow the redirect gets a normal picture
        // and its request is recorded for the check below.
        elsewhere.setFallback([](const FakeRequest &, FakeResponder r) { r.send(200, "CDN", "image/png"); });
        const QByteArray target = elsewhere.url(QStringLiteral("/cdn/e.png")).toUtf8();
        m_env.server().on("GET", QStringLiteral("/files/agent-image/e.png"),
                          [target](const FakeRequest &, FakeResponder r) {
                              r.send(302, QByteArray(), "text/plain", {{"Location", target}});
                          });
        const QString stored = m_env.server().url(QStringLiteral("/uploads/agent-images/e.png"));
        // Refusing the redirect may end in an ApiError, which is accepted. Any other exception
        // leaves the function and fails the test.
        try {
            bm::test::waitFor(AgentApi().fetchAgentImageBytes(stored));
        } catch (const ApiError &) {
        }
        // The first request has to reach our host with the token; otherwise finding no token on
        // the other host would prove nothing.
        QCOMPARE(m_env.server().last().path, QStringLiteral("/files/agent-image/e.png"));
        QCOMPARE(m_env.server().last().header("Authorization"), QByteArray(SignedInEndpointFixture::bearer));
        // When the redirect was refused this list is empty and the loop checks nothing, which is
        // one of the two allowed outcomes.
        for (const FakeRequest &request : elsewhere.requests())
            QVERIFY(request.header("Authorization").isEmpty());
    }

    // The token is encoded in form style: a space becomes "+", so a real "+" must become %2B to
    // stay distinct. The expected URLs are relative and do not include the API base.
    void streamUrl_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("url");
        QTest::newRow("space and plus") << "a b+c"
                                        << "/agent/stream?token=a+b%2Bc";
        QTest::newRow("plain token unchanged") << "eyJ.abc-DEF_123"
                                               << "/agent/stream?token=eyJ.abc-DEF_123";
        // Left as they are, "&" or "#" would end the token early, and "%" would be read as the
        // start of an escape.
        QTest::newRow("query characters") << "x&y=z%#/?"
                                          << "/agent/stream?token=x%26y%3Dz%25%23%2F%3F";
        QTest::newRow("non-ASCII") << "令牌"
                                   << "/agent/stream?token=%E4%BB%A4%E7%89%8C";
        // The "token=" key is kept even when there is no token to send.
        QTest::newRow("empty") << ""
                               << "/agent/stream?token=";
    }
    void streamUrl()
    {
        QFETCH(QString, token);
        QTEST(AgentApi::streamUrl(token), "url");
    }

    // The column holds std::exception_ptr so that one table can mix exception types, including no
    // exception at all.
    void errorMessage_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        using K = ApiError::Kind;
        const auto kind = [](K k) { return std::make_exception_ptr(ApiError(k, QStringLiteral("x"))); };
        const auto http = [](int status, const QByteArray &body) {
            return std::make_exception_ptr(httpError(status, body));
        };
        // The number in brackets is the HTTP status. The body has no "message", and its own "code"
        // does not count as one.
        QTest::newRow("502 without message") << http(502, R"({"code":502})") << "服务暂时不可用（502）";
        QTest::newRow("502 with a text body") << http(502, "Bad Gateway") << "服务暂时不可用（502）";
        QTest::newRow("message not a text") << http(500, R"({"message":5})") << "服务暂时不可用（500）";
        // A status of 0 is shown as "?", since there is no real number to report.
        QTest::newRow("no status") << http(0, "") << "服务暂时不可用（?）";
        QTest::newRow("server's message") << http(400, R"({"message":"参数错误"})") << "参数错误";
        // An empty message from the server is still its message: it is returned as it is, with
        // neither the status text nor the fallback in its place.
        QTest::newRow("empty message kept") << http(403, R"({"message":""})") << "";
        QTest::newRow("connect time-out") << kind(K::ConnectTimeout) << "连不上服务器，检查下网络再试";
        QTest::newRow("send time-out") << kind(K::SendTimeout) << "服务器响应太慢，稍后再试";
        QTest::newRow("receive time-out") << kind(K::ReceiveTimeout) << "服务器响应太慢，稍后再试";
        QTest::newRow("certificate") << kind(K::BadCertificate) << "安全连接失败，请稍后再试";
        QTest::newRow("cancelled") << kind(K::Cancelled) << "已取消";
        QTest::newRow("connection") << kind(K::Connection) << "连不上服务器，检查下网络再试";
        // From here on the expected text is the fallback passed in errorMessage(), used when
        // neither the kind nor the type of the error has a text of its own.
        QTest::newRow("unknown kind") << kind(K::Unknown) << "发送失败，请重试";
        QTest::newRow("parse error") << std::make_exception_ptr(ParseError("bad")) << "发送失败，请重试";
        QTest::newRow("other exception") << std::make_exception_ptr(std::logic_error("state")) << "发送失败，请重试";
        // Rethrowing a null exception_ptr is undefined behaviour, so errorMessage() has to deal
        // with this value before any rethrow.
        QTest::newRow("no error") << std::exception_ptr() << "发送失败，请重试";
    }
    void errorMessage()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(AgentApi::errorMessage(error, QStringLiteral("发送失败，请重试")), "text");
    }

    // Repeats the 502 case with an error made by a real call, not by httpError(), and passes the
    // caught exception itself instead of an exception_ptr. An HTML body offers no message, so the
    // status text must appear; seeing the fallback would mean the status was lost on the way.
    void errorMessageOfARealAnswer()
    {
        m_env.server().replyStatus("GET", QStringLiteral("/api/agent/suggestions"), 502, "<html>bad gateway</html>");
        try {
            bm::test::waitFor(AgentApi().suggestions());
            QFAIL("the call did not fail");
        } catch (const std::exception &e) {
            QCOMPARE(AgentApi::errorMessage(e, QStringLiteral("加载失败")), QStringLiteral("服务暂时不可用（502）"));
        }
    }
};

// Runs the tests with a QCoreApplication, so an event loop is available without a display. The moc
// file is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAgentApi)
#include "tst_agent_api.moc"
