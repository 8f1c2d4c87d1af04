#pragma once

// The exam-English demo data: a word bank per stage and the grammar and
// tense lessons, fixed for every account. What an account has learnt lives
// in its CetProgress (store.h).

#include "store.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace bm::standin::cet {

struct Word {
    qint64 id = 0;
    QString word;
    QString meaning;
    QString phonetic;
    QString example;   // may be empty
    QString exampleCn; // empty with the example
    QString mnemonic;
};

struct Lesson {
    qint64 id = 0;
    QString level;
    QString category; // "GRAMMAR" or "TENSE"
    int sortOrder = 0;
    QString title;
    QString intro;
    QStringList points;
    QList<QPair<QString, QString>> examples; // English, Chinese
    QString tip;
};

// "BASIC", "CET4", "CET6", "KA".
const QStringList &levels();
// The stage's words in bank order; none for an unknown stage.
QList<Word> words(const QString &level);
const Word *wordById(qint64 id);
const Word *wordByText(const QString &text);
// The bank's example and its translation for a word, also for a word that
// the lists give without one; none for a word not in the bank.
std::optional<std::pair<QString, QString>> bankExample(const QString &word);
QJsonObject wordJson(const Word &w);

QList<Lesson> lessons(const QString &level, const QString &category);
const Lesson *lessonById(qint64 id);

// The demo student's progress: a few words learnt in each stage, some of
// them due for review today, and the first lessons done.
void seedProgress(Account &account, const QDate &today);

} // namespace bm::standin::cet
