/*
 * Runs the question-bank centre: it lists the banks, imports a picked document, deletes a bank and
 * opens a practice page. load() is the one place that fills the list, and import, deletion and the
 * closing of a practice page all end by calling it. Taps and menu actions come with a bank id that
 * is looked up in m_list, while the view shows m_banks, so the two are replaced together. Each
 * coroutine checks after a wait that the state still exists before it touches members.
 */
#include "screens/course/question_bank_center_state.h"

#include "api/question_bank_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/course/bank_import_name.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"
#include "widgets/question_practice.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace bm {

namespace {
// The text of a transport failure, after a fixed prefix.
QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}
} // namespace

QString BankSubtitle::of(const QuestionBankModel &bank)
{
    if (bank.isReady()) {
        // The question count is always present and zero counts are left out: 30 questions, 0
        // practices and 5 mastered give "30 题 · 掌握 5".
        QStringList parts{QString::number(bank.questionCount) + u" 题"_s};
        if (bank.practiceCount > 0)
            parts << u"已练 %1 次"_s.arg(bank.practiceCount);
        if (bank.masteredCount > 0)
            parts << u"掌握 %1"_s.arg(bank.masteredCount);
        return parts.join(u" · "_s);
    }
    if (bank.isGenerating())
        return u"生成中 %1/%2"_s.arg(bank.progress).arg(bank.questionCount);
    if (bank.isFailed())
        return u"生成失败"_s;
    return QString::number(bank.questionCount) + u" 题"_s;
}

BankCard BankCard::from(const QuestionBankModel &bank)
{
    return {bank, bank.isWordImported() ? u"导入"_s : u"课程"_s, BankSubtitle::of(bank)};
}

int BankCardListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant BankCardListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range or from another model, so at() below is
    // reached only with an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BankCard &c = m_cards.at(index.row());
    switch (role) {
    case BankIdRole:
        return double(c.bank.id);
    case NameRole:
        return c.bank.name;
    case ImportedRole:
        return c.bank.isWordImported();
    case ChipRole:
        return c.chip;
    case SubtitleRole:
        return c.subtitle;
    case StatusRole:
        return c.bank.status;
    case GeneratingRole:
        return c.bank.isGenerating();
    default:
        return {};
    }
}

QHash<int, QByteArray> BankCardListModel::roleNames() const
{
    // Delegates reach the data by these names. A new role needs an entry here as well as a case in
    // data().
    return {{BankIdRole, "bankId"},     {NameRole, "name"},     {ImportedRole, "imported"},    {ChipRole, "chip"},
            {SubtitleRole, "subtitle"}, {StatusRole, "status"}, {GeneratingRole, "generating"}};
}

void BankCardListModel::setBanks(const QList<QuestionBankModel> &banks)
{
    // The whole model is reset rather than compared row by row, so the chip and subtitle are
    // worked out afresh for each bank. countChanged follows the reset, when count() gives the new
    // size, and is sent even if the size is the same.
    beginResetModel();
    m_cards.clear();
    for (const QuestionBankModel &b : banks)
        m_cards.append(BankCard::from(b));
    endResetModel();
    Q_EMIT countChanged();
}

QuestionBankCenterState::QuestionBankCenterState(QObject *parent)
    : QObject(parent)
{
}

QuestionBankCenterState::~QuestionBankCenterState() = default;

QuestionBankApi *QuestionBankCenterState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::questionBankApiProvider);
}

void QuestionBankCenterState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    // The signal carries the same message to listeners, beside the toast on the screen.
    Q_EMIT toastShown(message, isError);
}

QString QuestionBankCenterState::importName(const QString &fileName)
{
    return BankImportName::of(fileName);
}

// Returns a copy, so a caller can go on using the bank after a reload has replaced m_list, as
// deleteBank() does across its dialog.
std::optional<QuestionBankModel> QuestionBankCenterState::bankOf(qint64 bankId) const
{
    for (const QuestionBankModel &b : m_list) {
        if (b.id == bankId)
            return b;
    }
    return std::nullopt;
}

void QuestionBankCenterState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so the first load begins from the event loop and not inside the caller.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

void QuestionBankCenterState::refresh()
{
    load();
}

