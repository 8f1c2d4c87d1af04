/*
 * Keeps the loaded exams and runs the list screen's actions: filtering, selecting, completing,
 * editing and deleting. m_exams holds the last loaded list, m_cards the part of it that passes the
 * status filter, and m_select the picked ids. Changes are sent to the server and followed by a
 * reload instead of being patched into m_exams, which only loadExams replaces here. Server work
 * runs in coroutines that may outlive this object, so they take a guard before they wait.
 */
#include "screens/exam/exam_list_screen_state.h"

#include "api/exam_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QMetaObject>

#include <exception>

using namespace Qt::StringLiterals;

namespace bm {

ExamListScreenState::ExamListScreenState(QObject *parent)
    : QObject(parent)
    , m_flights(new FlightListModel(this))
{
    m_select.forwardTo(this, m_cards);
    // The delete request waits for the card's flight to end. The flying copy is removed first,
    // whatever the server then answers.
    connect(m_flights, &FlightListModel::landed, this, [this](qint64 examId) {
        m_flights->removeItem(examId);
        deleteAfterFlight(examId);
    });
}

ExamListScreenState::~ExamListScreenState() = default;

ExamApi *ExamListScreenState::api() const
{
    // Looked up for each use instead of being stored. It can be null; loadExams, updateStatus and
    // deleteAfterFlight then end without doing anything.
    return ProviderContainer::provided(&ProviderContainer::examApiProvider);
}

QList<ExamModel> ExamListScreenState::filtered(const QList<ExamModel> &exams, const QString &filter)
{
    // "all" is a key of its own, not a status. Other keys must equal the status exactly, and the
    // order of the exams is kept.
    if (filter == "all"_L1)
        return exams;
    QList<ExamModel> out;
    for (const ExamModel &exam : exams) {
        if (exam.status == filter)
            out.append(exam);
    }
    return out;
}

void ExamListScreenState::showExams()
{
    m_cards.setExams(filtered(m_exams, m_statusFilter));
    // Handed over again because a load may just have dropped picks, and the card model works on
    // its own copy.
    m_cards.setSelection(m_select.selection());
    Q_EMIT examsChanged();
    Q_EMIT selectionChanged(); // the counts follow the shown list
}

void ExamListScreenState::setStatusFilter(const QString &key)
{
    if (key == m_statusFilter)
        return;
    m_statusFilter = key;
    Q_EMIT statusFilterChanged();
    // The loaded exams and the selection stay: only the shown rows change.
    m_cards.setExams(filtered(m_exams, m_statusFilter));
    Q_EMIT selectionChanged(); // the counts follow the shown list
}

QString ExamListScreenState::selectionTitle() const
{
    return u"已选 %1 项"_s.arg(m_select.count());
}

QString ExamListScreenState::batchCountText() const
{
    return u"已选 %1/%2"_s.arg(m_select.count()).arg(m_cards.count());
}

void ExamListScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void ExamListScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so loading begins from the event loop after the caller has returned. With this
    // object as the context, the call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { loadExams(); }, Qt::QueuedConnection);
}

void ExamListScreenState::refresh()
{
    loadExams();
}

