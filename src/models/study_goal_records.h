#pragma once

#include "models/qml_value.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One result of a catalogue search (a school or a major). Every key is read
// as text, "" when missing.
struct CatalogItem {
    Q_GADGET
    QML_VALUE_TYPE(catalogItem)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString region MEMBER region CONSTANT)
    Q_PROPERTY(QString degreeType MEMBER degreeType CONSTANT)
    Q_PROPERTY(QString field MEMBER field CONSTANT)
    Q_PROPERTY(QString discipline MEMBER discipline CONSTANT)

public:
    QString code;
    QString name;
    QString region;
    QString degreeType;
    QString field;
    QString discipline;

    bool operator==(const CatalogItem &) const = default;
};

// A catalogue search answer: the results under the list key ("schools" or
// "majors"), the catalogue year and source, and whether the catalogue could
// be reached. Read leniently: an answer without data is an empty one.
struct CatalogSearchAnswer {
    QList<CatalogItem> items;
    QString catalogYear;           // "" when missing
    std::optional<QString> source; // none: keep the shown source
    bool unavailable = false;      // `available` is exactly false
    std::optional<QString> message;

    static CatalogSearchAnswer read(const QJsonValue &data, const QString &listKey);
    static CatalogSearchAnswer schoolsFromJson(const QJsonValue &data);
    static CatalogSearchAnswer majorsFromJson(const QJsonValue &data);
};

// One exam option of a school and major: an exam code with its subjects and
// the research directions that share it.
struct ExamOption {
    Q_GADGET
    QML_VALUE_TYPE(examOption)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList subjects MEMBER subjects CONSTANT)
    Q_PROPERTY(QStringList directions MEMBER directions CONSTANT)

public:
    QString code;                 // "" when missing
    std::optional<QString> label; // the option's title; the code stands in
    QStringList subjects;         // each element's text
    QStringList directions;

    QString title() const { return label.value_or(code); }
    bool operator==(const ExamOption &) const = default;
};

// The exam options of one school and major.
struct ExamOptionsAnswer {
    QList<ExamOption> options;
    bool available = false; // `available` is exactly true
    QString catalogYear;
    std::optional<QString> message;

    static ExamOptionsAnswer fromJson(const QJsonValue &data);
};

// The text form of a profile or catalogue value: a text as it is, a number
// in decimal, "" for a missing or null value.
QString catalogText(const QJsonValue &value);

} // namespace bm
