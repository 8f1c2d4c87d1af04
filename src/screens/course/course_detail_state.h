#pragma once

#include "models/course_materials.h"
#include "models/course_model.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class PollLoop;

// The state of the course detail ("/courses/:id"): the course and its
// materials card loaded side by side, the 5-second materials poll on
// bm::Clock, generation, one download at a time, edit and delete.
class CourseDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY courseChanged)
    Q_PROPERTY(bool hasCourse READ hasCourse NOTIFY courseChanged)
    // The course could not be fetched at all (no answer): the message.
    Q_PROPERTY(QString loadError READ loadError NOTIFY courseChanged)
    Q_PROPERTY(QString name READ name NOTIFY courseChanged)
    Q_PROPERTY(QColor courseColor READ courseColor NOTIFY courseChanged)
    // "教师: …", "学分: 3.0", "学期: …" for the fields present.
    Q_PROPERTY(QStringList infoLines READ infoLines NOTIFY courseChanged)
    Q_PROPERTY(QString description READ description NOTIFY courseChanged)
    // [{line: "周1  08:00 - 09:40", location}] in the order sent.
    Q_PROPERTY(QVariantList classSlots READ slotList NOTIFY courseChanged)
    Q_PROPERTY(MaterialsCase materialsCase READ materialsCase NOTIFY materialsChanged)
    Q_PROPERTY(QString readyLine READ readyLine NOTIFY materialsChanged)
    Q_PROPERTY(QString failureLine READ failureLine NOTIFY materialsChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

public:
    enum MaterialsCase { Ready, Generating, Failed, NotGenerated };
    Q_ENUM(MaterialsCase)

    static constexpr qint64 pollIntervalMs = 5000;

    explicit CourseDetailState(QObject *parent = nullptr);
    ~CourseDetailState() override;

    qint64 courseId() const { return m_courseId; }
    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double courseId) { setCourseId(qint64(courseId)); }
    // Setting the id starts both loads (once).
    void setCourseId(qint64 courseId);
    bool loading() const { return m_loading; }
    bool hasCourse() const { return m_course.has_value(); }
    QString loadError() const { return m_loadError; }
    QString name() const;
    QColor courseColor() const;
    QStringList infoLines() const;
    QString description() const;
    QVariantList slotList() const;
    const std::optional<CourseModel> &course() const { return m_course; }

    const std::optional<CourseMaterialsStatus> &material() const { return m_material; }
    MaterialsCase materialsCase() const;
    QString readyLine() const;
    QString failureLine() const;
    bool polling() const;
    bool downloading() const { return m_downloading; }

    // The folder downloads go to: a private (0700) folder of this user under
    // the temporary folder, made once per run.
    static QString downloadFolder();
    // "Brenmoor-<course>-讲义.docx" / "-课件.pptx" as a plain file name.
    static QString downloadName(const QString &courseName, bool slides);

    Q_INVOKABLE void openChapterPractice();
    Q_INVOKABLE void openVideos();
    Q_INVOKABLE void openMaterial(bool slides);
    Q_INVOKABLE void edit();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void generate();
    Q_INVOKABLE void download(bool slides);
    Q_INVOKABLE void goBack();
    // After a load that got no answer: loads the course again.
    Q_INVOKABLE void retryLoad();

    QCoro::Task<void> loadCourse();
    QCoro::Task<void> loadMaterial();
    QCoro::Task<void> runGenerate();
    QCoro::Task<void> runDownload(bool slides);
    QCoro::Task<void> runDelete();
    QCoro::Task<void> runEdit();

Q_SIGNALS:
    void courseIdChanged();
    void courseChanged();
    void materialsChanged();
    void pollingChanged();
    void downloadingChanged();
    void toastShown(const QString &message, bool isError);

private:
    void toast(const QString &message, bool isError = false);
    void setMaterial(const CourseMaterialsStatus &material);
    void startPoll();

    qint64 m_courseId = 0;
    bool m_started = false;
    std::optional<CourseModel> m_course;
    bool m_loading = true;
    QString m_loadError;
    std::optional<CourseMaterialsStatus> m_material;
    PollLoop *m_poll;
    bool m_downloading = false;
};

} // namespace bm
