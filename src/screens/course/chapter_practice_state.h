#pragma once

#include "api/api_client.h"
#include "models/course_chapters.h"
#include "screens/course/chapter_question_state.h"
#include "screens/course/poll_end.h"
#include "utils/poll_loop.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class CourseApi;

// One chapter row as the list draws it.
struct ChapterRow {
    Q_GADGET
    QML_VALUE_TYPE(chapterRow)
    Q_PROPERTY(int position MEMBER position CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString statusLine MEMBER statusLine CONSTANT)
    Q_PROPERTY(bool generating MEMBER generating CONSTANT)
    Q_PROPERTY(bool ready MEMBER ready CONSTANT)

public:
    int position = 0;
    QString badge; // the counts of a done chapter, else its number
    bool done = false;
    QString title;
    QString statusLine;
    bool generating = false;
    bool ready = false;

    static ChapterRow of(const PracticeChapter &chapter, int position);
};

// The state of "/courses/chapter-practice/:id": the course's chapters with
// the state of their banks, the progress header, the two generation flows
// (the missing banks; or the notes and then the banks) polled on PollLoop
// every 5 s after the last answer, at most 60 polls a phase, and the quiz
// of a ready chapter, after whose grading the list reloads.
class ChapterPracticeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool materialReady READ materialReady NOTIFY chaptersChanged)
    Q_PROPERTY(bool generating READ generating NOTIFY generatingChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY chaptersChanged)
    Q_PROPERTY(double progressRatio READ progressRatio NOTIFY chaptersChanged)
    Q_PROPERTY(bool showGenerate READ showGenerate NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList chapters READ chaptersValue NOTIFY chaptersChanged)
    Q_PROPERTY(bm::ChapterQuestionScreenState *quiz READ quiz NOTIFY quizChanged)

public:
    static constexpr qint64 pollIntervalMs = 5000;
    static constexpr int pollLimit = 60;

    explicit ChapterPracticeScreenState(QObject *parent = nullptr);
    ~ChapterPracticeScreenState() override;

    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id);
    bool loading() const { return m_loading; }
    bool materialReady() const { return m_overview.materialReady; }
    bool generating() const { return m_generating; }
    const ChapterPracticeOverview &overview() const { return m_overview; }
    QString percentText() const;
    double progressRatio() const;
    bool showGenerate() const { return m_overview.anyToGenerate(); }
    QVariantList chaptersValue() const;
    ChapterQuestionScreenState *quiz() const { return m_quiz; }
    PollLoop *poll() const { return m_poll; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void tapChapter(int position);
    Q_INVOKABLE void generateBanks();
    Q_INVOKABLE void generateAll();
    Q_INVOKABLE void goBack();

    QCoro::Task<void> load();
    QCoro::Task<void> runGenerate();
    QCoro::Task<void> runGenerateAll();

Q_SIGNALS:
    void courseIdChanged();
    void loadingChanged();
    void chaptersChanged();
    void generatingChanged();
    void quizChanged();
    void toastShown(const QString &message, bool isError);

private:
    CourseApi *api() const;
    void toast(const QString &message, bool isError);
    void setGenerating(bool generating);
    void setOverview(const ChapterPracticeOverview &overview);
    void openPractice(const PracticeChapter &chapter);
    void closePractice();
    // One poll of the chapter list; `withNotes` also takes materialStatus.
    QCoro::Task<PollLoop::Verdict> pollBanks(bool withNotes);
    // Sends one generate request; a failure shows its toast (the server's
    // message or `fallback`) and ends the flow. True when it went through and
    // the page is still there.
    QCoro::Task<bool> requestGeneration(QCoro::Task<ApiResponse<QJsonObject>> (CourseApi::*request)(qint64),
                                        QString fallback);
    // Polls the chapter list until every bank is ready or the polls run out;
    // a request without an answer stops it and sets m_pollFailed.
    QCoro::Task<PollEnd> pollUntilBanksReady(bool withNotes);

    qint64 m_courseId = 0;
    ChapterPracticeOverview m_overview;
    PollLoop *m_poll = nullptr;
    QPointer<ChapterQuestionScreenState> m_quiz;
    bool m_loading = true;
    bool m_generating = false;
    bool m_started = false;
    // A poll request of the running flow got no answer: the flow ends with
    // its error toast.
    bool m_pollFailed = false;
};

} // namespace bm
