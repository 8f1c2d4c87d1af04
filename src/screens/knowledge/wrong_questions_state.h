#pragma once

#include "models/wrong_question_model.h"
#include "utils/ordered_id_set.h"
#include "utils/select_mode.h"
#include "widgets/flying_card.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class SheetRequest;

class WrongQuestionApi;

// A partition chip: its key and its text ("全部 12", "vu 5", "课程").
struct WrongPartitionChip {
    Q_GADGET
    QML_VALUE_TYPE(wrongPartitionChip)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString key;
    QString text;
};

// What the detail sheet shows of one entry; an absent answer hides its row,
// an empty one still shows it.
struct WrongQuestionDetail {
    Q_GADGET
    QML_VALUE_TYPE(wrongQuestionDetail)
    Q_PROPERTY(double id MEMBER id CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(bool hasUserAnswer MEMBER hasUserAnswer CONSTANT)
    Q_PROPERTY(QString userAnswer MEMBER userAnswer CONSTANT)
    Q_PROPERTY(bool hasCorrectAnswer MEMBER hasCorrectAnswer CONSTANT)
    Q_PROPERTY(QString correctAnswer MEMBER correctAnswer CONSTANT)
    Q_PROPERTY(bool hasAnalysis MEMBER hasAnalysis CONSTANT)
    Q_PROPERTY(QString analysis MEMBER analysis CONSTANT)

public:
    double id = 0;
    QString content;
    bool hasUserAnswer = false;
    QString userAnswer;
    bool hasCorrectAnswer = false;
    QString correctAnswer;
    bool hasAnalysis = false;
    QString analysis;

    static WrongQuestionDetail from(const WrongQuestionModel &entry);
};

// The cards of the current partition, with the selection. Review labels
// are read on bm::Clock when the cards are made: once per load, so that a
// partition switch only moves rows (the view keeps the cards that stay).
class WrongCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the wrong-question book")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        CourseNameRole,
        ContentRole,
        MasteryLabelRole,
        MasteryColorRole,
        ReviewCountTextRole,
        NextReviewRole,
        ReviewDueRole,
        TagTextRole,
        TagColorRole,
        MetaLineRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    QList<qint64> ids() const;
    // Shows `entries` row by row (removes, moves, inserts by id). With
    // `fresh` (a load) every card's texts are made again; otherwise a card
    // made since the last load keeps its texts.
    void setEntries(const QList<WrongQuestionModel> &entries, const OrderedIdSet &selection, bool fresh);
    void setSelection(const OrderedIdSet &selection);
    // A field of the card of `id` (for the flying card), or undefined.
    Q_INVOKABLE QVariant value(double id, const QString &role) const;

Q_SIGNALS:
    void countChanged();

private:
    friend class RowSync;
    struct Card {
        WrongQuestionModel entry;
        QString nextReview;
        bool reviewDue = false;
        QString metaLine;
        bool operator==(const Card &other) const;
    };
    QList<Card> m_entries;
    // Every card made since the last load, by id.
    QHash<qint64, Card> m_made;
    OrderedIdSet m_selection;
};

// The state of "/wrong-questions": the first page of the wrong-answer book
// under a course filter, partitions, review, the detail sheet, the swipe
// delete through flying cards, select mode with batch delete (the
// selection survives partition changes) and the manual add.
class WrongQuestionsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY entriesChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY entriesChanged)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectAllLabel READ selectAllLabel NOTIFY selectionChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bm::WrongCardListModel *cards READ cards CONSTANT)
    Q_PROPERTY(bm::FlightListModel *flights READ flights CONSTANT)

public:
    explicit WrongQuestionsScreenState(QObject *parent = nullptr);
    ~WrongQuestionsScreenState() override;

    bool loading() const { return m_loading; }
    bool empty() const { return m_entries.isEmpty(); }
    QString filter() const { return m_filter; }
    void setFilter(const QString &key);
    QVariantList chips() const;
    bool selectMode() const { return m_select.active(); }
    int selectedCount() const { return m_select.count(); }
    QString selectionTitle() const;
    QString selectAllLabel() const;
    bool deleting() const { return m_select.deleting(); }
    bool canBatchDelete() const { return m_select.canDelete(); }
    bool saving() const { return m_saving; }
    WrongCardListModel *cards() { return &m_cards; }
    FlightListModel *flights() { return m_flights; }
    const OrderedIdSet &selection() const { return m_select.selection(); }
    std::optional<qint64> courseFilter() const { return m_courseId; }

    // The entries of partition `key` ("all", "cet", "course").
    static QList<WrongQuestionModel> partition(const QList<WrongQuestionModel> &entries, const QString &key);

    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void review(double id);
    Q_INVOKABLE void showDetail(double id);
    Q_INVOKABLE void toggleSelectMode();
    Q_INVOKABLE void toggleSelect(double id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void confirmBatchDelete();
    Q_INVOKABLE bool flyToDelete(double id, const QRectF &rect, bool buttonLaidOut, const QPointF &target);
    Q_INVOKABLE void showFilter();
    Q_INVOKABLE void openAdd();
    // "保存" of the manual add: the popup stays until the server takes it.
    Q_INVOKABLE void saveManual(const QString &content, const QString &userAnswer, const QString &correctAnswer,
                                const QString &analysis);
    Q_INVOKABLE void goBack();

    QCoro::Task<void> loadQuestions();
    QCoro::Task<void> reviewQuestion(qint64 id);
    QCoro::Task<void> batchDelete();
    QCoro::Task<void> deleteAfterFlight(qint64 id);
    // True when the server took the entry.
    QCoro::Task<bool> createManual(QString content, QString userAnswer, QString correctAnswer, QString analysis);
    void chooseCourse(std::optional<qint64> courseId);

Q_SIGNALS:
    void loadingChanged();
    void entriesChanged();
    void filterChanged();
    void selectionChanged();
    void deletingChanged();
    void savingChanged();
    // The manual add was taken: its popup closes.
    void manualSaved();
    void toastShown(const QString &message, bool isError);
    void alertShown(const QString &title, const QString &message);

private:
    WrongQuestionApi *api() const;
    void showEntries();
    void toast(const QString &message, bool isError = false);
    std::optional<WrongQuestionModel> entryOf(qint64 id) const;
    QCoro::Task<void> runConfirmBatchDelete();
    QCoro::Task<void> runDetail(qint64 id);

    QList<WrongQuestionModel> m_entries;
    WrongCardListModel m_cards;
    FlightListModel *m_flights;
    SelectMode m_select;
    std::optional<qint64> m_courseId;
    QString m_filter = QStringLiteral("all");
    bool m_loading = true;
    bool m_saving = false;
    // The open manual-add sheet; closed once the server took the entry.
    QPointer<SheetRequest> m_addSheet;
    bool m_started = false;
};

} // namespace bm
