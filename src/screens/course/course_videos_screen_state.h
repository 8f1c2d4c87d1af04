#pragma once

#include "models/course_video.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The state of "/courses/videos/:id": the course's recommended videos on the
// outside video site, the two platform cards, the sign-in banner and the
// offer to resume the video watched last (read from the player's saved
// record). Opens the player over the whole window and the site's sign-in
// page inside the shell.
class CourseVideosScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseIdChanged)
    Q_PROPERTY(QString courseName READ courseName WRITE setCourseName NOTIFY courseNameChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // CourseVideo values in the server's order.
    Q_PROPERTY(QVariantList videos READ videoList NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY courseNameChanged)

public:
    static constexpr qint64 minResumeSeconds = 15;

    explicit CourseVideosScreenState(QObject *parent = nullptr);

    qint64 courseId() const { return m_courseId; }
    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id) { setCourseId(qint64(id)); }
    // Setting the id starts the load (once).
    void setCourseId(qint64 id);
    QString courseName() const { return m_courseName; }
    void setCourseName(const QString &name);
    bool loading() const { return m_loading; }
    const QList<CourseVideo> &videos() const { return m_videos; }
    QVariantList videoList() const;
    QString heading() const;
    std::optional<QString> moocUrl() const { return m_moocUrl; }
    std::optional<QString> searchUrl() const { return m_searchUrl; }

    // The two platform cards.
    Q_INVOKABLE void openMooc();
    Q_INVOKABLE void openSearch();
    // The sign-in banner.
    Q_INVOKABLE void openLogin();
    // A row: the player for video `index` from its start.
    Q_INVOKABLE void openVideo(int index);
    Q_INVOKABLE void goBack();

    // The player for video `index` at `startSeconds`, on part `page`.
    void openPlayer(int index, qint64 startSeconds, qint64 page);
    // The resume question's message for a record, as the dialog shows it.
    static QString resumeMessage(const QString &title, qint64 seconds, qint64 page);

    QCoro::Task<void> load();
    QCoro::Task<void> offerResume();

Q_SIGNALS:
    void courseIdChanged();
    void courseNameChanged();
    void changed();
    void toastShown(const QString &message, bool isError);

private:
    void toast(const QString &message, bool isError);
    void openAddress(const std::optional<QString> &address);

    qint64 m_courseId = 0;
    bool m_started = false;
    QString m_courseName;
    bool m_loading = true;
    QList<CourseVideo> m_videos;
    std::optional<QString> m_moocUrl;
    std::optional<QString> m_searchUrl;
};

} // namespace bm
