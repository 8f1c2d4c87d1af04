/*
 * Runs the page of wrongly answered questions and the list model behind it. A load replaces
 * m_entries, the full answer for the chosen course; the partition filter then picks rows from it
 * locally and hands them to m_cards, while a change of course asks the server again. Reviews,
 * deletions and manual additions do not edit the list themselves but load it anew. Coroutines take
 * a guard before waiting, because the page may go away while a request, a sheet or a dialog is
 * open.
 */
#include "screens/knowledge/wrong_questions_state.h"

#include "api/wrong_question_add.h"
#include "api/wrong_question_api.h"
#include "models/wrong_question_draft.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/knowledge/wrong_question_texts.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/row_sync.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace bm {

WrongQuestionDetail WrongQuestionDetail::from(const WrongQuestionModel &e)
{
    WrongQuestionDetail d;
    // QML numbers are doubles, so ids cross that border as double. They stay exact up to 2^53, and
    // the entry points cast them back to qint64.
    d.id = double(e.id);
    d.content = e.questionContent;
    // The flag keeps an absent answer apart from one that is present but empty; the text alone
    // would be an empty string in both cases.
    d.hasUserAnswer = e.userAnswer.has_value();
    d.userAnswer = e.userAnswer.value_or(QString());
    d.hasCorrectAnswer = e.correctAnswer.has_value();
    d.correctAnswer = e.correctAnswer.value_or(QString());
    d.hasAnalysis = e.analysis.has_value();
    d.analysis = e.analysis.value_or(QString());
    return d;
}

namespace {

// Decides whether a prepared card may be reused and whether two cards are equal. A model field
// that is shown but not compared here could change on the server and leave the old card on screen.
bool sameEntry(const WrongQuestionModel &a, const WrongQuestionModel &b)
{
    return a.id == b.id && a.courseName == b.courseName && a.knowledgePoint == b.knowledgePoint
        && a.questionContent == b.questionContent && a.userAnswer == b.userAnswer && a.correctAnswer == b.correctAnswer
        && a.analysis == b.analysis && a.errorType == b.errorType && a.masteryLevel == b.masteryLevel
        && a.reviewCount == b.reviewCount && a.nextReviewAt == b.nextReviewAt && a.source == b.source
        && a.imageUrls == b.imageUrls && a.createdAt == b.createdAt;
}

} // namespace

bool WrongCardListModel::Card::operator==(const Card &o) const
{
    // The derived texts are compared too, because a fresh load makes them again and they are
    // stored beside the entry instead of being read from it.
    return sameEntry(entry, o.entry) && nextReview == o.nextReview && reviewDue == o.reviewDue
        && metaLine == o.metaLine;
}

int WrongCardListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant WrongCardListModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index that is invalid, out of range or has a parent, so that at() below is not
    // reached with a bad row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card &c = m_entries.at(index.row());
    const WrongQuestionModel &e = c.entry;
    switch (role) {
    case EntryIdRole:
        return double(e.id);
    case CourseNameRole:
        return e.courseName.value_or(QString());
    case ContentRole:
        return e.questionContent;
    case MasteryLabelRole:
        return e.masteryLabel();
    case MasteryColorRole:
        return WrongQuestionTexts::masteryColor(e.masteryLevel);
    case ReviewCountTextRole:
        return u"复习%1次"_s.arg(e.reviewCount);
    case NextReviewRole:
        return c.nextReview;
    case ReviewDueRole:
        return c.reviewDue;
    case TagTextRole:
        return WrongQuestionTexts::tagText(e.errorType);
    case TagColorRole:
        return WrongQuestionTexts::tagColor(e.errorType);
    case MetaLineRole:
        return c.metaLine;
    case SelectedRole:
        // Looked up in the model's own copy of the selection. It is not part of a Card, so picking
        // a row changes no card.
        return m_selection.contains(e.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> WrongCardListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},           {CourseNameRole, "courseName"},
            {ContentRole, "content"},           {MasteryLabelRole, "masteryLabel"},
            {MasteryColorRole, "masteryColor"}, {ReviewCountTextRole, "reviewCountText"},
            {NextReviewRole, "nextReview"},     {ReviewDueRole, "reviewDue"},
            {TagTextRole, "tagText"},           {TagColorRole, "tagColor"},
            {MetaLineRole, "metaLine"},         {SelectedRole, "selected"}};
}

