#pragma once

#include "platform/file_dialogs.h"
#include "utils/file_names.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace bm {

// A file as an open-file dialog picked it.
struct PickedFile {
    QString name;
    QString path;
    qint64 size = 0;
    std::optional<QByteArray> bytes; // present when the helper reads them
};

// A local file that could not be read or written; the text is for the user.
class FileHelperError : public std::runtime_error
{
public:
    explicit FileHelperError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// The dialog filters of the pickers.
namespace filefilters {
FileFilter images();
FileFilter videos();
FileFilter courseFiles();
FileFilter questionFiles();
} // namespace filefilters

// A picked image ready for upload: the picked file itself, or a copy made
// for the upload, which is removed from the disk when the last copy of this
// handle goes (keep it until the upload is done).
class PickedImage
{
public:
    PickedImage() = default;
    // The user's own file: never removed.
    static PickedImage original(QString path);
    // A copy of ours: removed with the handle.
    static PickedImage copy(QString path);

    QString path() const { return m_path; }
    QString fileName() const;
    bool isCopy() const { return m_removal != nullptr; }

private:
    QString m_path;
    std::shared_ptr<void> m_removal;
};

// A picked image, made ready for upload: none when the dialog was
// cancelled; the picked file when the image cannot be decoded or its longer
// side is at most 1600 px; otherwise a copy scaled to 1600 px on its longer
// side in the private temporary folder (utils/private_temp.h:
// "upload_<random>.png" or ".jpg", JPEG at quality 85 unless the name ends
// in ".png"), removed when the handle goes. Reading, decoding and scaling
// run on a worker thread.
QCoro::Task<std::optional<PickedImage>> pickImageFile();
// A picked video's path, or none.
QCoro::Task<std::optional<QString>> pickVideoFile();
// One picked document with its bytes, or none (pdf, doc, docx, xls, xlsx,
// csv). Raises FileHelperError when the file cannot be read.
QCoro::Task<std::optional<QList<PickedFile>>> pickCourseFile();
// One picked question file with its bytes, or none (doc, docx, txt, md).
QCoro::Task<std::optional<QList<PickedFile>>> pickQuestionFile();

// Writes image bytes to the downloads folder (the documents folder when
// there is none) as <baseName>.png or .jpg, by the bytes' signature, under
// the first free name ("<baseName> (2).png" when that name is taken): an
// existing file is never replaced. Gives "已保存到 " and the path used;
// raises FileHelperError when it cannot be written.
QCoro::Task<QString> saveImageBytes(QByteArray bytes, QString baseName);

// A JPEG frame of the video (at 500 ms, at most 640 px wide), or none when
// the platform cannot make one.
QCoro::Task<std::optional<QByteArray>> extractVideoCover(QString videoPath);

// The image scaling of pickImageFile, on bytes already read: the path of
// the scaled copy, made exclusively under a random name in `folder`, or
// none when the image stays as picked.
std::optional<QString> shrinkImageForUpload(const QByteArray &bytes, const QString &pickedName, const QString &folder);

} // namespace bm
