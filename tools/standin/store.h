#pragma once

// The stand-in's in-memory data: accounts with their hashed passwords, the
// sessions (short-lived access tokens and rotating refresh tokens), the
// one-time password-reset codes, and each account's study data. Nothing is
// written to disk; a restart brings back the demo data set (demo_data.cpp).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace bm::standin {

// One weekly class time of a course.
struct Schedule {
    int dayOfWeek = 1; // 1 = Monday … 7 = Sunday
    QString startTime; // "08:00"
    QString endTime;
    QString location;
    QString weekRange; // "1-16周"
};

struct Course {
    qint64 id = 0;
    QString name;
    QString teacher;
    double credit = 0; // 0: none
    // "#4F46E5", an integer ARGB value, or none (null), as it was sent.
    QJsonValue color = QStringLiteral("#4F46E5");
    QString icon;
    QString semester;
    QString description;
    int progress = 0; // percent
    QList<Schedule> schedules;
};

// The AI lecture notes and slides of a course: NONE, then GENERATING for a
// few status reads, then READY.
struct Materials {
    QString status = QStringLiteral("NONE");
    int readsUntilReady = 0;
    int chapterCount = 0;
};

// The chapter practice of one course (chapter_practice.cpp): the chapters
// of its notes with the state of each bank and the last graded quiz.
struct PracticeChapterState {
    int index = 0; // from 1
    QString title;
    QString status = QStringLiteral("NONE"); // NONE, GENERATING, READY, FAILED
    int readsWhileGenerating = 0;
    bool done = false;
    int correctCount = 0;
    int totalQuestions = 0;
};
struct ChapterPracticeData {
    bool seeded = false;
    QList<PracticeChapterState> chapters;
};

struct Task {
    qint64 id = 0;
    qint64 courseId = 0; // 0: none
    QString title;
    QString description;
    QString status = QStringLiteral("TODO"); // TODO, DONE
    QString priority = QStringLiteral("MEDIUM");
    QString taskType = QStringLiteral("STUDY");
    QDate plannedDate; // invalid: none
    int estimatedMinutes = 0;
    qint64 curriculumAtomId = 0; // 0: not from a goal-course item

    bool isDone() const { return status == QLatin1String("DONE"); }
};

// One question of a task's study quiz, with what only the server knows.
struct QuizQuestion {
    QString stem;
    QStringList options;
    int answer = 0;
    QString why;
    bool hard = false;
};

// The study pack of one task as last written: its edition (a forced fetch
// writes the next one with other questions) and its quiz.
struct StudyPackState {
    int edition = 0;
    QList<QuizQuestion> quiz;
};

struct Exam {
    qint64 id = 0;
    qint64 courseId = 0;
    QString name;
    QDate examDate;
    QString examTime; // "09:00"
    QString endTime;
    QString location;
    QString examType = QStringLiteral("OTHER"); // MIDTERM, FINAL, QUIZ, CERTIFICATION, OTHER
    QString examCategory;
    QString targetScore;
    QString status = QStringLiteral("UPCOMING"); // UPCOMING, ONGOING, COMPLETED, CANCELLED
    QString notes;
};

struct Notification {
    qint64 id = 0;
    QString title;
    QString content;
    // SYSTEM, TASK_REMINDER, EXAM_REMINDER, PLAN_REMINDER, FOLLOW, COMMENT,
    // REPLY, POST_LIKE, COMMENT_LIKE, MENTION
    QString notificationType;
    bool isRead = false;
    QDateTime createdAt;

    // Follows, comments, replies, likes and mentions come from the community.
    bool isCommunity() const;
};

// One task the AI made for a study plan; an undated task has no day yet.
struct PlanTask {
    qint64 id = 0;
    qint64 courseId = 0; // 0: none
    QString title;
    QDate scheduledDate; // invalid: not scheduled
    QString status = QStringLiteral("TODO");
    int estimatedMinutes = 0;
    QString priority = QStringLiteral("MEDIUM");
};

