/*
 * Shows the user's uploaded files as cards, with a selection mode for deleting several at once.
 * loadFiles replaces the card list in one go and then trims the selection to the ids still listed.
 * The selection lives in m_select, and its count and ids drive the title texts and the batch
 * deletion. A deletion asks first, sends the ids, reports how many went and loads the list again,
 * so the cards follow the server's answer and not a local guess. Coroutines test a guard after
 * each wait, as the page may have closed meanwhile.
 */
#include "screens/course/course_files_list_screen_state.h"

#include "api/course_file_api.h"
#include "models/course_generation.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// The text of a failure after a fixed prefix.
QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

} // namespace

// ---- look --------------------------------------------------------------------

QString CourseFileLook::iconFor(const QString &fileType)
{
    // The comparisons are case-sensitive: "PDF" matches, while "pdf" falls through to the general
    // icon.
    if (fileType == "PDF"_L1)
        return u"picture_as_pdf"_s;
    if (fileType == "WORD"_L1)
        return u"description"_s;
    if (fileType == "EXCEL"_L1)
        return u"table_chart"_s;
    if (fileType == "CSV"_L1)
        return u"grid_on"_s;
    if (fileType == "IMAGE"_L1)
        return u"image"_s;
    return u"insert_drive_file"_s;
}

QString CourseFileLook::statusLabel(const QString &parseStatus)
{
    if (parseStatus == "UPLOADED"_L1)
        return u"已上传"_s;
    if (parseStatus == "PARSING"_L1)
        return u"解析中"_s;
    if (parseStatus == "PARSED"_L1)
        return u"已解析"_s;
    if (parseStatus == "FAILED"_L1)
        return u"失败"_s;
    // An unknown status is shown as the server sent it.
    return parseStatus;
}

QColor CourseFileLook::statusColor(const QString &parseStatus)
{
    // The values are read as AARRGGBB: 0xFF3E9B63 below is opaque with red 62, green 155 and blue
    // 99.
    if (parseStatus == "UPLOADED"_L1)
        return QColor::fromRgba(0xFF6B7FD7);
    // Both states share one colour, so the label is what tells them apart.
    if (parseStatus == "PARSING"_L1 || parseStatus == "FAILED"_L1)
        return QColor::fromRgba(0xFFC75B5B);
    if (parseStatus == "PARSED"_L1)
        return QColor::fromRgba(0xFF3E9B63);
    // An invalid colour marks an unknown status; StatusKnownRole depends on this.
    return {};
}

// ---- cards -------------------------------------------------------------------

int CourseFileListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant CourseFileListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and foreign indexes, so the at() below stays within the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CourseFileModel &f = m_files.at(index.row());
    switch (role) {
    case FileIdRole:
        // Ids go to QML as double, which holds whole numbers exactly up to 2^53.
        return double(f.id);
    case FileNameRole:
        return f.fileName;
    case FileTypeRole:
        return f.fileType;
    case SizeTextRole:
        return f.fileSizeDisplay();
    case IconRole:
        return CourseFileLook::iconFor(f.fileType);
    case StatusLabelRole:
        return CourseFileLook::statusLabel(f.parseStatus);
    case StatusColorRole: {
        const QColor c = CourseFileLook::statusColor(f.parseStatus);
        // The invalid colour becomes transparent, so a card can use the role for any status and
        // ask StatusKnownRole whether it means something.
        return c.isValid() ? c : QColor(Qt::transparent);
    }
    case StatusKnownRole:
        return CourseFileLook::statusColor(f.parseStatus).isValid();
    case ParsedRole:
        return f.parseStatus == "PARSED"_L1;
    case SelectedRole:
        return m_selection.contains(f.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> CourseFileListModel::roleNames() const
{
    // Delegates bind to these names as text, so a renamed role has to be renamed in the QML too.
    return {{FileIdRole, "fileId"},           {FileNameRole, "fileName"},       {FileTypeRole, "fileType"},
            {SizeTextRole, "sizeText"},       {IconRole, "iconName"},           {StatusLabelRole, "statusLabel"},
            {StatusColorRole, "statusColor"}, {StatusKnownRole, "statusKnown"}, {ParsedRole, "parsed"},
            {SelectedRole, "selected"}};
}

void CourseFileListModel::setFiles(QList<CourseFileModel> files)
{
    // The list must change between these two calls. A reset makes views build their cards anew,
    // and m_selection is left as it was.
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

void CourseFileListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // With no files the last row would be -1, which is no valid index. With three files rows 0 to
    // 2 are announced, and only for the selected role, so nothing else is read again.
    if (!m_files.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_files.size()) - 1), {SelectedRole});
}

QList<qint64> CourseFileListModel::ids() const
{
    QList<qint64> out;
    out.reserve(m_files.size());
    for (const CourseFileModel &f : m_files)
        out.append(f.id);
    return out;
}

// ---- state -------------------------------------------------------------------

CourseFilesListScreenState::CourseFilesListScreenState(QObject *parent)
    : QObject(parent)
{
    // The methods below change m_select alone and rely on this connection, so it has to exist
    // before any of them runs.
    m_select.forwardTo(this, m_cards);
}

CourseFilesListScreenState::~CourseFilesListScreenState() = default;

CourseFileApi *CourseFilesListScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseFileApiProvider);
}

QString CourseFilesListScreenState::selectionTitle() const
{
    return u"已选 %1 项"_s.arg(m_select.count());
}