// Loads are not serialised: the answer that arrives last sets the list, the
// first one to end clears the busy flag. A failure keeps what is listed.
QCoro::Task<void> ExamListScreenState::loadExams()
{
    ExamApi *exams = api();
    if (!exams)
        co_return;
    auto alive = guard(this);
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    // Stays without a value when the request throws. That keeps a failed load, which changes
    // nothing, apart from an empty answer, which clears the list.
    std::optional<QList<ExamModel>> loaded;
    try {
        auto call = exams->getAllExams();
        const ApiResponse<QList<ExamModel>> answer = co_await std::move(call);
        loaded = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    if (loaded) {
        m_exams = *loaded;
        // Picks of exams that are gone leave the selection.
        QList<qint64> present;
        present.reserve(m_exams.size());
        for (const ExamModel &exam : m_exams)
            present.append(exam.id);
        // Has to come before showExams, which passes the selection on to the cards. All loaded
        // exams count as present, so picks hidden by the filter survive a reload.
        m_select.keepOnly(present);
        showExams();
    }
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
}

void ExamListScreenState::markCompleted(qint64 examId)
{
    updateStatus(examId);
}

// No confirmation and no toast: a refusal reloads as usual, a transport
// failure ends quietly.
QCoro::Task<void> ExamListScreenState::updateStatus(qint64 examId)
{
    ExamApi *exams = api();
    if (!exams)
        co_return;
    auto alive = guard(this);
    try {
        auto call = exams->updateExamStatus(examId);
        co_await std::move(call);
    } catch (const ApiError &e) {
        if (e.kind() != ApiError::Kind::Refused && e.kind() != ApiError::Kind::BadResponse)
            co_return;
    } catch (const std::exception &) {
        // An answer that does not read as an exam is still an answer.
    }
    if (!alive)
        co_return;
    co_await loadExams();
}

void ExamListScreenState::openAdd()
{
    Haptics::instance().selectionClick();
    showExamForm(std::nullopt);
}

void ExamListScreenState::openEdit(qint64 examId)
{
    // Searches the loaded exams, so the filter plays no part; an unknown id opens nothing. The
    // form gets a copy, which a reload during editing cannot change.
    for (const ExamModel &exam : m_exams) {
        if (exam.id == examId) {
            showExamForm(exam);
            return;
        }
    }
}

// The list reloads whenever the form sheet closes, saved or not.
QCoro::Task<void> ExamListScreenState::showExamForm(std::optional<ExamModel> exam)
{
    auto alive = guard(this);
    // Adding passes only editing = false; editing passes true together with the exam.
    QVariantMap props{{u"editing"_s, exam.has_value()}};
    if (exam)
        props.insert(u"exam"_s, QVariant::fromValue(*exam));
    auto showing = SheetHost::present(u"ExamFormSheet"_s, props);
    (void)co_await std::move(showing);
    if (!alive)
        co_return;
    co_await loadExams();
}

void ExamListScreenState::enterSelectMode()
{
    // Looks at the loaded exams, not the shown ones, so select mode can also start while the
    // filter shows none.
    if (m_exams.isEmpty())
        return;
    m_select.setActive(true);
}

void ExamListScreenState::exitSelectMode()
{
    m_select.setActive(false);
}

void ExamListScreenState::toggleSelect(qint64 examId)
{
    m_select.toggle(examId);
}

void ExamListScreenState::toggleSelectAll()
{
    // Only the ids of the shown cards are passed, so this does not pick exams hidden by the
    // filter.
    m_select.toggleAll(m_cards.ids());
}

void ExamListScreenState::batchDelete()
{
    runBatchDelete();
}

// One request after the other in the order of selection; only an accepted
// answer counts as deleted.
QCoro::Task<void> ExamListScreenState::runBatchDelete()
{
    if (!m_select.canDelete())
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    const int n = m_select.count();
    auto asking = IOSDialog::confirmDelete(u"删除考试"_s, u"确定要删除选中的 %1 场考试吗？"_s.arg(n));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Comparing the optional with true turns down both a "no" and a dialog that ended without an
    // answer.
    if (!alive || confirmed != true)
        co_return;

    auto deleting =
        m_select.deleteSelected([this](qint64 id) { return deletedOnAnswer(api(), &ExamApi::deleteExam, id); });
    const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    // Without an outcome there are no counts to report, so neither a toast nor a reload follows.
    if (!done)
        co_return;
    // A partly failed run shows both toasts: of five exams with two failures, first three deleted,
    // then two failed.
    if (done->deleted > 0)
        toast(u"已删除 %1 场考试"_s.arg(done->deleted));
    if (done->failed() > 0)
        toast(u"%1 场考试删除失败"_s.arg(done->failed()), true);
    co_await loadExams();
}

// Starts the card's flight to the target and returns whether one began. It sends no request
// itself: the delete follows from the landed signal connected in the constructor. When the button
// is not laid out it returns false, and nothing is launched.
bool ExamListScreenState::flyToDelete(qint64 examId, const QRectF &rect, bool buttonLaidOut, const QPointF &target)
{
    if (!buttonLaidOut)
        return false;
    Haptics::instance().selectionClick();
    m_flights->launch(examId, rect, target);
    return true;
}

// A refusal shows "删除失败" like a lost request, but the list reloads since
// the server answered.
QCoro::Task<void> ExamListScreenState::deleteAfterFlight(qint64 examId)
{
    ExamApi *exams = api();
    if (!exams)
        co_return;
    auto alive = guard(this);
    // Read before the request, because a reload during the wait may remove the exam from m_exams.
    // It stays empty if the exam is not listed.
    QString name;
    for (const ExamModel &exam : m_exams) {
        if (exam.id == examId)
            name = exam.name;
    }
    // Two flags, since the toast and the reload depend on different things: success sets both, a
    // refused or unreadable answer only the second, a lost request neither.
    bool ok = false;
    bool answered = false;
    try {
        auto call = exams->deleteExam(examId);
        co_await std::move(call);
        ok = true;
        answered = true;
    } catch (const ApiError &e) {
        answered = e.kind() == ApiError::Kind::Refused || e.kind() == ApiError::Kind::BadResponse;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    if (ok)
        toast(u"已删除「%1」"_s.arg(name));
    else
        toast(u"删除失败"_s, true);
    if (answered)
        co_await loadExams();
}

void ExamListScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With no page to return to, going back leads to the home page instead.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/home"_s);
}

} // namespace bm

#include "moc_exam_list_screen_state.cpp"