// An AI study plan: generated as a draft, made ACTIVE when the student
// adopts it.
struct Plan {
    qint64 id = 0;
    QString goal;
    QString status; // empty: the plan carries no status
    QString startDate;
    QString endDate;
    std::optional<int> dailyMinutes;
    QString aiContent;
    QList<PlanTask> tasks;
    QDateTime createdAt;
};

// A study buddy and the messages from them that are not read yet.
struct Partner {
    qint64 id = 0;
    QString nickname;
    QString uid;
    int unread = 0;
    QString remark;              // the signed-in user's name for the buddy
    QList<QJsonObject> messages; // the chat history, oldest first
    QString groupName;
    bool pinned = false;
    QString studyGoal;
    QString chatBackground;
    QDateTime friendSince;
    // The last message while the history above holds none.
    QString lastPreview;
    QDateTime lastAt;
    bool lastMine = false;
};

// A buddy request sent to the account. `visibleAfterFirstReadMs` holds a
// request back until that long after the first read of the request list.
struct BuddyRequest {
    qint64 id = 0;
    qint64 fromId = 0;
    QString nickname;
    QString uid;
    QString studyGoal;
    QDateTime createdAt;
    qint64 visibleAfterFirstReadMs = 0;
};

// A student of the buddy directory: found by UID, maybe recommended.
struct BuddyPerson {
    qint64 id = 0;
    QString uid;
    QString nickname;
    QString studyGoal;
    QStringList reasons;
    bool recommended = false;
};

// The buddy home's side of an account: open requests to it, the directory,
// the UIDs it sent requests to.
struct BuddyHome {
    QList<BuddyRequest> requests;
    QList<BuddyPerson> people;
    QSet<QString> requested;
    qint64 firstRequestsReadMs = 0; // 0: never read
    int recommendTurn = 0;
};

// One stretch of foreground time as the usage sync sends it.
struct Segment {
    QString id;
    QString module;
    qint64 startMs = 0;
    qint64 endMs = 0;
};

struct Quota {
    bool checkedInToday = false;
    qint64 baseQuota = 0; // what one day's check-in adds
    qint64 carry = 0;     // unused free quota of earlier days
    qint64 used = 0;      // used today
    qint64 paidBalance = 0;
};

// The exam-English course of one account: words learnt and words due again
// (by word id), and lessons marked learnt (by lesson id). The word bank and
// the lessons themselves are fixed demo data (cet_bank.h).
struct CetProgress {
    QSet<qint64> learnedWords;
    QHash<qint64, QDate> reviewDue; // a word answered wrongly comes back that day
    QSet<qint64> doneLessons;
};

// Focus sessions (open ones by id) and the records of ended ones.
struct FocusSession {
    qint64 courseId = 0; // 0: none
    int plannedMinutes = 0;
    QDateTime startedAt;
};
struct FocusRecord {
    qint64 id = 0;
    qint64 courseId = 0; // 0: none
    QDateTime startTime;
    int minutes = 0;
    bool focusMode = true;
};
struct FocusData {
    bool seeded = false;
    QHash<QString, FocusSession> open; // by session id
    QList<FocusRecord> records;        // oldest first
};

// Question banks and the wrong-answer book. Banks and entries are kept as
// the server answers them; the demo ones are laid in on the first read.
struct StoredBank {
    QJsonObject bank;             // without its questions
    QList<QJsonObject> questions; // with their answers
    qint64 courseId = 0;          // 0: imported
};
struct BankData {
    bool seeded = false;
    QList<StoredBank> banks;
    QList<QJsonObject> wrong; // newest first
    qint64 nextBankId = 501;
    qint64 nextQuestionId = 9001;
    qint64 nextWrongId = 401;
};

// The daily check-in: the days checked (made-up ones included) and the
// made-up ones.
struct CheckInData {
    QSet<QDate> checked;
    QSet<QDate> madeUp;
};

// One sign-in of an account, as its login records show it.
struct LoginEntry {
    QString device;
    QString ip;
    QDateTime at;
};

struct Account {
    qint64 id = 0;
    QString uid;
    QString phone;
    QString nickname;
    QString role = QStringLiteral("USER"); // or "ADMIN"
    QString email;
    QString avatarUrl;
    QString backgroundUrl;
    QString studyGoal;
    int dailyAvailableTime = 0; // minutes a day; 0: not set
    QDateTime createdAt;

