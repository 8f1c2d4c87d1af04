#pragma once

#include "models/note_record.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The rows of the knowledge-point picker: a heading per chapter (in the
// order chapters first occur), then that chapter's points in list order.
class AtomRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the knowledge-point picker")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IsHeadingRole = Qt::UserRole + 1,
        TextRole,    // the chapter, or the point's title
        PointRole,   // the point's index in the loaded list; -1 for a heading
        CurrentRole, // the point's id is the editor's current one
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setPoints(const QList<CurriculumPoint> &points, std::optional<qint64> currentId);

    struct Row {
        bool heading = false;
        QString text;
        int point = -1;
        bool current = false;
    };
    const QList<Row> &rows() const { return m_rows; }

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// One opening of the knowledge-point picker: the subjects of the student's
// curriculum (loaded once), the selected subject's points grouped by
// chapter, and the answer to the note editor: an id and a label, or none
// and none ("不关联"). A tap outside closes it without an answer.
class AtomPickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the note editor")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QStringList subjects READ subjects NOTIFY subjectsChanged)
    Q_PROPERTY(bool showPills READ showPills NOTIFY subjectsChanged)
    Q_PROPERTY(QString selectedSubject READ selectedSubject NOTIFY subjectsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY pointsChanged)
    Q_PROPERTY(bm::AtomRowListModel *rows READ rows CONSTANT)

public:
    AtomPickerState(std::optional<qint64> currentAtomId, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QStringList subjects() const { return m_subjects; }
    bool showPills() const { return m_subjects.size() >= 2; }
    QString selectedSubject() const { return m_selected.value_or(QString()); }
    bool empty() const { return m_points.isEmpty(); }
    AtomRowListModel *rows() { return &m_rows; }
    const QList<CurriculumPoint> &points() const { return m_points; }

    // Starts loading the subjects, once per opening (later calls do nothing).
    Q_INVOKABLE void start();
    // A pill: selects the subject and loads its points.
    Q_INVOKABLE void selectSubject(const QString &subject);
    // A row: answers with the point at `point` (its index in the list).
    Q_INVOKABLE void choosePoint(int point);
    // "不关联".
    Q_INVOKABLE void unlink();

    // The label of a point: its subject (else the selected one, else "")
    // + "·" + its title.
    QString labelOf(const CurriculumPoint &point) const;

    // The running steps, for tests.
    QCoro::Task<void> loadSubjects();
    QCoro::Task<void> loadLines();

Q_SIGNALS:
    void loadingChanged();
    void subjectsChanged();
    void pointsChanged();
    // The answer: an id (null for none) and a label (null for none).
    void answered(const QVariant &atomId, const QVariant &label);

private:
    void setLoading(bool loading);

    std::optional<qint64> m_current;
    QStringList m_subjects;
    std::optional<QString> m_selected;
    QList<CurriculumPoint> m_points;
    AtomRowListModel m_rows;
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm
