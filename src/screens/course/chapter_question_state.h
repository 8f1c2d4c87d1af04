#pragma once

#include "models/course_chapters.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class CourseApi;

// One question of the chapter quiz as the page draws it.
struct ChapterQuizQuestion {
    Q_GADGET
    QML_VALUE_TYPE(chapterQuizQuestion)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(QStringList letters MEMBER letters CONSTANT)

public:
    int index = 0;
    QString heading;     // "1. " and the stem
    QStringList options; // without their leading "A."-style labels
    QStringList letters; // "A", "B", …
};

// One wrong answer of the grading as the result draws it.
struct ChapterWrongCard {
    Q_GADGET
    QML_VALUE_TYPE(chapterWrongCard)
    Q_PROPERTY(QString stem MEMBER stem CONSTANT)
    Q_PROPERTY(QString answerLine MEMBER answerLine CONSTANT)
    Q_PROPERTY(QString analysisLine MEMBER analysisLine CONSTANT)

public:
    QString stem;
    QString answerLine;   // "你的答案：A　正确答案：B"
    QString analysisLine; // "解析：…", empty when there is none
};

// The chapter quiz, pushed over the chapter list (no route): the chapter's
// questions, one letter per question kept in first-answered order, one
// submission graded by the server, and its result. `submitted` is emitted
// after each graded submission (the chapter list reloads); `closed` asks
// the owner to take the page away.
class ChapterQuestionScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chapter list")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QVariantList questions READ questionsValue NOTIFY questionsChanged)
    // The chosen letter per question position ("" when none).
    Q_PROPERTY(QStringList selections READ selections NOTIFY answersChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY answersChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY answersChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString verdict READ verdict NOTIFY resultChanged)
    Q_PROPERTY(QString scoreLine READ scoreLine NOTIFY resultChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY resultChanged)
    Q_PROPERTY(QString wrongHeading READ wrongHeading NOTIFY resultChanged)
    Q_PROPERTY(QVariantList wrongCards READ wrongCards NOTIFY resultChanged)

public:
    ChapterQuestionScreenState(qint64 courseId, qint64 chapterIndex, const QString &title, QObject *parent = nullptr);
    ~ChapterQuestionScreenState() override;

    qint64 courseId() const { return m_courseId; }
    qint64 chapterIndex() const { return m_chapterIndex; }
    QString title() const { return m_title; }
    bool loading() const { return m_loading; }
    bool submitting() const { return m_submitting; }
    const QList<ChapterQuestion> &questionList() const { return m_questions; }
    QVariantList questionsValue() const;
    QStringList selections() const;
    // The answers in the order the questions were first answered.
    const QList<QPair<int, QString>> &answers() const { return m_answers; }
    int answeredCount() const { return int(m_answers.size()); }
    QString submitLabel() const;
    bool canSubmit() const;
    bool hasResult() const { return m_result.has_value(); }
    const std::optional<ChapterGrading> &result() const { return m_result; }
    QString verdict() const;
    QString scoreLine() const;
    QString progressLine() const;
    QString wrongHeading() const;
    QVariantList wrongCards() const;

    // The verdict for a percentage.
    static QString verdictFor(int percentage);

    Q_INVOKABLE void start();
    // Picks the option at `option` for the question at `question`.
    Q_INVOKABLE void choose(int question, int option);
    Q_INVOKABLE void submit();
    // The back control and "完成，返回章节列表".
    Q_INVOKABLE void close();

    QCoro::Task<void> load();
    QCoro::Task<void> runSubmit();

Q_SIGNALS:
    void loadingChanged();
    void submittingChanged();
    void questionsChanged();
    void answersChanged();
    void resultChanged();
    void submitted();
    void closed();
    void toastShown(const QString &message, bool isError);

private:
    CourseApi *api() const;
    void toast(const QString &message, bool isError);

    qint64 m_courseId = 0;
    qint64 m_chapterIndex = 0;
    QString m_title;
    QList<ChapterQuestion> m_questions;
    QList<QPair<int, QString>> m_answers;
    std::optional<ChapterGrading> m_result;
    bool m_loading = true;
    bool m_submitting = false;
    bool m_started = false;
};

} // namespace bm