// Loads overlap freely; the answer that arrives last decides the list. A
// refusal keeps what is shown and says why.
QCoro::Task<void> QuestionBankCenterState::load()
{
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    std::optional<QList<QuestionBankModel>> loaded;
    // Kept apart from `loaded`: an answer without data still counts as an answer and empties the
    // list, while an exception leaves the list alone.
    bool answered = false;
    QString failure;
    try {
        auto call = banks->getAllBanks();
        const ApiResponse<QList<QuestionBankModel>> answer = co_await std::move(call);
        loaded = answer.data;
        answered = true;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"加载题库失败: "_s + errorText(e);
    } catch (const std::exception &e) {
        failure = u"加载题库失败: "_s + errorText(e);
    }
    // Up to here only locals were written, so one check covers both the answer and the failures.
    if (!alive)
        co_return;
    if (answered) {
        m_list = loaded.value_or(QList<QuestionBankModel>());
        m_banks.setBanks(m_list);
    }
    // True only until the first load ends. Later loads do not raise it again, so a refresh swaps
    // the list without going back to the loading view.
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    if (!answered)
        toast(failure, true);
}

void QuestionBankCenterState::pickAndImport()
{
    pickThenImport();
}

QCoro::Task<void> QuestionBankCenterState::pickThenImport()
{
    // The flag is not yet set while the picker is open, which is why importPicked() tests it
    // again.
    if (m_importing)
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    std::optional<QList<PickedFile>> picked;
    try {
        auto picking = pickQuestionFile();
        picked = co_await std::move(picking);
    } catch (const std::exception &) {
        // One file without bytes makes importPicked() report an unreadable file. An empty list
        // would end there silently.
        picked = QList<PickedFile>{PickedFile{}}; // unreadable: no bytes
    }
    if (!alive)
        co_return;
    co_await importPicked(std::move(picked));
}

QCoro::Task<void> QuestionBankCenterState::importPicked(std::optional<QList<PickedFile>> picked)
{
    // Nothing picked ends without a message. If several files were picked, only the first is
    // imported.
    if (m_importing || !picked || picked->isEmpty())
        co_return;
    const PickedFile file = picked->first();
    if (!file.bytes || file.bytes->isEmpty()) {
        toast(u"无法读取文件内容"_s, true);
        co_return;
    }
    // The limit itself is allowed: 10485760 bytes pass, one more is refused before anything is
    // sent.
    if (file.bytes->size() > maxImportBytes) {
        toast(u"文件大小超过 10MB 限制"_s, true);
        co_return;
    }
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    // Raised after the last early return and before the first wait. A return added between here
    // and the reset at the end would block later imports, unless the state is gone.
    m_importing = true;
    Q_EMIT importingChanged();
    toast(u"正在解析题库..."_s);
    std::optional<QuestionBankModel> created;
    QString failure;
    try {
        auto call = banks->importBank(file.name, *file.bytes, importName(file.name));
        const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
        created = answer.data;
        // An answer can come without an exception and still hold no bank; the server's message is
        // then the failure text.
        if (!created)
            failure = answer.message;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"导入失败: "_s + errorText(e);
    } catch (const std::exception &e) {
        failure = u"导入失败: "_s + errorText(e);
    }
    if (!alive)
        co_return;
    if (created) {
        toast(u"导入成功，共 %1 题"_s.arg(created->questionCount));
        // Awaited, so `importing` stays true until the reload has ended and a second import cannot
        // start before that.
        co_await load();
        // The reload was another wait, so the earlier check no longer holds.
        if (!alive)
            co_return;
    } else {
        toast(failure, true);
    }
    m_importing = false;
    Q_EMIT importingChanged();
}

void QuestionBankCenterState::showFailure(const QuestionBankModel &bank)
{
    const QString reason = bank.errorMessage.value_or(QString());
    IOSDialog::alert(u"题库生成失败"_s, reason.isEmpty() ? u"请稍后重试"_s : reason);
}

void QuestionBankCenterState::tapBank(qint64 bankId)
{
    const auto bank = bankOf(bankId);
    if (!bank)
        return;
    Haptics::instance().selectionClick();
    // A ready bank opens practice and a failed one shows its reason. Any other status, such as
    // generating, gives only the haptic click.
    if (bank->isReady())
        startPractice(bankId);
    else if (bank->isFailed())
        showFailure(*bank);
}

