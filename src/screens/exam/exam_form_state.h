#pragma once

#include "models/exam_model.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// The exam form sheet: adds an exam, or edits the one it was given, and
// closes its sheet after an accepted save. One save runs at a time.
class ExamFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::ExamModel exam READ exam WRITE setExam NOTIFY fieldsChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY fieldsChanged)
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString title READ title NOTIFY fieldsChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString date READ date NOTIFY fieldsChanged)
    Q_PROPERTY(QString time READ time NOTIFY fieldsChanged)
    Q_PROPERTY(QString endTime READ endTime NOTIFY fieldsChanged)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY fieldsChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY fieldsChanged)
    Q_PROPERTY(QString targetScore READ targetScore WRITE setTargetScore NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    Q_PROPERTY(QString examType READ examType WRITE setExamType NOTIFY fieldsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The date picker's range as yyyymmdd numbers.
    Q_PROPERTY(int firstDayKey READ firstDayKey CONSTANT)
    Q_PROPERTY(int lastDayKey READ lastDayKey CONSTANT)

public:
    explicit ExamFormState(QObject *parent = nullptr);

    ExamModel exam() const { return m_exam; }
    void setExam(const ExamModel &exam);
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    QString title() const;
    QString date() const { return m_date; }
    QString time() const { return m_time; }
    QString endTime() const { return m_endTime; }
    QString examType() const { return m_examType; }
    void setExamType(const QString &type);
    bool saving() const { return m_saving; }
    int firstDayKey() const;
    int lastDayKey() const;

    QString name() const { return m_name; }
    void setName(const QString &v)
    {
        m_name = v;
        Q_EMIT fieldsChanged();
    }
    QString location() const { return m_location; }
    void setLocation(const QString &v)
    {
        m_location = v;
        Q_EMIT fieldsChanged();
    }
    QString category() const { return m_category; }
    void setCategory(const QString &v)
    {
        m_category = v;
        Q_EMIT fieldsChanged();
    }
    QString targetScore() const { return m_targetScore; }
    void setTargetScore(const QString &v)
    {
        m_targetScore = v;
        Q_EMIT fieldsChanged();
    }
    QString notes() const { return m_notes; }
    void setNotes(const QString &v)
    {
        m_notes = v;
        Q_EMIT fieldsChanged();
    }

    // The day the date picker opens on, as yyyymmdd.
    Q_INVOKABLE int dateOpenKey() const;
    Q_INVOKABLE void pickDate(int year, int month, int day);
    // The time the start picker opens on (always the current time of day)
    // and the end picker's (its field's time when it reads as one), as
    // minutes of the day.
    Q_INVOKABLE int timeOpenMinutes() const;
    Q_INVOKABLE int endTimeOpenMinutes() const;
    Q_INVOKABLE void pickTime(int hour, int minute);
    Q_INVOKABLE void pickEndTime(int hour, int minute);

    // What a save sends now.
    ExamFormInput input() const;
    Q_INVOKABLE void save();
    QCoro::Task<void> runSave();

Q_SIGNALS:
    void fieldsChanged();
    void sheetChanged();
    void savingChanged();
    void toastShown(const QString &message, bool isError);
    // An accepted save; the sheet closes with true.
    void saved();

private:
    void fill();
    void setSaving(bool saving);
    void toast(const QString &message, bool isError);
    int nowMinutes() const;

    ExamModel m_exam;
    QPointer<SheetRequest> m_sheet;
    bool m_editing = false;
    QString m_name;
    QString m_date;
    QString m_time;
    QString m_endTime;
    QString m_location;
    QString m_category;
    QString m_targetScore;
    QString m_notes;
    QString m_examType = QStringLiteral("OTHER");
    bool m_saving = false;
};

} // namespace bm