    QByteArray salt;
    QByteArray passwordHash;

    QList<Course> courses;
    QHash<qint64, Materials> materials;                 // by course id
    QHash<qint64, ChapterPracticeData> chapterPractice; // by course id
    QList<Task> tasks;
    QHash<qint64, StudyPackState> studyPacks; // by task id
    QList<Exam> exams;
    QJsonObject studyProfile; // the goal form's keys, as saved
    bool hasStudyProfile = false;
    QHash<QString, QJsonArray> generatedCurricula; // by subject
    QList<Notification> notifications;
    QList<Partner> partners;
    BuddyHome buddyHome;
    QList<Plan> plans;             // newest first
    QMap<QDate, int> studyMinutes; // local day -> minutes studied
    int earlierStudyHours = 0;     // hours studied before the days above
    Quota quota;
    int followers = 0;
    int following = 0;
    int achievements = 0;
    int exp = 0;

    CetProgress cet;
    // Notes as the notes area answers them (newest first); the demo notes
    // are laid in on the first read.
    QList<QJsonObject> notes;
    bool notesSeeded = false;
    FocusData focus;
    CheckInData checkIn;
    BankData banks;
    // Knowledge points due for review today (GET /study/today "dueCount").
    int reviewDue = 0;

    QHash<QString, Segment> segments; // by id
    QStringList segmentOrder;         // ids in the order received

    QList<LoginEntry> logins; // oldest first
    // Soft-deleted (by the administrator or by the user): cannot sign in.
    bool deleted = false;
    // AI use by local day, for the administrator's figures.
    QMap<QDate, qint64> aiTokens;
    QMap<QDate, int> apiCalls;

    bool isAdmin() const { return role == QLatin1String("ADMIN"); }
};

struct Tokens {
    QString token;
    QString refreshToken;
    qint64 expiresIn = 0; // seconds the access token lives
};

// The demo accounts of seedDemo().
struct Account;

// The days checked in without a gap up to today, or up to yesterday while
// today is not checked yet: the check-in page's streak and the overview's.
int checkInStreak(const Account &a, const QDate &today);

namespace demo {
inline constexpr qint64 kStudentId = 10001;
inline constexpr char kStudentPhone[] = "13800138000";
inline constexpr char kStudentPassword[] = "chengyu2024";
inline constexpr qint64 kAdminId = 10000;
inline constexpr char kAdminPhone[] = "15926374859"; // the sign-in page marks it as the administrator's
inline constexpr char kAdminPassword[] = "admin-chengyu";
} // namespace demo

class Store
{
public:
    static constexpr qint64 kDefaultAccessTtlMs = 5 * 60 * 1000;
    static constexpr qint64 kRefreshTtlMs = 7LL * 24 * 3600 * 1000;
    // A refresh token that was just replaced still gives the pair that
    // replaced it for this long, so that requests that all found the access
    // token expired at the same moment each get through their own refresh.
    static constexpr qint64 kRefreshGraceMs = 30 * 1000;
    static constexpr qint64 kResetCodeTtlMs = 15 * 60 * 1000;
    static constexpr qint64 kSmsIntervalMs = 60 * 1000;
    // The most segments kept per account; the oldest go first.
    static constexpr int kMaxSegments = 20000;

    explicit Store(qint64 accessTtlMs = kDefaultAccessTtlMs);

