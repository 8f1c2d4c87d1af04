#pragma once

#include "widgets/animation_controller.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// CountUpText: the number runs from 0 to `value` over 1200 ms on
// ease-out-cubic when first shown; a new `value` starts a new run from the
// number on screen; an equal one changes nothing. `text` is the number
// rounded to a whole one.
class CountUpState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text NOTIFY shownChanged)
public:
    static constexpr int runMs = 1200;

    explicit CountUpState(QObject *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    // The number currently shown, before rounding.
    double shown() const;
    QString text() const;

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void valueChanged();
    void shownChanged();

private:
    void run(double from);

    AnimationController m_ctrl;
    double m_value = 0;
    double m_begin = 0;
    double m_end = 0;
    bool m_built = false;
};

} // namespace bm
