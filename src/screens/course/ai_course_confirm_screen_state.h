#pragma once

#include "models/course_file_model.h"
#include "utils/ordered_id_set.h"
#include "utils/poll_loop.h"
#include "utils/select_mode.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class CourseFileApi;

// How a recognised course is drawn on its card.
struct AiCourseLook {
    // Entry index mod 6 of the cards' colour cycle.
    static QColor colorFor(int index);
    // "周一" … "周日" for 1 … 7, nothing for any other day.
    static QString weekdayName(qint64 dayOfWeek);
    // The weekday name, a blank, then "08:00-09:40".
    static QString slotText(const AiScheduleItem &slot);
    // "3.0学分", "2.5学分".
    static QString creditText(double credit);
};

// The recognised courses as cards, in the server's order, with the selection
// (indexes into the list).
class AiCourseCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TeacherRole,
        CreditTextRole,
        SemesterRole,
        CardColorRole,
        SlotTextsRole,
        SlotLocationsRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCourses(QList<AiCourseItem> courses);
    void setSelection(const OrderedIdSet &selection);
    const QList<AiCourseItem> &courses() const { return m_courses; }
    int count() const { return int(m_courses.size()); }

private:
    QList<AiCourseItem> m_courses;
    OrderedIdSet m_selection;
};

// The state of the AI course confirmation ("/courses/upload/confirm"):
// starts the server's course recognition of a recognised text, polls it
// every 2 s on bm::Clock (only running answers and failed requests count
// towards the limit of 60), shows the proposed courses, keeps the user's
// choice in the order of picking and imports it; then the shared course list
// is refreshed and the app goes to "/courses". Opened without a recognition
// id, it shows an error instead of asking the server.
class AiCourseConfirmScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant ocrId READ ocrIdValue WRITE setOcrIdValue NOTIFY argumentsChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY argumentsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(int courseCount READ courseCount NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectionChanged)
    Q_PROPERTY(bm::AiCourseCardListModel *courses READ courses CONSTANT)

public:
    static constexpr qint64 pollIntervalMs = 2000;
    static constexpr int pollLimit = 60;

    explicit AiCourseConfirmScreenState(QObject *parent = nullptr);
    ~AiCourseConfirmScreenState() override;

    QVariant ocrIdValue() const;
    void setOcrIdValue(const QVariant &id);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    bool loading() const { return m_loading; }
    bool confirming() const { return m_confirming; }
    bool hasError() const { return m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    bool empty() const { return m_cards.count() == 0; }
    int courseCount() const { return m_cards.count(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_cards.count() > 0 && m_select.allOf(m_cards.count()); }
    QString selectedText() const;
    bool canConfirm() const { return m_select.count() > 0 && !m_confirming; }
    AiCourseCardListModel *courses() { return &m_cards; }
    const OrderedIdSet &selection() const { return m_select.selection(); }
    std::optional<qint64> generationId() const { return m_generationId; }
    bool polling() const;

    // Queues the start (the page calls it once it is built).
    Q_INVOKABLE void start();
    // "重试" of the error state: a new start and a new poll.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void toggleCourse(int index);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();
    // "确认导入".
    Q_INVOKABLE void confirmCourses();
    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> loadPreview();
    QCoro::Task<void> runConfirm();

Q_SIGNALS:
    void argumentsChanged();
    void changed();
    void selectionChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    CourseFileApi *api() const;
    void toast(const QString &message, bool isError = false);
    void pollGenerationStatus();
    static QCoro::Task<PollLoop::Verdict> pollStep(QPointer<AiCourseConfirmScreenState> self, CourseFileApi *files,
                                                   qint64 generationId);
    void finishWithError(const QString &message);

    std::optional<qint64> m_ocrId;
    QString m_fileName;
    bool m_loading = false;
    bool m_confirming = false;
    std::optional<qint64> m_generationId;
    AiCourseCardListModel m_cards;
    // The picked rows by index; always on (the page has no select mode).
    SelectMode m_select;
    std::optional<QString> m_error;
    PollLoop *m_poll;
    bool m_started = false;
};

} // namespace bm