QString CourseFilesListScreenState::batchCountText() const
{
    return u"已选 %1/%2"_s.arg(m_select.count()).arg(m_cards.count());
}

void CourseFilesListScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void CourseFilesListScreenState::start()
{
    if (m_started)
        return;
    // Set before the call is queued, so a second start() queues no further load.
    m_started = true;
    // Queued, so the load begins from the event loop after the caller has finished. With this as
    // the context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { loadFiles(); }, Qt::QueuedConnection);
}

void CourseFilesListScreenState::refresh()
{
    // Unlike start(), this loads at every call. The Task is dropped and the coroutine runs on by
    // itself.
    loadFiles();
}

QCoro::Task<void> CourseFilesListScreenState::loadFiles()
{
    CourseFileApi *files = api();
    if (!files)
        co_return;
    auto alive = guard(this);
    m_loading = true;
    Q_EMIT loadingChanged();
    try {
        auto call = files->getUserFiles();
        const ApiResponse<QList<CourseFileModel>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data) {
            // The cards come first because keepOnly needs the new ids. With 3 and 5 selected and 5
            // and 8 now listed, only 5 stays selected and the count reads "已选 1/2".
            m_cards.setFiles(*answer.data);
            // A file no longer listed cannot stay selected; "已选 n/m"
            // follows the list's length even when the selection stays.
            m_select.keepOnly(m_cards.ids());
            Q_EMIT selectionChanged();
            Q_EMIT filesChanged();
        } else {
            // An answer without data leaves the cards and the selection as they were.
            toast(answer.message, true);
        }
    } catch (const ApiError &e) {
        // A refusal shows the server's words alone; other errors get the prefix. Nothing is shown
        // once the page is gone.
        if (alive) {
            if (e.isRefused())
                toast(e.serverMessage(), true);
            else
                toast(u"加载文件列表失败: "_s + errorText(e), true);
        }
    } catch (const std::exception &e) {
        if (alive)
            toast(u"加载文件列表失败: "_s + errorText(e), true);
    }
    if (!alive)
        co_return;
    // Success and failure both pass here, so the loading state ends either way.
    m_loading = false;
    Q_EMIT loadingChanged();
}

void CourseFilesListScreenState::enterSelectMode()
{
    Haptics::instance().selectionClick();
    m_select.setActive(true);
}

void CourseFilesListScreenState::exitSelectMode()
{
    m_select.setActive(false);
}

void CourseFilesListScreenState::toggleSelect(qint64 fileId)
{
    m_select.toggle(fileId);
}

void CourseFilesListScreenState::toggleSelectAll()
{
    // The ids are read at each call, so they match the cards as they are now.
    m_select.toggleAll(m_cards.ids());
}

void CourseFilesListScreenState::batchDelete()
{
    runBatchDelete();
}

QCoro::Task<void> CourseFilesListScreenState::runBatchDelete()
{
    if (!m_select.canDelete())
        co_return;
    auto alive = guard(this);
    // Taken before the question, this number appears in it and is later what the deleted count is
    // measured against.
    const qint64 n = m_select.count();
    Haptics::instance().lightImpact();
    auto asking = IOSDialog::confirmDelete(u"确认删除"_s, u"确定要删除选中的 %1 个文件吗？\n删除后无法恢复。"_s.arg(n));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Comparing with true covers both "no" and a dialog closed without an answer. deleting() is
    // tested because another deletion may have begun while the question was open.
    if (!alive || confirmed != true || m_select.deleting())
        co_return;
    CourseFileApi *files = api();
    if (!files)
        co_return;

    // Set after the last early return that needs no request, so a missing API cannot leave the
    // flag on.
    m_select.setDeleting(true);
    try {
        // A refusal is an answer too: it deleted nothing.
        auto call = unlessRefused(files->batchDeleteFiles(m_select.selection().ids()));
        const std::optional<ApiResponse<QJsonObject>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // Stays 0 for a refusal or an answer without data, which then counts all n as failed. With
        // n = 5 and 3 deleted, one toast reports 3 deleted and a second reports 2 failed.
        qint64 deleted = 0;
        if (answer && answer->data)
            deleted = CourseFilesDeleteResult::fromJson(*answer->data).deletedCount;
        // A thrown error skips this, so selection mode is not left in that case.
        exitSelectMode();
        if (deleted > 0)
            toast(u"已删除 %1 个文件"_s.arg(deleted));
        if (deleted < n)
            toast(u"%1 个文件删除失败"_s.arg(n - deleted), true);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        toast(u"批量删除失败: "_s + errorText(e), true);
    }
    if (!alive)
        co_return;
    // Reached after errors too. The list is loaded again even then, because an exception does not
    // tell whether the server deleted something.
    m_select.setDeleting(false);
    loadFiles();
}

void CourseFilesListScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With no page underneath to return to, the course list is the fallback.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/courses"_s);
}

void CourseFilesListScreenState::openUpload()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/courses/upload"_s);
}

void CourseFilesListScreenState::openRecognition(qint64 fileId)
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // The file is looked up so that its name can go along with the id. An id that is no longer
    // listed opens nothing.
    for (const CourseFileModel &f : m_cards.files()) {
        if (f.id == fileId) {
            router->pushPage(u"/courses/upload/ocr"_s,
                             QVariantMap{{u"fileId"_s, double(f.id)}, {u"fileName"_s, f.fileName}});
            // Leaves at once, so the page is pushed a single time and the loop does not go on over
            // the list after the push.
            return;
        }
    }
}

} // namespace bm

#include "moc_course_files_list_screen_state.cpp"
