#pragma once

#include "api/word_api.h"
#include "screens/cet/cet_word_quiz.h"

#include <QJsonArray>
#include <QObject>
#include <QRandomGenerator>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace bm {

// What the quiz page draws of its current item.
struct CetQuizItemView {
    Q_GADGET
    QML_VALUE_TYPE(cetQuizItem)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString word MEMBER word CONSTANT)
    Q_PROPERTY(QString meaning MEMBER meaning CONSTANT)
    Q_PROPERTY(QString phonetic MEMBER phonetic CONSTANT)
    Q_PROPERTY(QString example MEMBER example CONSTANT)
    Q_PROPERTY(QString exampleCn MEMBER exampleCn CONSTANT)
    Q_PROPERTY(QString mnemonic MEMBER mnemonic CONSTANT)
    Q_PROPERTY(QString blankSentence MEMBER blankSentence CONSTANT)
    Q_PROPERTY(QString blankBefore MEMBER blankBefore CONSTANT)
    Q_PROPERTY(QString blankAfter MEMBER blankAfter CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(int answerIndex MEMBER answerIndex CONSTANT)

public:
    QString type;
    QString word;
    QString meaning;
    QString phonetic;
    QString example;
    QString exampleCn;
    QString mnemonic;
    QString blankSentence;
    // The sentence around the first "_____" (later pieces are not shown).
    QString blankBefore;
    QString blankAfter;
    QStringList options;
    int answerIndex = -1;
};

// The state of the word quiz ("/cet/practice"): the items built once from
// the opener's words, answering and checking on the device, the hints, one
// example fetch at a time, and all answers sent in one request at the end.
// Closing the page (back, or the closing dialog) sends nothing more and
// stops the word audio.
class CetPracticeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList words READ words WRITE setWords NOTIFY inputsChanged)
    Q_PROPERTY(QVariant title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString quizType READ quizType WRITE setQuizType NOTIFY inputsChanged)

    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool showHint READ showHint NOTIFY changed)
    Q_PROPERTY(bool exampleLoading READ exampleLoading NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast NOTIFY changed)
    Q_PROPERTY(bm::CetQuizItemView item READ item NOTIFY changed)
    Q_PROPERTY(bool lastAnswerRight READ lastAnswerRight NOTIFY changed)
    Q_PROPERTY(QString lastTyped READ lastTyped NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool resultOpen READ resultOpen NOTIFY changed)
    Q_PROPERTY(int correctCount READ correctCount NOTIFY changed)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY changed)

public:
    explicit CetPracticeController(QObject *parent = nullptr);
    ~CetPracticeController() override;

    QString level() const { return m_level; }
    void setLevel(const QString &level);
    QVariantList words() const { return m_wordInput; }
    void setWords(const QVariantList &words);
    QVariant title() const { return m_title; }
    void setTitle(const QVariant &title);
    QString quizType() const { return m_quizType; }
    void setQuizType(const QString &type);

    // Tests: the shuffles draw from this generator instead of a fresh one.
    void setRandomSeed(quint32 seed);

    // "基础", "四级", "考研"; "六级" for any other code.
    static QString levelLabel(const QString &level);
    QString titleText() const;
    double progress() const;
    int index() const { return m_index; }
    int itemCount() const { return int(m_items.size()); }
    bool answered() const { return m_selected >= 0; }
    int selected() const { return m_selected; }
    bool submitting() const { return m_submitting; }
    bool showHint() const { return m_showHint; }
    bool exampleLoading() const { return m_exampleLoading; }
    bool isLast() const { return !m_items.isEmpty() && m_index == int(m_items.size()) - 1; }
    CetQuizItemView item() const;
    const QList<WordQuizItem> &items() const { return m_items; }
    const QList<QVariantMap> &quizWords() const { return m_words; }
    bool lastAnswerRight() const;
    QString lastTyped() const;
    QString nextLabel() const { return isLast() ? QStringLiteral("完成学习") : QStringLiteral("下一题"); }
    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool resultOpen() const { return m_resultOpen; }
    int correctCount() const;
    QString resultMessage() const;
    const QJsonArray &answers() const { return m_answers; }

    // Builds the items once; the page calls it when it is built.
    Q_INVOKABLE void start();
    // A tap on the option at `position`.
    Q_INVOKABLE void choose(int position);
    // The submit button or Enter of the answer field.
    Q_INVOKABLE void submitFill();
    // "提示" of a fill item: the meaning shows or hides.
    Q_INVOKABLE void toggleHint();
    // "提示" of a spell item: a toast with the first letter and the length.
    Q_INVOKABLE void spellHint();
    // The word card's speak button: fetches the current word's example when
    // it has none (one fetch at a time on the page).
    Q_INVOKABLE void fillExample();
    // The next button: the next item, or on the last one the submission.
    Q_INVOKABLE void next();
    // The back control: closes the page, sending nothing.
    Q_INVOKABLE void back();
    // "好的" of the closing dialog.
    Q_INVOKABLE void closeResult();

    // The running steps, for tests.
    QCoro::Task<void> runFillExample(int wordIndex);
    QCoro::Task<void> runSubmit();

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void inputChanged();
    // Every toast this page shows.
    void toastShown(const QString &message);

private:
    void toast(const QString &message);
    void closePage();

    WordApi m_wordApi;
    std::unique_ptr<QRandomGenerator> m_random;
    QString m_level = QStringLiteral("CET4");
    QVariantList m_wordInput;
    QVariant m_title;
    QString m_quizType = QStringLiteral("choice");
    bool m_started = false;

    QList<QVariantMap> m_words;
    QList<WordQuizItem> m_items;
    int m_index = 0;
    int m_selected = -1;
    bool m_submitting = false;
    bool m_showHint = false;
    bool m_exampleLoading = false;
    bool m_resultOpen = false;
    bool m_closed = false;
    QString m_input;
    QJsonArray m_answers;
};

} // namespace bm
