#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class CourseFileApi;

// The state of the text recognition preview ("/courses/upload/ocr"): the
// server's text extraction of one uploaded file, run at start and on
// "重试", its text (at most 20 lines shown) and the hand-over of its
// recognition id to the AI course confirmation. Opened without a file id,
// it shows an error instead of asking the server.
class OcrPreviewScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The file's id (a number), or null.
    Q_PROPERTY(QVariant fileId READ fileIdValue WRITE setFileIdValue NOTIFY argumentsChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY argumentsChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    // The first 20 lines of the text (the view ends the last in an ellipsis).
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    Q_PROPERTY(bool textCut READ textCut NOTIFY changed)
    // The text's length in UTF-16 units and " 字".
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY changed)

public:
    static constexpr int maxLines = 20;

    explicit OcrPreviewScreenState(QObject *parent = nullptr);
    ~OcrPreviewScreenState() override;

    QVariant fileIdValue() const;
    void setFileIdValue(const QVariant &id);
    std::optional<qint64> fileId() const { return m_fileId; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    bool processing() const { return m_processing; }
    bool hasError() const { return m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    bool hasResult() const { return m_rawText.has_value(); }
    std::optional<QString> rawText() const { return m_rawText; }
    std::optional<qint64> ocrId() const { return m_ocrId; }
    QString shownText() const;
    bool textCut() const;
    QString lengthText() const;
    bool canGenerate() const { return m_ocrId.has_value(); }

    // The first `lines` lines of `text`, and whether any were left out.
    static QString firstLines(const QString &text, int lines, bool *cut = nullptr);

    // Queues the first extraction (the page calls it once it is built).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // "生成课程": the confirmation, when a recognition id is known.
    Q_INVOKABLE void goToPreview();
    Q_INVOKABLE void goBack();

    // The running step, for tests.
    QCoro::Task<void> startOcr();

Q_SIGNALS:
    void argumentsChanged();
    void changed();

private:
    CourseFileApi *api() const;

    std::optional<qint64> m_fileId;
    QString m_fileName;
    bool m_processing = false;
    std::optional<QString> m_rawText;
    std::optional<qint64> m_ocrId;
    std::optional<QString> m_error;
    bool m_started = false;
};

} // namespace bm