QList<qint64> WrongCardListModel::ids() const
{
    QList<qint64> out;
    out.reserve(m_entries.size());
    for (const Card &c : m_entries)
        out.append(c.entry.id);
    return out;
}

void WrongCardListModel::setEntries(const QList<WrongQuestionModel> &entries, const OrderedIdSet &selection, bool fresh)
{
    // m_made keeps prepared cards by entry id. A fresh load empties it so that every label is
    // computed again; a change of partition passes false and reuses the cards, including those of
    // entries that were hidden meanwhile.
    if (fresh)
        m_made.clear();
    QList<Card> next;
    next.reserve(entries.size());
    for (const WrongQuestionModel &e : entries) {
        auto made = m_made.constFind(e.id);
        // A cached card serves only while its entry is unchanged. Otherwise insert() replaces the
        // card stored under the same id.
        if (made == m_made.cend() || !sameEntry(made->entry, e))
            made = m_made.insert(e.id, Card{e, e.nextReviewLabel(), e.reviewDue(), WrongQuestionTexts::metaLine(e)});
        next.append(*made);
    }
    const int before = count();
    // Must be compared before m_selection is overwritten on the next line.
    const bool reselected = !(selection == m_selection);
    m_selection = selection;
    RowSync::apply(*this, m_entries, next, [](const Card &c) { return c.entry.id; });
    // Cards do not hold the selected state, so a changed selection needs its own dataChanged, sent
    // once the rows are in place. An empty list has no first or last index to name.
    if (reselected && !m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
    // Compared with the count from before the sync, so swapping rows for an equal number of others
    // emits nothing here.
    if (count() != before)
        Q_EMIT countChanged();
}

void WrongCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1), {SelectedRole});
}

QVariant WrongCardListModel::value(double id, const QString &role) const
{
    const QByteArray name = role.toUtf8();
    const auto roles = roleNames();
    // An unknown role name gives -1, which is turned into an invalid QVariant below; an id that is
    // not listed gives the same result.
    const int key = roles.key(name, -1);
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).entry.id == qint64(id))
            return key < 0 ? QVariant() : data(index(row), key);
    }
    return {};
}

WrongQuestionsScreenState::WrongQuestionsScreenState(QObject *parent)
    : QObject(parent)
    , m_flights(new FlightListModel(this))
{
    m_select.forwardTo(this, m_cards);
    // The flying card goes first, then the server is asked. The entry's row stays until the reload
    // after the answer.
    connect(m_flights, &FlightListModel::landed, this, [this](qint64 id) {
        m_flights->removeItem(id);
        deleteAfterFlight(id);
    });
}

WrongQuestionsScreenState::~WrongQuestionsScreenState() = default;

WrongQuestionApi *WrongQuestionsScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::wrongQuestionApiProvider);
}

void WrongQuestionsScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

QList<WrongQuestionModel> WrongQuestionsScreenState::partition(const QList<WrongQuestionModel> &entries,
                                                               const QString &key)
{
    // "all" and any unknown key return the list unfiltered.
    if (key != "cet"_L1 && key != "course"_L1)
        return entries;
    // "course" means everything that is not "cet", so the two partitions never overlap and
    // together make up the list: of 5 entries with 2 in "cet", 3 are in "course".
    const bool cet = key == "cet"_L1;
    QList<WrongQuestionModel> out;
    for (const WrongQuestionModel &e : entries) {
        if (WrongQuestionTexts::isCet(e) == cet)
            out.append(e);
    }
    return out;
}

