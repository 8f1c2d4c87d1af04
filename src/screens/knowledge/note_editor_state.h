#pragma once

#include "models/course_model.h"
#include "models/note_record.h"
#include "screens/knowledge/atom_picker_state.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// One opening of the note editor sheet: title and text, the course and
// knowledge-point links, up to 9 images uploaded as they are picked with
// the offer to turn an image's recognised text into note text, and the
// save. The notes screen owns it and drops it when the sheet closes; every
// step that resumes after an answer first checks that the sheet is open.
class NoteEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the notes screen")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(bool canAddImage READ canAddImage NOTIFY imagesChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY busyChanged)
    Q_PROPERTY(bool recognizing READ recognizing NOTIFY busyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    Q_PROPERTY(bool courseLinked READ courseLinked NOTIFY linksChanged)
    Q_PROPERTY(QString courseChipText READ courseChipText NOTIFY linksChanged)
    Q_PROPERTY(bool atomLinked READ atomLinked NOTIFY linksChanged)
    Q_PROPERTY(QString atomChipText READ atomChipText NOTIFY linksChanged)
    // The recognised text waiting for an answer ("只存图片" / "转成文字").
    Q_PROPERTY(bool offeringText READ offeringText NOTIFY offerChanged)
    Q_PROPERTY(QString offeredText READ offeredText NOTIFY offerChanged)
    Q_PROPERTY(bm::AtomPickerState *picker READ picker NOTIFY pickerChanged)

public:
    static constexpr int maxImages = 9;

    // `note` is the note being edited, none for a new one; `courses` are the
    // courses the course link offers (the shared list at this moment).
    NoteEditorState(std::optional<NoteRecord> note, QList<CourseModel> courses, QObject *parent = nullptr);
    ~NoteEditorState() override;
    // A new note from a template: the title and text it opens with, which
    // count as no change.
    void openWith(const QString &title, const QString &content);

    bool isNew() const { return !m_note.has_value(); }
    QString headline() const { return isNew() ? QStringLiteral("新建笔记") : QStringLiteral("编辑笔记"); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString content() const { return m_content; }
    void setContent(const QString &content);
    QStringList images() const { return m_images; }
    bool canAddImage() const { return m_images.size() < maxImages; }
    bool uploading() const { return m_uploading; }
    bool recognizing() const { return m_recognizing; }
    bool saving() const { return m_saving; }
    bool courseLinked() const { return m_courseId.has_value(); }
    QString courseChipText() const { return m_courseName.value_or(QStringLiteral("关联课程（可选）")); }
    bool atomLinked() const { return m_atomId.has_value(); }
    QString atomChipText() const { return m_atomLabel.value_or(QStringLiteral("关联知识点（可选）")); }
    bool offeringText() const { return !m_offers.isEmpty(); }
    QString offeredText() const { return m_offers.value(0); }
    AtomPickerState *picker() const { return m_picker; }
    bool isOpen() const { return m_open; }
    std::optional<qint64> courseId() const { return m_courseId; }
    std::optional<qint64> atomId() const { return m_atomId; }
    // The body "保存" sends.
    NoteBody body() const;

    Q_INVOKABLE void removeImage(int index);
    // The add tile: the sheet "添加图片".
    Q_INVOKABLE void pickImageSource();
    Q_INVOKABLE void pickAndUpload(bool camera = false);
    // The course chip: the sheet "关联课程".
    Q_INVOKABLE void pickCourse();
    Q_INVOKABLE void chooseCourse(const QVariant &courseId);
    // The knowledge-point chip: opens the picker over the sheet.
    Q_INVOKABLE void pickAtom();
    // The picker's answer: both replace the link (null for none).
    Q_INVOKABLE void applyAtom(const QVariant &atomId, const QVariant &label);
    // A tap outside the picker: closes it without an answer.
    Q_INVOKABLE void closePicker();
    // The recognition dialog's answer: true for "转成文字".
    Q_INVOKABLE void answerOffer(bool toText);
    Q_INVOKABLE void save();
    // The close icon (the sheet closes without saving).
    Q_INVOKABLE void close();
    // A tap outside the sheet: closes it at once when nothing was changed;
    // otherwise asks "放弃未保存的修改？" and closes only on "放弃".
    Q_INVOKABLE void dismiss();
    // Anything differs from what the sheet opened with, or a picture is
    // still being uploaded.
    bool hasChanges() const;

    // The sheet has closed: later answers change nothing.
    void markClosed();

    // The running steps, for tests.
    QCoro::Task<void> runPickAndUpload();
    QCoro::Task<void> recognizeAndOffer(QString fileName, QByteArray bytes);
    QCoro::Task<void> runSave();
    QCoro::Task<void> runDismiss();

    // The content after "转成文字": the content, a line break and the text
    // when the content has anything but blanks; else the text alone.
    static QString joinRecognized(const QString &content, const QString &text);

Q_SIGNALS:
    void titleChanged();
    void contentChanged();
    void imagesChanged();
    void busyChanged();
    void linksChanged();
    void offerChanged();
    void pickerChanged();
    // The close icon was pressed.
    void closeRequested();
    // The server took the note (code 200): the list closes the sheet and reloads.
    void saved();
    void toastShown(const QString &message, bool isError);

private:
    void toast(const QString &message, bool isError = false);
    void setFlag(bool &flag, bool value);

    std::optional<NoteRecord> m_note;
    QList<CourseModel> m_courses;
    NoteBody m_opened; // the body as the sheet opened
    QString m_title;
    QString m_content;
    QStringList m_images;
    std::optional<qint64> m_courseId;
    std::optional<QString> m_courseName;
    std::optional<qint64> m_atomId;
    std::optional<QString> m_atomLabel;
    QStringList m_offers;
    QPointer<AtomPickerState> m_picker;
    bool m_uploading = false;
    bool m_recognizing = false;
    bool m_saving = false;
    bool m_open = true;
    bool m_askingToDiscard = false;
};

} // namespace bm