    // Time. Wall-clock by default; tests may set their own source.
    qint64 nowMs() const { return m_clock(); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
    QDate today() const { return now().date(); }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    qint64 accessTtlMs() const { return m_accessTtlMs; }

    // How long the AI takes to answer a plan request (0 in tests).
    static constexpr int kDefaultPlanDelayMs = 1500;
    int planDelayMs = kDefaultPlanDelayMs;
    // Whether the update check offers a newer build (--offer-update).
    bool offerUpdate = false;
    // How long after its creation a credit order turns paid
    // (--order-paid-after).
    static constexpr qint64 kDefaultOrderPaidAfterMs = 4000;
    qint64 orderPaidAfterMs = kDefaultOrderPaidAfterMs;
    // No upstream model service (--no-upstream): the model catalogue answers
    // [] and credit orders stay unpaid.
    bool noUpstream = false;
    void setAccessTtlMs(qint64 ms) { m_accessTtlMs = ms; }

    // Accounts.
    Account *account(qint64 id);
    Account *accountByPhone(const QString &phone);
    Account &addAccount(Account account, const QString &password);
    // A demo account without a password: listed, never signed in here.
    Account &addMember(Account account);
    // Every account, in id order.
    QList<Account *> accounts();
    bool checkPassword(const Account &account, const QString &password) const;
    void setPassword(Account &account, const QString &password);
    qint64 nextId() { return ++m_lastId; }

    // Sessions.
    enum class TokenState { Valid, Expired, Unknown };
    Tokens openSession(const Account &account);
    Account *accountForToken(const QString &accessToken, TokenState *state = nullptr);
    // New tokens for a live refresh token, which is used up; none otherwise.
    std::optional<Tokens> refresh(const QString &refreshToken);
    // Ends every session of the account (all of its tokens).
    void endSessions(qint64 accountId);
    // Ends every session of the account but the one of `accessToken`.
    void endOtherSessions(qint64 accountId, const QString &accessToken);

    // One-time password-reset codes.
    struct ResetCode {
        QString code;
        QDateTime expiresAt;
    };
    ResetCode issueResetCode(const Account &account);
    // The account of a live code, which is used up; none otherwise.
    Account *takeResetCode(const QString &code);

    // Registration codes by text message: false while the phone asked less
    // than a minute ago.
    bool allowSmsCode(const QString &phone);

    // Fills the store with the demo accounts and their data.
    void seedDemo();

    static QString maskedPhone(const QString &phone);

    // The assistant's sessions, runs and streams (agent_world.h), made on
    // first use and gone with the store.
    std::shared_ptr<void> agentState;
    // The community's members, posts and follows (community_world.h), made
    // on first use and gone with the store.
    std::shared_ptr<void> communityState;
    // The buddy chat's streams and message ids (partner_chat.cpp).
    std::shared_ptr<void> partnerChatState;
    // Each account's uploaded course files and their recognitions
    // (course_files.cpp), made on first use and gone with the store.
    std::shared_ptr<void> courseFilesState;
    // Model preferences and credit orders (billing.cpp, models.cpp), made
    // on first use and gone with the store.
    std::shared_ptr<void> billingState;

    // Pictures uploaded through POST /files/image (and the demo notes'
    // pictures), by file name; served to anyone who has the address.
    struct StoredImage {
        QByteArray bytes;
        QByteArray contentType;
    };
    QHash<QString, StoredImage> images;
    // Videos uploaded through POST /files/video, by file name (the same
    // form: bytes and media type); served to anyone who has the address.
    QHash<QString, StoredImage> videos;

    // Speaking role-play sessions: each id belongs to the account that
    // first used it.
    QHash<QString, qint64> speakingSessions;

private:
    struct Session {
        qint64 accountId = 0;
        qint64 expiresAtMs = 0;
    };
    struct Rotated {
        QString refreshToken; // the one that replaced it
        qint64 untilMs = 0;
    };
    struct PendingReset {
        qint64 accountId = 0;
        qint64 expiresAtMs = 0;
    };

    static QString randomToken(const char *prefix);
    QByteArray hashPassword(const QString &password, const QByteArray &salt) const;
    void dropExpired();

    std::function<qint64()> m_clock;
    qint64 m_accessTtlMs;
    qint64 m_lastId = 10000;
    std::map<qint64, Account> m_accounts;
    QHash<QString, Session> m_access;     // access token -> session
    QHash<QString, Session> m_refresh;    // refresh token -> session
    QHash<QString, Rotated> m_rotated;    // replaced refresh token -> successor
    QHash<QString, QString> m_issuedWith; // refresh token -> its access token
    QHash<QString, PendingReset> m_resetCodes;
    QHash<QString, qint64> m_smsSentAt;
};

} // namespace bm::standin
