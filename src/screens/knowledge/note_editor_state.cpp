/*
 * Holds the working copy of one note and runs its slow steps as coroutines. The fields are copied
 * from the record and snapshotted in m_opened; hasChanges compares that snapshot with body(), the
 * same value that save sends. A picked image goes through upload into m_images, then its bytes go
 * to recognition, and the resulting text waits in m_offers for answerOffer. Coroutines take a
 * guard before they suspend and test it on resuming, before touching members. Closing is only
 * requested by signal; markClosed is what makes the state inert.
 */
#include "screens/knowledge/note_editor_state.h"

#include "api/ai_api.h"
#include "api/notebook_api.h"
#include "api/upload_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/knowledge/atom_picker_state.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace bm {

namespace {

const QString kRecognizeFailed = QStringLiteral("识别失败，请稍后重试");
const QString kSaveFailed = QStringLiteral("保存失败，请重试");

QString refusalText(const std::exception &e, const QString &fallback)
{
    // The server's own words are shown only for a refusal that carries a message. Other
    // exceptions, and a refusal with an empty message, give the fallback.
    if (const auto *error = dynamic_cast<const ApiError *>(&e); error && error->kind() == ApiError::Kind::Refused) {
        const QString message = error->serverMessage();
        if (!message.isEmpty())
            return message;
    }
    return fallback;
}

} // namespace

NoteEditorState::NoteEditorState(std::optional<NoteRecord> note, QList<CourseModel> courses, QObject *parent)
    : QObject(parent)
    , m_note(std::move(note))
    , m_courses(std::move(courses))
{
    if (m_note) {
        m_title = m_note->title.value_or(QString());
        m_content = m_note->content;
        // A note with 11 images opens with the first 9. The snapshot below is taken after this
        // cut, so the cut alone does not count as a change.
        m_images = m_note->images.mid(0, maxImages);
        m_courseId = m_note->courseId;
        m_courseName = m_note->courseName;
        m_atomId = m_note->curriculumAtomId;
        // Without a title there is no label, and the chip shows its placeholder even though the
        // link is set. Without a subject the label starts with the separator.
        if (m_note->curriculumTitle)
            m_atomLabel =
                m_note->curriculumSubject.value_or(QString()) + QStringLiteral("·") + *m_note->curriculumTitle;
    }
    m_opened = body();
}

NoteEditorState::~NoteEditorState()
{
    // Runs while this object's members still exist, ahead of QObject's own child cleanup. The
    // pointer is null when no picker is open, and deleting null does nothing.
    delete m_picker;
}

