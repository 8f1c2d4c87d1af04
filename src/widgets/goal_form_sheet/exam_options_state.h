#pragma once

#include "models/study_goal_records.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The exam-option sheet of the goal form: the options of one school and
// major as cards, the form's remark, and a code typed by hand. It closes
// with the picked ExamOption or with the typed code as a text.
class ExamOptionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet MEMBER m_sheet NOTIFY changed)
    Q_PROPERTY(QVariantList options MEMBER m_options NOTIFY changed)
    Q_PROPERTY(QString currentCode MEMBER m_currentCode NOTIFY changed)
    Q_PROPERTY(QString catalogYear MEMBER m_catalogYear NOTIFY changed)
    Q_PROPERTY(QString manualCode READ manualCode WRITE setManualCode NOTIFY changed)
    Q_PROPERTY(bool manualEnabled READ manualEnabled NOTIFY changed)
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)

public:
    using QObject::QObject;

    QString manualCode() const { return m_manualCode; }
    void setManualCode(const QString &code);
    bool manualEnabled() const { return !m_manualCode.trimmed().isEmpty(); }
    QString sourceLine() const;

    // The second and third lines of an option card.
    Q_INVOKABLE static QString subjectsLine(const bm::ExamOption &option);
    Q_INVOKABLE static QString directionsLine(const bm::ExamOption &option);
    Q_INVOKABLE bool isCurrent(const bm::ExamOption &option) const { return option.code == m_currentCode; }

    // The manual field starts with the form's code.
    Q_INVOKABLE void start();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void chooseManual();

Q_SIGNALS:
    void changed();

private:
    QPointer<SheetRequest> m_sheet;
    QVariantList m_options;
    QString m_currentCode;
    QString m_catalogYear;
    QString m_manualCode;
};

} // namespace bm
