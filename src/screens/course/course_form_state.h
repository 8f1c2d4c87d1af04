#pragma once

#include "models/course_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class CoursesNotifier;

// The class-time rows of the course form. A row made from a course keeps
// that class time's week range (never shown), so that saving the form
// does not erase it; new rows have none.
class ScheduleRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the course form")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        qint64 dayOfWeek = 1; // 1 = Monday … 7 = Sunday
        QString startTime;
        QString endTime;
        QString location;
        std::optional<QString> weekRange;
    };
    enum Role { DayOfWeekRole = Qt::UserRole + 1, DayIndexRole, StartTimeRole, EndTimeRole, LocationRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    void setRows(QList<Row> rows);
    // 周一, 08:00 to 09:00, no location.
    void append();
    void removeAt(int row);
    void setDay(int row, qint64 dayOfWeek);
    void setStart(int row, const QString &time);
    void setEnd(int row, const QString &time);
    void setLocation(int row, const QString &location);

Q_SIGNALS:
    void countChanged();

private:
    void changed(int row, int role);

    QList<Row> m_rows;
};

// The state of the course form ("/courses/create", "/courses/:id/edit"):
// its fields, the palette, the class-time rows, save and delete through
// CoursesNotifier.
class CourseFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The course to edit (a CourseModel) or nothing (create mode).
    Q_PROPERTY(QVariant course READ course WRITE setCourse NOTIFY courseChanged)
    // The id of the address ("/courses/:id/edit"): when no course is handed
    // over, the form loads the course it names (0: none).
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY courseChanged)
    Q_PROPERTY(QString title READ title NOTIFY courseChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY courseChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString teacher MEMBER m_teacher NOTIFY fieldsChanged)
    Q_PROPERTY(QString credit MEMBER m_credit NOTIFY fieldsChanged)
    Q_PROPERTY(QString semester MEMBER m_semester NOTIFY fieldsChanged)
    Q_PROPERTY(QString description MEMBER m_description NOTIFY fieldsChanged)
    Q_PROPERTY(QString selectedColor READ selectedColor WRITE pickColor NOTIFY colorChanged)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(QStringList dayNames READ dayNames CONSTANT)
    Q_PROPERTY(bm::ScheduleRowsModel *schedules READ schedules CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)

public:
    explicit CourseFormState(QObject *parent = nullptr);
    ~CourseFormState() override;

    QVariant course() const;
    void setCourse(const QVariant &course);
    void setCourseModel(const std::optional<CourseModel> &course);
    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id);
    // Editing a course, also while the one the address names is loading.
    bool editing() const { return m_course.has_value() || m_courseId > 0; }
    QString title() const;
    QString saveLabel() const;
    QString selectedColor() const { return m_selectedColor; }
    // Picks a palette colour (or any "#RRGGBB").
    void pickColor(const QString &color);
    static QStringList palette();
    static QStringList dayNames();
    ScheduleRowsModel *schedules() { return &m_rows; }
    bool saving() const { return m_saving; }
    QString nameError() const { return m_nameError; }

    void setName(const QString &v)
    {
        m_name = v;
        Q_EMIT fieldsChanged();
    }
    void setTeacher(const QString &v)
    {
        m_teacher = v;
        Q_EMIT fieldsChanged();
    }
    void setCredit(const QString &v)
    {
        m_credit = v;
        Q_EMIT fieldsChanged();
    }
    void setSemester(const QString &v)
    {
        m_semester = v;
        Q_EMIT fieldsChanged();
    }
    void setDescription(const QString &v)
    {
        m_description = v;
        Q_EMIT fieldsChanged();
    }

    Q_INVOKABLE static QColor colorOf(const QString &text);
    // The time picker's start for a time field's text (8:00 when unreadable).
    Q_INVOKABLE static int pickerHour(const QString &text);
    Q_INVOKABLE static int pickerMinute(const QString &text);
    Q_INVOKABLE static QString formatTime(int hour, int minute);

    Q_INVOKABLE void addSchedule();
    Q_INVOKABLE void removeSchedule(int row);
    Q_INVOKABLE void setDay(int row, int dayOfWeek);
    Q_INVOKABLE void setStart(int row, const QString &time);
    Q_INVOKABLE void setEnd(int row, const QString &time);
    Q_INVOKABLE void setLocation(int row, const QString &location);

    // The course the form would save now (id 0 in create mode).
    CourseModel buildCourse() const;
    // Credit text as a number: trimmed, none when empty or not a number.
    static std::optional<double> readCredit(const QString &text);

    Q_INVOKABLE void save();
    Q_INVOKABLE void deleteCourse();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runDelete();
    QCoro::Task<void> loadCourse(qint64 courseId);

Q_SIGNALS:
    void courseChanged();
    void fieldsChanged();
    void colorChanged();
    void savingChanged();
    void nameErrorChanged();
    void toastShown(const QString &message, bool isError);

private:
    CoursesNotifier *notifier() const;
    void toast(const QString &message, bool isError = false);
    void setSaving(bool saving);

    std::optional<CourseModel> m_course;
    qint64 m_courseId = 0;
    QString m_name;
    QString m_teacher;
    QString m_credit;
    QString m_semester;
    QString m_description;
    QString m_selectedColor = QStringLiteral("#4F46E5");
    // The course's own colour value, sent back unless a colour was picked.
    QJsonValue m_originalColor;
    bool m_colorPicked = false;
    ScheduleRowsModel m_rows;
    bool m_saving = false;
    QString m_nameError;
};

} // namespace bm