QVariantList WrongQuestionsScreenState::chips() const
{
    static const QList<QPair<QString, QString>> keys{{u"all"_s, u"全部"_s},
                                                     {u"cet"_s, u"vu"_s},
                                                     {u"course"_s, u"课程"_s}};
    QVariantList out;
    for (const auto &[key, label] : keys) {
        // Counted over all loaded entries and not the shown rows, so the numbers do not depend on
        // the chosen filter. With 3 entries a label reads "vu 3"; with none it is plain "vu".
        const qsizetype n = partition(m_entries, key).size();
        out.append(QVariant::fromValue(WrongPartitionChip{key, n > 0 ? label + u' ' + QString::number(n) : label}));
    }
    return out;
}

void WrongQuestionsScreenState::showEntries()
{
    // Passes true for `fresh`, since this follows a load: labels prepared earlier are dropped and
    // computed again.
    m_cards.setEntries(partition(m_entries, m_filter), m_select.selection(), true);
    Q_EMIT entriesChanged();
    Q_EMIT selectionChanged();
}

void WrongQuestionsScreenState::setFilter(const QString &key)
{
    if (key == m_filter)
        return;
    // Set before the signal and before the rows are rebuilt, as both rely on the new key.
    m_filter = key;
    Q_EMIT filterChanged();
    // Picks never outlive their partition: a batch delete removes only
    // entries the user sees selected.
    if (m_select.count() > 0)
        m_select.replace(OrderedIdSet());
    // The loaded entries and their counts stay: only the shown rows change.
    m_cards.setEntries(partition(m_entries, m_filter), m_select.selection(), false);
    Q_EMIT selectionChanged();
}

QString WrongQuestionsScreenState::selectionTitle() const
{
    return u"已选择 %1 项"_s.arg(m_select.count());
}

QString WrongQuestionsScreenState::selectAllLabel() const
{
    // Compares with the rows of the current partition, not with all loaded entries.
    return m_select.allOf(m_cards.count()) ? u"取消全选"_s : u"全选"_s;
}

