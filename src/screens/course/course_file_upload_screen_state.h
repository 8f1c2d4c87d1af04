#pragma once

#include "api/api_client.h"
#include "models/course_file_model.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class CourseFileApi;
struct PickedFile;

// The state of the import page ("/courses/upload"): one document or picture
// is picked, uploaded with a visible progress, its text extracted by the
// server, and the result handed to the AI course confirmation
// ("/courses/upload/confirm"). The progress panel stays at 95 % after a
// hand-over until the next import starts.
class CourseFileUploadScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The file being imported, "处理中..." when there is none.
    Q_PROPERTY(QString fileNameText READ fileNameText NOTIFY changed)
    // The upload area shows the import (not its idle prompt).
    Q_PROPERTY(bool areaBusy READ areaBusy NOTIFY changed)
    // The icon of the current step in the upload area and the panel.
    Q_PROPERTY(QString stepIcon READ stepIcon NOTIFY changed)

public:
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;

    explicit CourseFileUploadScreenState(QObject *parent = nullptr);
    ~CourseFileUploadScreenState() override;

    bool uploading() const { return m_uploading; }
    bool showProgress() const { return m_showProgress; }
    double progress() const { return m_progress; }
    int currentStep() const { return m_currentStep; }
    QString statusText() const { return m_statusText; }
    std::optional<QString> fileName() const { return m_fileName; }
    QString fileNameText() const;
    bool areaBusy() const { return m_uploading && m_showProgress; }
    QString stepIcon() const { return stepIconFor(m_currentStep); }

    // Sent ÷ total when the total is at least 1, else 0.
    static double uploadFraction(qint64 sent, qint64 total);
    // The status line of an upload at `fraction`: "正在上传图片... 37%".
    static QString uploadStatus(bool picture, double fraction);
    static QString stepIconFor(int step);

    // The upload area was tapped: the action sheet, unless an import runs.
    Q_INVOKABLE void showUploadActionSheet();
    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> pickAndUpload();
    QCoro::Task<void> pickImageAndUpload();
    QCoro::Task<void> doUpload(QString name, QByteArray bytes, bool picture);
    // The document import of a file on disk: its bytes are read as they are
    // sent, never whole and never on the UI thread.
    QCoro::Task<void> doUploadFromDisk(QString name, QString localPath);

Q_SIGNALS:
    void changed();
    // Every toast this page shows (all are errors).
    void toastShown(const QString &message, bool isError);

private:
    CourseFileApi *api() const;
    void toast(const QString &message);
    void fail(const QString &message);
    void onUploadProgress(bool picture, qint64 sent, qint64 total);
    using Sender = std::function<QCoro::Task<ApiResponse<UploadResultModel>>(CourseFileApi &, ProgressCallback)>;
    // The import after the pick: upload through `send`, recognition, hand-over.
    QCoro::Task<void> runImport(QString name, bool picture, Sender send);

    bool m_uploading = false;
    bool m_showProgress = false;
    double m_progress = 0;
    int m_currentStep = 0;
    QString m_statusText;
    std::optional<QString> m_fileName;
};

} // namespace bm
