#pragma once

#include "api/study_api.h"
#include "api/word_api.h"
#include "models/cet_records.h"
#include "models/home_records.h"
#include "providers/provider_holders.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The state of the exam-English home ("/cet"): the stage and its exam
// countdown, today's words, the stage's main chapters with one of them
// expanded into its lessons, and the ways into practice. Every request
// carries the stage it was made for; an answer that arrives after the stage
// changed is dropped. While a practice entry or a lesson is opening, further
// taps on entries are ignored, so one tap opens one page.
class CetHomeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString level READ level NOTIFY changed)
    Q_PROPERTY(QString stageLabel READ stageLabel NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The selected segment of the stage switch; -1 for a stored code outside
    // the four.
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY changed)
    Q_PROPERTY(QStringList segmentCodes READ segmentCodes CONSTANT)
    Q_PROPERTY(QStringList segmentLabels READ segmentLabels CONSTANT)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY changed)
    Q_PROPERTY(int newCount READ newCount NOTIFY changed)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY changed)
    Q_PROPERTY(int todayTotal READ todayTotal NOTIFY changed)
    Q_PROPERTY(bool todayDone READ todayDone NOTIFY changed)
    Q_PROPERTY(int totalLearned READ totalLearned NOTIFY totalLearnedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The stage's main chapters (CetMainChapter), in the server's order.
    Q_PROPERTY(QVariantList chapters READ chapters NOTIFY chaptersChanged)
    Q_PROPERTY(QString expandedKey READ expandedKey NOTIFY changed)
    // Whether the expanded chapter's lessons are loaded, and the lessons
    // (CetSubChapter) in the server's order.
    Q_PROPERTY(bool expandedLoaded READ expandedLoaded NOTIFY changed)
    Q_PROPERTY(QVariantList expandedLessons READ expandedLessons NOTIFY expandedLessonsChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    // The four pills of the hero card.
    Q_PROPERTY(QStringList pillTexts READ pillTexts NOTIFY changed)

public:
    explicit CetHomeController(QObject *parent = nullptr);
    ~CetHomeController() override;

    QString level() const { return m_level; }
    QString stageLabel() const;
    QString caption() const;
    int selectedSegment() const;
    static QStringList segmentCodes();
    static QStringList segmentLabels();
    // Whole days from the clock's today to the stage's next exam.
    int dayCount() const;
    int newCount() const { return m_today ? int(m_today->newCount) : 0; }
    int reviewCount() const { return m_today ? int(m_today->reviewCount) : 0; }
    int todayTotal() const { return newCount() + reviewCount(); }
    bool todayDone() const { return todayTotal() == 0; }
    int totalLearned() const;
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QVariantList chapters() const;
    const QList<CetMainChapter> &chapterList() const { return m_chapters; }
    QString expandedKey() const { return m_expandedKey.value_or(QString()); }
    bool hasExpanded() const { return m_expandedKey.has_value(); }
    bool expandedLoaded() const;
    QVariantList expandedLessons() const;
    bool opening() const { return m_opening; }
    // The sub-chapter cache: none when `key` is not loaded.
    std::optional<QList<CetSubChapter>> cachedLessons(const QString &key) const;

    // Layout rules of the page.
    Q_INVOKABLE static bool isWideLayout(double availableWidth);           // 760 and more
    Q_INVOKABLE static bool isCompactHero(double cardWidth);               // below 340
    Q_INVOKABLE static bool pillsWrap(double width, double textScale);     // below 300, or scale above 1.15
    Q_INVOKABLE static bool capsulesStack(double width, double textScale); // below 320, or above 1.15
    // The glyph of a chapter card's ring.
    Q_INVOKABLE static QString chapterIcon(const QString &key, bool complete);
    QStringList pillTexts() const;
    // The hero card's shadow in the light theme.
    Q_INVOKABLE static QVariantList heroShadows(const QColor &accent);

    // Reads the stored stage and starts the first load (once).
    Q_INVOKABLE void start();
    // Pull-to-refresh.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectStage(const QString &code);
    // A chapter card: the words chapter opens custom study, any other
    // expands or collapses.
    Q_INVOKABLE void tapChapter(const QString &key);
    Q_INVOKABLE void toggleMainChapter(const QString &key);
    // The lesson at `index` of the expanded chapter; one without a numeric id
    // does nothing.
    Q_INVOKABLE void openLesson(int index);
    Q_INVOKABLE void startTodayTask();
    Q_INVOKABLE void openFillPractice();
    Q_INVOKABLE void openMixedQuiz();
    Q_INVOKABLE void openCustomStudy();
    Q_INVOKABLE void openSpeaking();

    // The running steps, for tests.
    QCoro::Task<void> loadAll();
    QCoro::Task<void> switchStage(QString code);
    QCoro::Task<void> ensureSubChapters(QString key, bool force = false);
    QCoro::Task<void> runOpenLesson(qint64 lessonId);
    QCoro::Task<void> startPractice(QVariantList words, QString title, QString quizType = QStringLiteral("choice"));
    QCoro::Task<void> runMixedQuiz();
    QCoro::Task<void> runCustomStudy();
    // Today's review words followed by its new words.
    QVariantList todayWords() const;

Q_SIGNALS:
    void changed();
    void expandedLessonsChanged();
    void chaptersChanged();
    void totalLearnedChanged();
    // Every toast this page shows.
    void toastShown(const QString &message);

private:
    void toast(const QString &message);
    // False when an entry is already opening; else marks one as opening.
    bool beginOpening();
    void endOpening();
    QCoro::Task<void> runPracticeEntry(QVariantList words, QString title, QString quizType);

    WordApi m_wordApi;
    StudyApi m_studyApi;
    QString m_level = QStringLiteral("BASIC");
    bool m_started = false;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_opening = false;
    std::optional<WordTodayTask> m_today;
    QList<CetMainChapter> m_chapters;
    std::optional<QString> m_expandedKey;
    QHash<QString, QList<CetSubChapter>> m_subChapters;
    // Counts stage switches: an answer asked for under an earlier count
    // belongs to another stage.
    quint64 m_stageEpoch = 0;
    HolderWatch m_totalWatch;
};

} // namespace bm
