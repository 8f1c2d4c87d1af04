#pragma once

// Records of the exam-English course: the word lists handed to the quiz,
// the main chapters and lessons of a stage, and one lesson's page. The
// course reads these answers leniently: a key of the wrong kind takes its
// default rather than failing the whole answer.

#include "models/qml_value.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// Words as the server sends them (the quiz pool, custom words): each word an
// object passed on unchanged as a QVariantMap. Elements that are not
// objects are left out. The data must be a list.
struct CetWordList {
    QVariantList words;

    static CetWordList fromJson(const QJsonValue &json);
    // The objects of a list value as maps; anything but a list gives none.
    static QVariantList wordMaps(const QJsonValue &json);
};

// One main chapter of a stage (GET /study/main-chapters).
struct CetMainChapter {
    Q_GADGET
    QML_VALUE_TYPE(cetMainChapter)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 itemCount MEMBER itemCount CONSTANT)
    Q_PROPERTY(qint64 doneCount MEMBER doneCount CONSTANT)
    Q_PROPERTY(QString unitLabel MEMBER unitLabel CONSTANT)
    Q_PROPERTY(bool isWords READ isWords CONSTANT)
    Q_PROPERTY(bool complete READ complete CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QString progressText READ progressText CONSTANT)
    Q_PROPERTY(QString actionText READ actionText CONSTANT)

public:
    QString key;                              // "" when absent
    QString name;                             // "" when absent
    qint64 itemCount = 0;                     // any number, truncated; 0 otherwise
    qint64 doneCount = 0;                     // likewise
    QString unitLabel = QStringLiteral("讲"); // "讲" when absent

    // The words chapter never expands; it leads to custom study.
    bool isWords() const { return key == QLatin1String("WORDS"); }
    bool complete() const { return itemCount > 0 && doneCount >= itemCount; }
    // doneCount / itemCount, 0 when there are no items, kept within 0..1.
    double progress() const;
    // "已全部完成", or "3 / 12 讲".
    QString progressText() const;
    // The words chapter's capsule: "开始" before the first word, then "继续".
    QString actionText() const;

    bool operator==(const CetMainChapter &) const = default;

    // Must be an object.
    static CetMainChapter fromJson(const QJsonValue &json);
    // The objects of a list; anything but a list gives an empty list.
    static QList<CetMainChapter> listFromJson(const QJsonValue &json);
};

// One lesson under a main chapter (GET /study/sub-chapters).
struct CetSubChapter {
    Q_GADGET
    QML_VALUE_TYPE(cetSubChapter)
    Q_PROPERTY(qint64 lessonId READ lessonId CONSTANT)
    Q_PROPERTY(bool openable READ openable CONSTANT)
    Q_PROPERTY(qint64 sortOrder MEMBER sortOrder CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)

public:
    std::optional<qint64> id; // a number, truncated; none otherwise
    qint64 sortOrder = 0;
    QString title;
    bool done = false; // only the JSON true

    qint64 lessonId() const { return id.value_or(0); }
    // A lesson without a numeric id cannot be opened.
    bool openable() const { return id.has_value(); }

    bool operator==(const CetSubChapter &) const = default;

    static CetSubChapter fromJson(const QJsonValue &json);
    static QList<CetSubChapter> listFromJson(const QJsonValue &json);
};

// One example sentence of a lesson.
struct CetExample {
    Q_GADGET
    QML_VALUE_TYPE(cetExample)
    Q_PROPERTY(QString en MEMBER en CONSTANT)
    Q_PROPERTY(QString cn MEMBER cn CONSTANT)

public:
    QString en;
    QString cn;

    bool operator==(const CetExample &) const = default;
};

// One lesson's page (GET /study/lesson/{id}). The data must be an object;
// inside it every part that does not have its expected kind is left out, so
// a malformed lesson shows what can be read of it.
struct CetLesson {
    Q_GADGET
    QML_VALUE_TYPE(cetLesson)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(bool hasIntro READ hasIntro CONSTANT)
    Q_PROPERTY(QString intro READ introText CONSTANT)
    Q_PROPERTY(QStringList points MEMBER points CONSTANT)
    Q_PROPERTY(QVariantList examples READ examplesList CONSTANT)
    Q_PROPERTY(bool hasTip READ hasTip CONSTANT)
    Q_PROPERTY(QString tip READ tipText CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)

public:
    QString title;                // any value's text form; "" when absent
    QString category;             // likewise
    std::optional<QString> intro; // present and not null
    QStringList points;           // each element's text form
    QList<CetExample> examples;   // objects only
    std::optional<QString> tip;   // present and not null
    bool done = false;            // only the JSON true

    bool hasIntro() const { return intro.has_value(); }
    QString introText() const { return intro.value_or(QString()); }
    bool hasTip() const { return tip.has_value(); }
    QString tipText() const { return tip.value_or(QString()); }
    QVariantList examplesList() const { return qmlList(examples); }
    bool isTense() const { return category == QLatin1String("TENSE"); }

    bool operator==(const CetLesson &) const = default;

    static CetLesson fromJson(const QJsonValue &json);
};

} // namespace bm
