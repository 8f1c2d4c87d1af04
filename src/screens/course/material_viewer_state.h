#pragma once

#include "models/course_chapters.h"
#include "screens/course/slide_builder.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class CourseApi;

// The state of "/courses/material/:id": the lecture notes of one course,
// read once, shown as reading rows or as the slide deck built on the
// device. Any failure leaves no chapter (the page says the notes are not
// ready); nothing is polled.
class MaterialViewerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseIdChanged)
    Q_PROPERTY(QString courseName READ courseName WRITE setCourseName NOTIFY courseNameChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool showLecture READ showLecture NOTIFY showLectureChanged)
    Q_PROPERTY(bool hasChapters READ hasChapters NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList readingRows READ readingRowsValue NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList slides READ slidesValue NOTIFY slidesChanged)

public:
    explicit MaterialViewerScreenState(QObject *parent = nullptr);
    ~MaterialViewerScreenState() override;

    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id);
    QString courseName() const { return m_courseName; }
    void setCourseName(const QString &name);
    bool loading() const { return m_loading; }
    bool showLecture() const { return m_showLecture; }
    bool hasChapters() const { return !m_chapters.isEmpty(); }
    const QList<MaterialChapter> &chapters() const { return m_chapters; }
    QList<Slide> slides() const { return SlideBuilder::build(m_chapters, m_courseName); }
    QVariantList readingRowsValue() const;
    QVariantList slidesValue() const;

    // Picks the tab once (`openPpt`: the slides) and loads.
    Q_INVOKABLE void start(bool openPpt);
    // The tab switch: true for the reading view.
    Q_INVOKABLE void selectLecture(bool lecture);
    Q_INVOKABLE void goBack();

    QCoro::Task<void> load();

Q_SIGNALS:
    void courseIdChanged();
    void courseNameChanged();
    void loadingChanged();
    void showLectureChanged();
    void chaptersChanged();
    void slidesChanged();

private:
    CourseApi *api() const;

    qint64 m_courseId = 0;
    QString m_courseName;
    QList<MaterialChapter> m_chapters;
    bool m_loading = true;
    bool m_showLecture = true;
    bool m_started = false;
};

} // namespace bm