void NoteEditorState::setTitle(const QString &title)
{
    // Staying silent on an equal value ends the round trip when a bound text field writes back
    // what it was just given.
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void NoteEditorState::setContent(const QString &content)
{
    if (content == m_content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
}

NoteBody NoteEditorState::body() const
{
    return {m_title, m_content, m_images, m_courseId, m_atomId};
}

void NoteEditorState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

// `flag` is one of the busy members, which all share the busyChanged signal.
void NoteEditorState::setFlag(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT busyChanged();
}

void NoteEditorState::markClosed()
{
    // Cleared first, so handlers of pickerChanged already see a closed sheet and pickAtom refuses
    // to open another picker.
    m_open = false;
    closePicker();
}

void NoteEditorState::close()
{
    Haptics::instance().selectionClick();
    Q_EMIT closeRequested();
}

void NoteEditorState::openWith(const QString &title, const QString &content)
{
    setTitle(title);
    setContent(content);
    // Taken after both setters, so the template's text becomes the baseline for hasChanges.
    m_opened = body();
}

bool NoteEditorState::hasChanges() const
{
    const NoteBody now = body();
    // A running upload counts because its address is not in m_images yet. Course name and
    // knowledge-point label are left out: body() carries only their ids.
    return m_uploading || now.title != m_opened.title || now.content != m_opened.content
        || now.images != m_opened.images || now.courseId != m_opened.courseId
        || now.curriculumAtomId != m_opened.curriculumAtomId;
}

void NoteEditorState::dismiss()
{
    runDismiss();
}

QCoro::Task<void> NoteEditorState::runDismiss()
{
    // A second tap while the question is up must not stack another dialog.
    if (!m_open || m_askingToDiscard)
        co_return;
    if (!hasChanges()) {
        Q_EMIT closeRequested();
        co_return;
    }
    auto alive = guard(this);
    m_askingToDiscard = true;
    auto asking = IOSDialog::confirm(QStringLiteral("放弃未保存的修改？"), QString(), QStringLiteral("放弃"), true,
                                     QStringLiteral("继续编辑"));
    const std::optional<bool> discard = co_await std::move(asking);
    if (!alive)
        co_return;
    m_askingToDiscard = false;
    // An empty answer, like false, keeps the sheet open. The sheet may also have closed while the
    // question was showing.
    if (discard == true && m_open)
        Q_EMIT closeRequested();
}

void NoteEditorState::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    Haptics::instance().selectionClick();
    m_images.removeAt(index);
    Q_EMIT imagesChanged();
}

void NoteEditorState::pickImageSource()
{
    // The action sheet can outlive this editor, so its callbacks hold a pointer that turns null
    // instead of a bare `this`.
    QPointer<NoteEditorState> self(this);
    IOSDialog::actionSheet({{QStringLiteral("拍照"),
                             [self] {
                                 if (self)
                                     self->pickAndUpload(true);
                             }},
                            {QStringLiteral("从相册选择"),
                             [self] {
                                 if (self)
                                     self->pickAndUpload(false);
                             }}},
                           QStringLiteral("添加图片"), QStringLiteral("拍照或选图后可自动识别图中文字"));
}

void NoteEditorState::pickAndUpload(bool camera)
{
    // There is no camera on the desktop: both choices open the image dialog.
    Q_UNUSED(camera)
    runPickAndUpload();
}

QCoro::Task<void> NoteEditorState::runPickAndUpload()
{
    if (m_uploading || m_images.size() >= maxImages || !m_open)
        co_return;
    auto alive = guard(this);
    std::optional<PickedImage> picked;
    try {
        picked = co_await pickImageFile();
    } catch (const std::exception &) {
        // A failing dialog is treated like a cancelled one: the step ends silently.
        picked.reset();
    }
    if (!alive || !m_open || !picked)
        co_return;
    QFile file(picked->path());
    if (!file.open(QIODevice::ReadOnly)) {
        Haptics::instance().heavyImpact();
        co_return;
    }
    // Read whole because the same bytes are used twice, for the upload and then for recognition.
    const QByteArray bytes = file.readAll();
    file.close();
    const QString fileName = picked->fileName();
    // A second pick may have started while the dialog was open.
    if (m_uploading || m_images.size() >= maxImages)
        co_return;

    // Nothing suspends between the check above and this line, so two picks cannot both get past
    // it.
    setFlag(m_uploading, true);
    std::optional<QString> url;
    try {
        auto call = UploadApi::instance().uploadImage(fileName, bytes);
        const ApiResponse<QString> answer = co_await std::move(call);
        url = answer.data;
    } catch (const std::exception &) {
        url.reset();
    }
    if (!alive || !m_open)
        co_return;
    if (url && m_images.size() < maxImages) {
        m_images.append(*url);
        Q_EMIT imagesChanged();
        Haptics::instance().lightImpact();
    } else {
        // Also clears an address that arrived when the list was already full, so the recognition
        // step below is skipped for an image that was not added.
        url.reset();
        Haptics::instance().heavyImpact();
    }
    // Lowered only after the address is in m_images, so hasChanges stays true across the handover.
    // From here another image can be picked while this one is being recognised.
    setFlag(m_uploading, false);
    if (url)
        co_await recognizeAndOffer(fileName, bytes);
}

QCoro::Task<void> NoteEditorState::recognizeAndOffer(QString fileName, QByteArray bytes)
{
    if (!m_open)
        co_return;
    auto alive = guard(this);
    setFlag(m_recognizing, true);
    QString text;
    // Stands when the answer brings neither usable text nor a message.
    QString failure = kRecognizeFailed;
    try {
        ProviderContainer *container = ProviderContainer::instance();
        if (!container)
            throw std::runtime_error("no endpoint");
        auto call = container->aiApiProvider().read().recognizeImage(bytes, fileName);
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (answer.data)
            text = recognizedTextOf(*answer.data);
        else if (!answer.message.isEmpty())
            failure = answer.message;
    } catch (const std::exception &e) {
        failure = refusalText(e, kRecognizeFailed);
    }
    if (!alive || !m_open)
        co_return;
    setFlag(m_recognizing, false);
    if (text.isEmpty()) {
        toast(failure, true);
        co_return;
    }
    // A queue, since a later image can finish before the first offer is answered. The sheet shows
    // the oldest; answerOffer takes it off and uncovers the next.
    m_offers.append(text);
    Q_EMIT offerChanged();
}

QString NoteEditorState::joinRecognized(const QString &content, const QString &text)
{
    // "a" and "b" give "a", a line break, "b"; a content of only blanks is replaced, not kept in
    // front.
    if (content.trimmed().isEmpty())
        return text;
    return content + QLatin1Char('\n') + text;
}

void NoteEditorState::answerOffer(bool toText)
{
    if (m_offers.isEmpty())
        return;
    // Removed before the signal, so listeners read the next offer or none. Declining drops only
    // the text; the image stays.
    const QString text = m_offers.takeFirst();
    Q_EMIT offerChanged();
    if (!toText || !m_open)
        return;
    setContent(joinRecognized(m_content, text));
    Haptics::instance().lightImpact();
}

void NoteEditorState::pickCourse()
{
    Haptics::instance().selectionClick();
    QPointer<NoteEditorState> self(this);
    QList<ActionSheetItem> items;
    items.append(ActionSheetItem{QStringLiteral("不关联课程"), [self] {
                                     if (self)
                                         self->chooseCourse(QVariant());
                                 }});
    for (const CourseModel &course : m_courses) {
        // Copied out so that the callback holds the value, not a reference to the loop's course.
        const qint64 id = course.id;
        items.append(ActionSheetItem{course.name, [self, id] {
                                         if (self)
                                             self->chooseCourse(QVariant(id));
                                     }});
    }
    IOSDialog::actionSheet(std::move(items), QStringLiteral("关联课程"));
}

void NoteEditorState::chooseCourse(const QVariant &courseId)
{
    // From QML, undefined arrives as an invalid variant and null as a null one; both remove the
    // link.
    if (!courseId.isValid() || courseId.isNull()) {
        m_courseId.reset();
        m_courseName.reset();
    } else {
        const qint64 id = courseId.toLongLong();
        m_courseId = id;
        // Cleared before the search, so an id that is not in m_courses stays linked but shows the
        // placeholder instead of the previous course's name.
        m_courseName.reset();
        for (const CourseModel &course : m_courses) {
            if (course.id == id)
                m_courseName = course.name;
        }
    }
    Q_EMIT linksChanged();
}

void NoteEditorState::pickAtom()
{
    // One picker at a time; closePicker makes room for the next.
    if (m_picker || !m_open)
        return;
    Haptics::instance().selectionClick();
    m_picker = new AtomPickerState(m_atomId, this);
    connect(m_picker, &AtomPickerState::answered, this, [this](const QVariant &id, const QVariant &label) {
        applyAtom(id, label);
        closePicker();
    });
    Q_EMIT pickerChanged();
}

void NoteEditorState::applyAtom(const QVariant &atomId, const QVariant &label)
{
    // Id and label are handled separately, so an id without a label links the point and leaves the
    // placeholder on the chip.
    if (atomId.isValid() && !atomId.isNull())
        m_atomId = atomId.toLongLong();
    else
        m_atomId.reset();
    if (label.isValid() && !label.isNull())
        m_atomLabel = label.toString();
    else
        m_atomLabel.reset();
    Q_EMIT linksChanged();
}

void NoteEditorState::closePicker()
{
    if (!m_picker)
        return;
    AtomPickerState *picker = m_picker;
    // The member is emptied before the signal, so bindings let go of the picker while it still
    // exists. Deletion is deferred because this can run inside the picker's own `answered` signal,
    // and deleting the sender there would pull it away under its running code.
    m_picker = nullptr;
    Q_EMIT pickerChanged();
    picker->deleteLater();
}

void NoteEditorState::save()
{
    runSave();
}

QCoro::Task<void> NoteEditorState::runSave()
{
    // A second press while a save is running is ignored.
    if (m_saving || !m_open)
        co_return;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    setFlag(m_saving, true);
    // Empty means success. This works because refusalText never returns an empty string: its
    // fallback here is a fixed, non-empty text.
    QString failure;
    try {
        ProviderContainer *container = ProviderContainer::instance();
        if (!container)
            throw std::runtime_error("no endpoint");
        NotebookApi api;
        // Stays empty for a new note.
        std::optional<qint64> id;
        if (m_note)
            id = m_note->id;
        // The body is built at this moment; what is typed while the request runs is not part of
        // it.
        auto call = api.saveNote(id, body());
        co_await std::move(call);
    } catch (const std::exception &e) {
        // A refusal, no answer, or an answer that cannot be read (a page of
        // HTML, JSON without the envelope, a cut-off body): not saved.
        failure = refusalText(e, kSaveFailed);
    }
    if (!alive || !m_open)
        co_return;
    // Lowered on failure as well, so the user can try again with the text still in place.
    setFlag(m_saving, false);
    if (!failure.isEmpty()) {
        toast(failure, true);
        co_return;
    }
    Q_EMIT saved();
}

} // namespace bm

#include "moc_note_editor_state.cpp"
