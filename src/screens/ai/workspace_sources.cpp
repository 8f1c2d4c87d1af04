/*
 * Turns the API objects and the local executor into the table of functions a WorkspaceStore calls.
 * Server loaders await a request and convert its records into the store's own types; disk loaders
 * forward to LocalExec and copy its results. A source that cannot answer gives none (or false, or
 * a null path), which differs from an empty list. The coroutines are free functions taking their
 * arguments by value, so their frames own what they use while suspended.
 */
#include "screens/ai/workspace_sources.h"

#include "services/local_exec/local_paths.h"
#include "utils/storage_util.h"

#include <QPointer>

#include <type_traits>

namespace bm {

namespace {

// Passed as the size of the note and wrong-question requests; the course file request is made
// without it.
constexpr int kGroupSize = 100;

// The group's records, each converted, when the server accepted the request
// and sent data; else none.
template<class T, class Convert>
auto answered(const std::optional<ApiResponse<QList<T>>> &response, Convert convert)
    -> std::optional<QList<std::decay_t<std::invoke_result_t<Convert, const T &>>>>
{
    // Either the response or its data may be absent. An empty data list still passes and gives an
    // empty list, which the store counts as an answer.
    if (!response || !response->data)
        return std::nullopt;
    QList<std::decay_t<std::invoke_result_t<Convert, const T &>>> out;
    out.reserve(response->data->size());
    for (const T &record : *response->data)
        out << convert(record);
    return out;
}

// Optional fields that are absent become null strings. The store tests them with isEmpty(), so an
// absent answer or analysis simply leaves its paragraph out of the item.
WrongQuestionFacts factsOf(const WrongQuestionModel &record)
{
    WrongQuestionFacts facts;
    facts.id = record.id;
    facts.courseName = record.courseName.value_or(QString());
    facts.knowledgePoint = record.knowledgePoint.value_or(QString());
    facts.questionContent = record.questionContent;
    facts.correctAnswer = record.correctAnswer.value_or(QString());
    facts.analysis = record.analysis.value_or(QString());
    facts.reviewCount = record.reviewCount;
    facts.imageUrls = record.imageUrls.value_or(QString());
    return facts;
}

// The values are matched to the fields of CourseFileFacts by position, so this order must follow
// that struct.
CourseFileFacts factsOf(const CourseFileModel &file)
{
    return {file.id, file.fileName, file.fileType, file.fileSizeDisplay()};
}

QCoro::Task<std::optional<QList<NoteModel>>> loadNotes(NoteApi api)
{
    const auto response = co_await unlessRefused(api.getNotes(std::nullopt, kGroupSize));
    co_return answered(response, [](const NoteModel &note) { return note; });
}

QCoro::Task<std::optional<QList<WrongQuestionFacts>>> loadWrongQuestions(WrongQuestionApi api)
{
    const auto response = co_await unlessRefused(api.getWrongQuestions(std::nullopt, kGroupSize));
    // A lambda is needed here because factsOf is overloaded and its bare name could not be deduced
    // as Convert.
    co_return answered(response, [](const WrongQuestionModel &record) { return factsOf(record); });
}

QCoro::Task<std::optional<QList<CourseFileFacts>>> loadCourseFiles(CourseFileApi api)
{
    const auto response = co_await unlessRefused(api.getUserFiles());
    co_return answered(response, [](const CourseFileModel &file) { return factsOf(file); });
}

// The QPointer turns null when the LocalExec is destroyed, so it is tested before the call. After
// the await nothing touches exec again.
QCoro::Task<std::optional<QList<WorkspaceEntry>>> listEntries(QPointer<LocalExec> exec, QString path)
{
    if (!exec)
        co_return std::nullopt;
    const std::optional<QList<LocalEntry>> entries = co_await exec->listEntries(path);
    // None means the listing failed; an empty folder gives an empty list.
    if (!entries)
        co_return std::nullopt;
    QList<WorkspaceEntry> out;
    out.reserve(entries->size());
    for (const LocalEntry &e : *entries)
        out << WorkspaceEntry{e.name, e.path, e.isDir, e.ext, e.size};
    co_return out;
}

QCoro::Task<std::optional<QString>> readText(QPointer<LocalExec> exec, QString path, QString folder)
{
    if (!exec)
        co_return std::nullopt;
    const std::optional<QString> text = co_await exec->readText(path, folder);
    co_return text;
}

QCoro::Task<std::optional<WorkspaceFileFacts>> findFile(QPointer<LocalExec> exec, QString path)
{
    if (!exec)
        co_return std::nullopt;
    const std::optional<LocalCodeFile> file = co_await exec->findFile(path);
    if (!file)
        co_return std::nullopt;
    co_return WorkspaceFileFacts{file->name, file->path, file->ext, file->size};
}

// A missing executor reads the same as "not a directory", so addFolder() then refuses the path.
QCoro::Task<bool> isDirectory(QPointer<LocalExec> exec, QString path)
{
    if (!exec)
        co_return false;
    const bool dir = co_await exec->isDirectory(path);
    co_return dir;
}

QCoro::Task<bool> createDir(QPointer<LocalExec> exec, QString path)
{
    if (!exec)
        co_return false;
    const bool made = co_await exec->createDir(path);
    co_return made;
}

// Without an executor the task just completes; the caller gets no sign of it.
QCoro::Task<void> forgetFolder(QPointer<LocalExec> exec, QString path)
{
    if (exec)
        co_await exec->forgetFolder(path);
}

} // namespace

WorkspaceSources workspaceSources(CourseFileApi courseFiles, NoteApi notes, WrongQuestionApi wrongQuestions,
                                  LocalExec &exec)
{
    // The stored functions hold this weak pointer and not the reference, so a copy of them may
    // outlive the LocalExec.
    const QPointer<LocalExec> local(&exec);
    WorkspaceSources s;
    s.authenticatedUserId = &StorageUtil::authenticatedUserId;
    // The null path makes the store treat the workspace as having no root, with an empty tree.
    s.defaultRoot = [local] { return local ? local->defaultRoot() : QString(); };
    // The lambdas are not coroutines themselves: they hand their captures to a free function,
    // whose frame keeps them. A coroutine lambda would lose its captures once the std::function
    // holding it is gone.
    s.listEntries = [local](QString path) { return listEntries(local, std::move(path)); };
    s.readText = [local](QString path, QString folder) { return readText(local, std::move(path), std::move(folder)); };
    s.findFile = [local](QString path) { return findFile(local, std::move(path)); };
    s.isDirectory = [local](QString path) { return isDirectory(local, std::move(path)); };
    s.createDir = [local](QString path) { return createDir(local, std::move(path)); };
    s.folderRemoved = [local](QString path) { return forgetFolder(local, std::move(path)); };
    s.resolvePath = &localpath::resolved;
    s.getNotes = [notes] { return loadNotes(notes); };
    s.getWrongQuestions = [wrongQuestions] { return loadWrongQuestions(wrongQuestions); };
    s.getUserFiles = [courseFiles] { return loadCourseFiles(courseFiles); };
    s.resolveUrl = &ApiClient::resolveUrl;
    return s;
}

} // namespace bm
