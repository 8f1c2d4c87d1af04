#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// One question of a bank.
struct BankQuestionModel {
    qint64 id = 0;
    QString questionType = QStringLiteral("SINGLE"); // SINGLE or MULTIPLE
    QString stem;
    QStringList options;
    QString answer;
    QString analysis;
    std::optional<QString> knowledgePoint;

    bool isMultiple() const { return questionType == QLatin1String("MULTIPLE"); }

    static BankQuestionModel fromJson(const QJsonValue &json);
};

// A question bank generated from a course or imported from a document.
struct QuestionBankModel {
    qint64 id = 0;
    QString source = QStringLiteral("COURSE"); // COURSE or WORD
    QString name;
    QString status = QStringLiteral("GENERATING"); // GENERATING, READY, FAILED
    qint64 progress = 0;
    qint64 questionCount = 20;
    qint64 masteredCount = 0;
    qint64 practiceCount = 0;
    std::optional<QString> errorMessage;
    // Only the answer of the questions endpoint carries them.
    std::optional<QList<BankQuestionModel>> questions;

    bool isReady() const { return status == QLatin1String("READY"); }
    bool isGenerating() const { return status == QLatin1String("GENERATING"); }
    bool isFailed() const { return status == QLatin1String("FAILED"); }
    bool isWordImported() const { return source == QLatin1String("WORD"); }
    // Mastered share of the bank, 0.0 to 1.0.
    double masteryRatio() const;

    static QuestionBankModel fromJson(const QJsonValue &json);
};

// The graded result of one bank practice.
struct PracticeResultModel {
    qint64 total = 0;
    qint64 correct = 0;

    static PracticeResultModel fromJson(const QJsonValue &json);
};

} // namespace bm
