#pragma once

#include "api/study_api.h"
#include "models/cet_records.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The state of one lesson's page ("/cet/lesson/:id"): loads the lesson once,
// marks it learnt, and closes the page with whether it counts as learnt.
// The page closes itself 600 ms (on bm::Clock) after a successful mark,
// only while it is still the top page and has a page beneath it.
class CetLessonController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double lessonId READ lessonIdValue WRITE setLessonIdValue NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool completing READ completing NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool hasLesson READ hasLesson NOTIFY changed)
    Q_PROPERTY(bm::CetLesson lesson READ lesson NOTIFY changed)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY changed)

public:
    static constexpr qint64 closeDelayMs = 600;

    explicit CetLessonController(QObject *parent = nullptr);
    ~CetLessonController() override;

    qint64 lessonId() const { return m_lessonId; }
    void setLessonId(qint64 id);
    double lessonIdValue() const { return double(m_lessonId); }
    void setLessonIdValue(double id) { setLessonId(qint64(id)); }
    bool loading() const { return m_loading; }
    bool completing() const { return m_completing; }
    bool done() const { return m_done; }
    bool hasLesson() const { return m_lesson.has_value(); }
    CetLesson lesson() const { return m_lesson.value_or(CetLesson{}); }
    // "时态" for a tense lesson, "语法" otherwise.
    QString categoryLabel() const;

    // Loads the lesson (once); the page calls it when it is built.
    Q_INVOKABLE void start();
    // "标记已学": ignored while a mark runs or once the lesson is learnt.
    Q_INVOKABLE void markComplete();
    // The back control: closes the page with `done`.
    Q_INVOKABLE void back();

    // The running steps, for tests.
    QCoro::Task<void> load();
    QCoro::Task<void> runMarkComplete();

Q_SIGNALS:
    void changed();
    // Every toast this page shows.
    void toastShown(const QString &message);

private:
    void popWithResult();
    // This page is the router's top page and has one beneath it.
    bool canClose() const;

    StudyApi m_studyApi;
    qint64 m_lessonId = 0;
    bool m_started = false;
    bool m_loading = true;
    bool m_completing = false;
    bool m_done = false;
    std::optional<CetLesson> m_lesson;
    // The router entry of this page, taken when it starts.
    std::optional<quint64> m_entryId;
};

} // namespace bm
