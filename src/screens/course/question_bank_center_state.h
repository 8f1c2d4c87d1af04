#pragma once

#include "models/question_bank_model.h"
#include "utils/file_helpers.h"
#include "widgets/question_practice.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class QuestionBankApi;

// What a bank card shows.
struct BankCard {
    QuestionBankModel bank;
    QString chip;     // "课程" or "导入"
    QString subtitle; // BankSubtitle

    static BankCard from(const QuestionBankModel &bank);
};

// The card's second line: "30 题 · 已练 2 次 · 掌握 5" for a ready bank,
// "生成中 8/20", "生成失败", or the question count for any other status.
struct BankSubtitle {
    static QString of(const QuestionBankModel &bank);
};

// The banks of the centre, in the server's order.
class BankCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the question-bank centre")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        BankIdRole = Qt::UserRole + 1,
        NameRole,
        ImportedRole,
        ChipRole,
        SubtitleRole,
        StatusRole,
        GeneratingRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    void setBanks(const QList<QuestionBankModel> &banks);
    const QList<BankCard> &cards() const { return m_cards; }

Q_SIGNALS:
    void countChanged();

private:
    QList<BankCard> m_cards;
};

// The state of "/question-banks": every bank of the student, import from a
// document, the bank actions (practice, failure reason, delete) and the
// practice page opened over the centre, after which the list reloads.
class QuestionBankCenterState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(bm::BankCardListModel *banks READ banks CONSTANT)
    // The open practice page, or null.
    Q_PROPERTY(bm::QuestionPracticeState *practice READ practice NOTIFY practiceChanged)

public:
    static constexpr qint64 maxImportBytes = 10 * 1024 * 1024;

    explicit QuestionBankCenterState(QObject *parent = nullptr);
    ~QuestionBankCenterState() override;

    bool loading() const { return m_loading; }
    bool importing() const { return m_importing; }
    BankCardListModel *banks() { return &m_banks; }
    QuestionPracticeState *practice() const { return m_practice; }

    // The imported bank's name: the file name without a trailing ".doc",
    // ".docx", ".txt" or ".md" (any case).
    static QString importName(const QString &fileName);

    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void pickAndImport();
    Q_INVOKABLE void tapBank(qint64 bankId);
    Q_INVOKABLE void showBankActions(qint64 bankId);

    QCoro::Task<void> load();
    QCoro::Task<void> importPicked(std::optional<QList<PickedFile>> picked);
    QCoro::Task<void> deleteBank(qint64 bankId);
    QCoro::Task<void> startPractice(qint64 bankId);

Q_SIGNALS:
    void loadingChanged();
    void importingChanged();
    void practiceChanged();
    void toastShown(const QString &message, bool isError);

private:
    QuestionBankApi *api() const;
    std::optional<QuestionBankModel> bankOf(qint64 bankId) const;
    void showFailure(const QuestionBankModel &bank);
    void toast(const QString &message, bool isError = false);
    QCoro::Task<void> pickThenImport();

    QList<QuestionBankModel> m_list;
    BankCardListModel m_banks;
    QPointer<QuestionPracticeState> m_practice;
    bool m_loading = true;
    bool m_importing = false;
    bool m_started = false;
};

} // namespace bm
