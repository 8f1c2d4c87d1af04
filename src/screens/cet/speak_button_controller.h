#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// One round speak button: a tap runs the button's own action (not waited
// for), then speaks `text` through the word audio service. While the speech
// is fetched and the player starts, the button is busy and ignores taps; a
// failure shows "朗读暂时不可用，稍后再试".
class SpeakButtonController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SpeakButtonController(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool busy() const { return m_busy; }

    Q_INVOKABLE void tap();
    QCoro::Task<void> runTap();

Q_SIGNALS:
    void textChanged();
    void busyChanged();
    // The button's own action, run before the speech starts.
    void tapped();
    void toastShown(const QString &message);

private:
    QString m_text;
    bool m_busy = false;
};

} // namespace bm
