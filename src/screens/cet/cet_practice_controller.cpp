/*
 * Runs a word quiz from the given words to one submission of the answers. start turns the inputs
 * into m_words and m_items, so the inputs must be set before it. choose or submitFill then records
 * the answer for the item at m_index, and next moves on or, on the last item, submits. m_selected
 * gates these steps: -1 means unanswered, 0 or more means answered. The score, the feedback and
 * the request all read m_answers. Once m_closed is set, a request that returns changes nothing
 * more.
 */
#include "screens/cet/cet_practice_controller.h"

#include "platform/haptics.h"
#include "services/word_audio_service.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QJsonObject>

namespace bm {

namespace {

// A missing key gives an empty string, which the checks for a word without an example rely on.
QString text(const QVariantMap &word, const char *key)
{
    return word.value(QString::fromLatin1(key)).toString();
}

} // namespace

CetPracticeController::CetPracticeController(QObject *parent)
    : QObject(parent)
    , m_random(std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded()))
{
}

CetPracticeController::~CetPracticeController()
{
    // Leaving the quiz by any way ends the word's speech; not waited for.
    WordAudioService::instance().stop();
}

void CetPracticeController::setLevel(const QString &level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void CetPracticeController::setWords(const QVariantList &words)
{
    // Words set after start change only this property, because the items are built once.
    m_wordInput = words;
    Q_EMIT inputsChanged();
}

void CetPracticeController::setTitle(const QVariant &title)
{
    m_title = title;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void CetPracticeController::setQuizType(const QString &type)
{
    if (type == m_quizType)
        return;
    m_quizType = type;
    Q_EMIT inputsChanged();
}

void CetPracticeController::setRandomSeed(quint32 seed)
{
    // Has an effect only before start, the one place that draws from the generator.
    m_random = std::make_unique<QRandomGenerator>(seed);
}

QString CetPracticeController::levelLabel(const QString &level)
{
    if (level == QLatin1String("BASIC"))
        return QStringLiteral("基础");
    if (level == QLatin1String("CET4"))
        return QStringLiteral("四级");
    if (level == QLatin1String("KA"))
        return QStringLiteral("考研");
    return QStringLiteral("六级");
}

QString CetPracticeController::titleText() const
{
    // Only a title that holds a QString is used as it is; any other value, an unset one included,
    // falls back to the level. With CET4 on the first of 10 items the result is "vu · 四级 · 1/10".
    const QString head =
        m_title.typeId() == QMetaType::QString ? m_title.toString() : QStringLiteral("vu · ") + levelLabel(m_level);
    return head + QStringLiteral(" · ") + QString::number(m_index + 1) + QLatin1Char('/')
        + QString::number(m_items.size());
}

double CetPracticeController::progress() const
{
    if (m_items.isEmpty())
        return 0;
    // An answered item counts as half a step. On the third of 10 items this gives 0.2 before the
    // answer and 0.25 after it; the last item ends at 0.95.
    return (m_index + (answered() ? 0.5 : 0.0)) / double(m_items.size());
}

CetQuizItemView CetPracticeController::item() const
{
    CetQuizItemView view;
    if (m_index < 0 || m_index >= m_items.size())
        return view;
    const WordQuizItem &it = m_items.at(m_index);
    // wordIndex points into m_words, not m_items. The view is rebuilt on each read, so an example
    // stored in m_words later appears here.
    const QVariantMap &word = m_words.at(it.wordIndex);
    view.type = it.kindName();
    view.word = text(word, "word");
    view.meaning = text(word, "meaning");
    view.phonetic = text(word, "phonetic");
    view.example = text(word, "example");
    view.exampleCn = text(word, "exampleCn");
    view.mnemonic = text(word, "mnemonic");
    view.blankSentence = it.blankSentence;
    const QStringList pieces = it.blankSentence.split(QString::fromLatin1(WordQuizBuilder::kBlank));
    // value returns an empty string for a missing piece, so a sentence without a blank lands whole
    // in blankBefore and leaves blankAfter empty.
    view.blankBefore = pieces.value(0);
    view.blankAfter = pieces.value(1);
    view.options = it.options;
    view.answerIndex = it.answerIndex;
    return view;
}

bool CetPracticeController::lastAnswerRight() const
{
    // After next, the last entry still belongs to the previous item, so this describes the current
    // one only while answered() is true.
    return !m_answers.isEmpty() && m_answers.last().toObject().value(QStringLiteral("correct")).toBool();
}

QString CetPracticeController::lastTyped() const
{
    // Entries from choose have no "typed" key and give an empty string.
    return m_answers.isEmpty() ? QString() : m_answers.last().toObject().value(QStringLiteral("typed")).toString();
}

void CetPracticeController::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    Q_EMIT inputChanged();
}

int CetPracticeController::correctCount() const
{
    int n = 0;
    for (const QJsonValue &a : m_answers)
        n += a.toObject().value(QStringLiteral("correct")).toBool() ? 1 : 0;
    return n;
}

QString CetPracticeController::resultMessage() const
{
    return QStringLiteral("答对 ") + QString::number(correctCount()) + QStringLiteral(" / ")
        + QString::number(m_items.size()) + QStringLiteral(" 词\n答错的词明天会安排复习，坚持打卡效果最好");
}

void CetPracticeController::start()
{
    if (m_started)
        return;
    m_started = true;
    // choose and submitFill dereference the id of these words without a check, so each word kept
    // here must have one that wordId can read.
    m_words = WordQuizBuilder::quizzableWords(m_wordInput);
    m_items = WordQuizBuilder::build(m_words, m_quizType, *m_random);
    Q_EMIT changed();
}

void CetPracticeController::choose(int position)
{
    // The index test also covers an empty quiz, where 0 >= 0 returns before at() is reached.
    if (answered() || m_index >= m_items.size())
        return;
    const WordQuizItem &it = m_items.at(m_index);
    if (!it.isChoice() || position < 0 || position >= it.options.size())
        return;
    const bool correct = position == it.answerIndex;
    Haptics::instance().lightImpact();
    m_selected = position;
    m_answers.append(QJsonObject{{QStringLiteral("wordId"), *WordQuizBuilder::wordId(m_words.at(it.wordIndex))},
                                 {QStringLiteral("correct"), correct}});
    Q_EMIT changed();
}

void CetPracticeController::submitFill()
{
    if (answered() || m_index >= m_items.size())
        return;
    const WordQuizItem &it = m_items.at(m_index);
    if (it.isChoice())
        return;
    const QString typed = m_input.trimmed();
    // Input of spaces alone is not an answer; the item stays open.
    if (typed.isEmpty())
        return;
    const QVariantMap &word = m_words.at(it.wordIndex);
    const bool correct = isTypedAnswerRight(typed, text(word, "word"), it.kind == WordQuizItem::Kind::Fill);
    Haptics::instance().lightImpact();
    // No option was picked; 0 only makes answered() true. Whether the answer was right is kept in
    // m_answers.
    m_selected = 0;
    m_answers.append(QJsonObject{{QStringLiteral("wordId"), *WordQuizBuilder::wordId(word)},
                                 {QStringLiteral("correct"), correct},
                                 {QStringLiteral("typed"), typed}});
    Q_EMIT changed();
}

void CetPracticeController::toggleHint()
{
    m_showHint = !m_showHint;
    Q_EMIT changed();
}

void CetPracticeController::spellHint()
{
    if (m_index >= m_items.size())
        return;
    Haptics::instance().lightImpact();
    toast(spellHintText(text(m_words.at(m_items.at(m_index).wordIndex), "word")));
}

void CetPracticeController::fillExample()
{
    if (m_index >= m_items.size())
        return;
    runFillExample(m_items.at(m_index).wordIndex);
}

QCoro::Task<void> CetPracticeController::runFillExample(int wordIndex)
{
    if (wordIndex < 0 || wordIndex >= m_words.size())
        co_return;
    const QString word = text(m_words.at(wordIndex), "word");
    // One loading flag serves the whole page, so a tap on another word during a fetch is ignored,
    // not queued.
    if (word.isEmpty() || m_exampleLoading || !text(m_words.at(wordIndex), "example").isEmpty())
        co_return;
    auto alive = guard(this);
    m_exampleLoading = true;
    Q_EMIT changed();
    QString example;
    QString exampleCn;
    try {
        auto request = unlessRefused(m_wordApi.example(word));
        const auto answer = co_await request;
        if (answer && answer->data) {
            example = answer->data->value(QStringLiteral("example")).toString();
            exampleCn = answer->data->value(QStringLiteral("exampleCn")).toString();
        }
    } catch (...) {
        example.clear(); // silent: the card shows no example, a later tap tries again
        exampleCn.clear();
    }
    if (!alive || m_closed)
        co_return;
    m_exampleLoading = false;
    // With an empty example the word stays untouched, so the check at the top lets a later tap
    // fetch again.
    if (!example.isEmpty()) {
        // wordIndex was fixed when the fetch began, so the example reaches its own word even if
        // next has moved on meanwhile. m_words is not rebuilt after start, which keeps the index
        // valid.
        m_words[wordIndex].insert(QStringLiteral("example"), example);
        m_words[wordIndex].insert(QStringLiteral("exampleCn"), exampleCn);
    }
    Q_EMIT changed();
}

void CetPracticeController::next()
{
    if (!answered() || m_submitting || m_closed)
        return;
    if (m_index < int(m_items.size()) - 1) {
        Haptics::instance().selectionClick();
        ++m_index;
        // The state of the old item is cleared before changed is emitted, so the page does not
        // draw the new item as already answered.
        m_selected = -1;
        m_showHint = false;
        setInput(QString());
        Q_EMIT changed();
        return;
    }
    runSubmit();
}

QCoro::Task<void> CetPracticeController::runSubmit()
{
    if (m_submitting || m_closed)
        co_return;
    auto alive = guard(this);
    m_submitting = true;
    Q_EMIT changed();
    QString failure;
    try {
        // The answers stay in m_answers after a failure and the last item stays answered, so
        // another tap on next sends the same list again.
        auto request = m_wordApi.submitAnswers(m_answers);
        co_await request;
    } catch (const ApiError &error) {
        failure = error.isRefused() ? QStringLiteral("提交失败：") + error.serverMessage()
                                    : QStringLiteral("网络不稳定，提交失败，请点击按钮重试");
    } catch (...) {
        failure = QStringLiteral("网络不稳定，提交失败，请点击按钮重试");
    }
    if (!alive || m_closed)
        co_return;
    // Both failure texts have a fixed part, so an empty string can only mean success, even if the
    // server's message is empty.
    if (failure.isEmpty()) {
        m_resultOpen = true; // stays submitting: the page ends from here
        Q_EMIT changed();
        co_return;
    }
    m_submitting = false;
    Q_EMIT changed();
    toast(failure);
}

void CetPracticeController::back()
{
    closePage();
}

void CetPracticeController::closeResult()
{
    // Clearing the flag first makes a repeated call from the dialog return here.
    if (!m_resultOpen)
        return;
    m_resultOpen = false;
    Q_EMIT changed();
    closePage();
}

void CetPracticeController::closePage()
{
    if (m_closed)
        return;
    // Set before the pop, so back and the dialog together pop one page at most, and a running
    // fetch or submission stops at its m_closed check.
    m_closed = true;
    WordAudioService::instance().stop();
    if (AppRouter *router = AppRouter::instance(); router && router->canPop())
        router->pop();
}

void CetPracticeController::toast(const QString &message)
{
    IOSToast::show(this, message);
    Q_EMIT toastShown(message);
}

} // namespace bm

#include "moc_cet_practice_controller.cpp"