std::optional<WrongQuestionModel> WrongQuestionsScreenState::entryOf(qint64 id) const
{
    // Searches all loaded entries, whatever the filter shows, and returns a copy that a later load
    // cannot change.
    for (const WrongQuestionModel &e : m_entries) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

void WrongQuestionsScreenState::start()
{
    // Only the first call queues a load. The queued call runs from the event loop and is dropped
    // if this object is destroyed first.
    if (m_started)
        return;
    m_started = true;
    QMetaObject::invokeMethod(
        this, [this] { loadQuestions(); }, Qt::QueuedConnection);
}

void WrongQuestionsScreenState::refresh()
{
    loadQuestions();
}

// Loads overlap: the answer that arrives last sets the entries, the first
// one to end clears the busy flag. A failure keeps what is listed.
QCoro::Task<void> WrongQuestionsScreenState::loadQuestions()
{
    WrongQuestionApi *book = api();
    // Tested before the busy flag is raised, so that a missing endpoint cannot leave it set.
    if (!book)
        co_return;
    auto alive = guard(this);
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    std::optional<QList<WrongQuestionModel>> loaded;
    try {
        // A copy that stays fixed for this request even if chooseCourse changes m_courseId while
        // it is waiting.
        const std::optional<qint64> courseId = m_courseId;
        auto call = book->getWrongQuestions(courseId);
        const ApiResponse<QList<WrongQuestionModel>> answer = co_await std::move(call);
        loaded = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    // Empty after a failure and also after an answer without data; either way the listed entries
    // stay.
    if (loaded) {
        m_entries = *loaded;
        showEntries();
    }
    // An overlapping load may have cleared the flag already, and the signal is then not repeated.
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
}

void WrongQuestionsScreenState::review(double id)
{
    reviewQuestion(qint64(id));
}

// The answer is not looked at; a transport failure ends quietly.
QCoro::Task<void> WrongQuestionsScreenState::reviewQuestion(qint64 id)
{
    WrongQuestionApi *book = api();
    if (!book)
        co_return;
    auto alive = guard(this);
    try {
        auto call = book->review(id);
        co_await std::move(call);
    } catch (const ApiError &e) {
        // Refused and BadResponse mean that something came back, so the reload still follows.
        // Other kinds of ApiError end here.
        if (e.kind() != ApiError::Kind::Refused && e.kind() != ApiError::Kind::BadResponse)
            co_return;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    co_await loadQuestions();
}

void WrongQuestionsScreenState::showDetail(double id)
{
    runDetail(qint64(id));
}

QCoro::Task<void> WrongQuestionsScreenState::runDetail(qint64 id)
{
    // Held as a copy, so a load that replaces m_entries cannot pull it away. An id that is no
    // longer loaded opens nothing.
    const auto entry = entryOf(id);
    if (!entry)
        co_return;
    auto alive = guard(this);
    auto showing = SheetHost::present(u"WrongQuestionDetailSheet"_s,
                                      {{u"detail"_s, QVariant::fromValue(WrongQuestionDetail::from(*entry))}});
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // Only the result "review" goes on. A sheet closed without a result, or with another one,
    // changes nothing.
    if (!alive || !chosen || chosen->toString() != "review"_L1)
        co_return;
    co_await reviewQuestion(id);
}

void WrongQuestionsScreenState::toggleSelectMode()
{
    Haptics::instance().selectionClick();
    m_select.toggleActive();
}

void WrongQuestionsScreenState::toggleSelect(double id)
{
    m_select.toggle(qint64(id));
}

// Replaces the selection by the current partition, or clears it when it
// already holds as many ids as the partition has entries.
void WrongQuestionsScreenState::selectAll()
{
    m_select.selectAllOrNone(m_cards.ids());
}

void WrongQuestionsScreenState::confirmBatchDelete()
{
    runConfirmBatchDelete();
}

QCoro::Task<void> WrongQuestionsScreenState::runConfirmBatchDelete()
{
    if (!m_select.canDelete())
        co_return;
    auto alive = guard(this);
    auto asking = IOSDialog::confirmDelete(u"批量删除"_s, u"确定删除选中的 %1 个错题吗？"_s.arg(m_select.count()));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // An empty optional also differs from true, so only an explicit yes deletes.
    if (!alive || confirmed != true)
        co_return;
    Haptics::instance().lightImpact();
    co_await batchDelete();
}

QCoro::Task<void> WrongQuestionsScreenState::batchDelete()
{
    auto alive = guard(this);
    // The lambda fetches the endpoint anew for each id instead of holding one pointer across the
    // waits.
    auto deleting =
        m_select.deleteSelected([this](qint64 id) { return deletedOnAnswer(api(), &WrongQuestionApi::remove, id); });
    const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    // An empty outcome ends the run before anything else of this object is used.
    if (!done)
        co_return;
    // Loads first so that the alert appears over the current list, then tests the guard again
    // because this was another wait. The reload happens even if no entry was deleted.
    co_await loadQuestions();
    if (!alive)
        co_return;
    if (done->deleted > 0) {
        const QString message = u"已删除 %1 个错题"_s.arg(done->deleted);
        IOSDialog::alert(u"提示"_s, message);
        Q_EMIT alertShown(u"提示"_s, message);
    }
}

bool WrongQuestionsScreenState::flyToDelete(double id, const QRectF &rect, bool buttonLaidOut, const QPointF &target)
{
    // False tells the caller that no flight began. True means only that the card is flying; the
    // request follows when it lands.
    if (!buttonLaidOut)
        return false;
    Haptics::instance().selectionClick();
    m_flights->launch(qint64(id), rect, target);
    return true;
}

// A refusal shows "删除失败" and reloads; a transport failure shows nothing
// and does not reload.
QCoro::Task<void> WrongQuestionsScreenState::deleteAfterFlight(qint64 id)
{
    WrongQuestionApi *book = api();
    if (!book)
        co_return;
    auto alive = guard(this);
    bool ok = false;
    // Kept apart from `ok` to tell three endings apart: deleted, answered but not deleted, and no
    // usable answer. Only the first two show a toast and reload.
    bool answered = false;
    try {
        auto call = book->remove(id);
        co_await std::move(call);
        ok = true;
        answered = true;
    } catch (const ApiError &e) {
        answered = e.kind() == ApiError::Kind::Refused || e.kind() == ApiError::Kind::BadResponse;
    } catch (const std::exception &) {
    }
    if (!alive || !answered)
        co_return;
    toast(ok ? u"已删除"_s : u"删除失败"_s, !ok);
    co_await loadQuestions();
}

void WrongQuestionsScreenState::showFilter()
{
    // The callbacks may run after the page is gone; the QPointer is then null and they do nothing.
    QPointer<WrongQuestionsScreenState> self(this);
    QList<ActionSheetItem> items;
    items.append({u"全部课程"_s, [self] {
                      if (self)
                          self->chooseCourse(std::nullopt);
                  }});
    ProviderContainer *container = ProviderContainer::instance();
    // Without a container the sheet still opens, with "全部课程" as its only item.
    if (container) {
        const QList<CourseModel> courses = container->coursesNotifier()->state();
        for (const CourseModel &c : courses) {
            // Copied because `c` refers to an element of a local list that is gone when the user
            // taps.
            const qint64 id = c.id;
            items.append({c.name, [self, id] {
                              if (self)
                                  self->chooseCourse(id);
                          }});
        }
    }
    IOSDialog::actionSheet(items, u"选择课程"_s);
}

void WrongQuestionsScreenState::chooseCourse(std::optional<qint64> courseId)
{
    // The course is applied by the server through the new load, unlike the partition filter. The
    // old entries stay listed until the answer arrives.
    m_courseId = courseId;
    loadQuestions();
}

void WrongQuestionsScreenState::openAdd()
{
    // The handle is kept so that createManual can close the sheet after a save. The sheet receives
    // this object as its `owner`.
    m_addSheet =
        SheetHost::instance()->open(u"WrongQuestionAddSheet"_s, {{u"owner"_s, QVariant::fromValue<QObject *>(this)}});
}

void WrongQuestionsScreenState::saveManual(const QString &content, const QString &userAnswer,
                                           const QString &correctAnswer, const QString &analysis)
{
    createManual(content, userAnswer, correctAnswer, analysis);
}

// The popup closes only once the server took the entry; a refusal or a
// lost request keeps it open with the typed texts and says so.
QCoro::Task<bool> WrongQuestionsScreenState::createManual(QString content, QString userAnswer, QString correctAnswer,
                                                          QString analysis)
{
    WrongQuestionApi *book = api();
    // While one save is waiting a second call returns false, so a double tap does not send the
    // entry twice.
    if (!book || m_saving)
        co_return false;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    m_saving = true;
    Q_EMIT savingChanged();
    const WrongQuestionDraft draft{content, userAnswer, correctAnswer, analysis};
    bool ok = false;
    QString failure;
    try {
        // Only the envelope decides: the entry it echoes is not read.
        auto call = addWrongQuestion(draft.toJson());
        co_await std::move(call);
        ok = true;
    } catch (const ApiError &e) {
        // A refusal shows the server's own message, which may be empty; the toast below then falls
        // back to "保存失败". Other kinds get the prefix and a friendly text.
        failure = e.kind() == ApiError::Kind::Refused
            ? e.serverMessage()
            : u"保存失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    } catch (const std::exception &) {
        // An answer that cannot be read: the entry may not have been kept.
        failure = u"保存失败，请重试"_s;
    }
    if (!alive)
        co_return false;
    // Cleared before success and failure part ways, so that after a failure the user can try
    // again.
    m_saving = false;
    Q_EMIT savingChanged();
    if (!ok) {
        toast(failure.isEmpty() ? u"保存失败"_s : failure, true);
        co_return false;
    }
    // The user may have closed the sheet while the request was waiting, so both the handle and its
    // open state are tested.
    if (m_addSheet && m_addSheet->isOpen())
        m_addSheet->close(true);
    m_addSheet = nullptr;
    // Emitted before the reload, so listeners do not wait for it. The result is true even if that
    // load fails, because the entry was accepted. No member is used after the last wait, so the
    // guard needs no further test.
    Q_EMIT manualSaved();
    co_await loadQuestions();
    co_return true;
}

void WrongQuestionsScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With nothing to go back to, the page leads to "/home" instead.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/home"_s);
}

} // namespace bm

#include "moc_wrong_questions_state.cpp"