void QuestionBankCenterState::showBankActions(qint64 bankId)
{
    const auto bank = bankOf(bankId);
    if (!bank)
        return;
    Haptics::instance().selectionClick();
    QList<ActionSheetItem> items;
    // The sheet's callbacks run later, perhaps after this state is destroyed, so they hold a
    // QPointer instead of a bare `this`. The failure entry also keeps its own copy of the bank, as
    // the list may have been reloaded by then.
    QPointer<QuestionBankCenterState> self(this);
    const QuestionBankModel b = *bank;
    if (b.isReady())
        items.append({u"开始刷题"_s, [self, bankId] {
                          if (self)
                              self->startPractice(bankId);
                      }});
    if (b.isFailed())
        items.append({u"查看失败原因"_s, [self, b] {
                          if (self)
                              self->showFailure(b);
                      }});
    // Offered for every status, so the sheet is never empty, even for a bank that is still
    // generating.
    items.append({u"删除题库"_s,
                  [self, bankId] {
                      if (self)
                          self->deleteBank(bankId);
                  },
                  true});
    IOSDialog::actionSheet(items);
}

QCoro::Task<void> QuestionBankCenterState::deleteBank(qint64 bankId)
{
    const auto bank = bankOf(bankId);
    if (!bank)
        co_return;
    auto alive = guard(this);
    // The warning depends on the source: the text for an imported bank speaks of lost practice
    // records, the one for a course bank of its being generated again.
    const QString message = bank->isWordImported()
        ? u"「%1」将被删除，练习记录不再保留。"_s.arg(bank->name)
        : u"「%1」将被删除，之后进入课程详情页会自动重新生成。"_s.arg(bank->name);
    auto asking = IOSDialog::confirmDelete(u"删除题库"_s, message);
    const std::optional<bool> confirmed = co_await std::move(asking);
    // An empty optional also differs from true, so a dialog closed without an answer cancels just
    // like a "no".
    if (!alive || confirmed != true)
        co_return;
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    bool ok = false;
    QString failure;
    try {
        auto call = banks->deleteBank(bankId);
        co_await std::move(call);
        // The content of the answer is not used: reaching this line without an exception is what
        // counts as deleted.
        ok = true;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"删除失败: "_s + errorText(e);
    } catch (const std::exception &e) {
        failure = u"删除失败: "_s + errorText(e);
    }
    if (!alive)
        co_return;
    if (!ok) {
        toast(failure, true);
        co_return;
    }
    toast(u"已删除"_s);
    // The card is not removed locally; it leaves the list through this reload.
    co_await load();
}

QCoro::Task<void> QuestionBankCenterState::startPractice(qint64 bankId)
{
    QuestionBankApi *banks = api();
    // One practice page at a time. This test spares a request when a page is already open.
    if (!banks || m_practice)
        co_return;
    auto alive = guard(this);
    toast(u"正在加载题目..."_s);
    std::optional<QList<BankQuestionModel>> questions;
    QString failure;
    try {
        auto call = banks->getQuestions(bankId);
        const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
        // A missing question list is a failure with the server's message. An empty list passes
        // here and gets its own "题库为空" text below.
        if (answer.data && answer.data->questions)
            questions = answer.data->questions;
        else
            failure = answer.message;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"加载题目失败: "_s + errorText(e);
    } catch (const std::exception &e) {
        failure = u"加载题目失败: "_s + errorText(e);
    }
    if (!alive)
        co_return;
    if (!questions) {
        toast(failure, true);
        co_return;
    }
    if (questions->isEmpty()) {
        toast(u"题库为空"_s, true);
        co_return;
    }
    // Two taps can both pass the first test while no page is open yet. The answer that comes
    // second finds the page of the first and stops here, so that page is not replaced.
    if (m_practice)
        co_return;
    // The centre is the parent, so a page still open is destroyed with it.
    auto *practice = new QuestionPracticeState(bankId, *questions, this);
    connect(practice, &QuestionPracticeState::closed, this, [this, practice](const QVariant &) {
        // Cleared only if this page is still the current one. deleteLater() is needed because the
        // page is in the middle of emitting `closed`; deleting it here would destroy the sender
        // during its own signal. The reload then brings the counts on the cards up to date.
        if (m_practice == practice) {
            m_practice = nullptr;
            Q_EMIT practiceChanged();
        }
        practice->deleteLater();
        load();
    });
    m_practice = practice;
    Q_EMIT practiceChanged();
}

} // namespace bm

#include "moc_question_bank_center_state.cpp"
