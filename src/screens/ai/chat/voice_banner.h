#pragma once

// What the chat's voice banner shows for the call's state: nothing while
// idle; otherwise an icon, one line of text and, except after a failure,
// the hang-up button.

#include "services/voice_call_client_io.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace bm {

class VoiceBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::VoiceCallClient *client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "mic", "speaker" or "error".
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool hangUp READ hangUp NOTIFY changed)

public:
    using QObject::QObject;

    VoiceCallClient *client() const { return m_client; }
    void setClient(VoiceCallClient *client);

    bool shown() const;
    QString icon() const;
    QString text() const;
    bool hangUp() const;

    static QString textFor(VoiceCallState state, const std::optional<QString> &lastError);

Q_SIGNALS:
    void changed();

private:
    VoiceCallState state() const { return m_client ? m_client->state() : VoiceCallState::idle; }

    QPointer<VoiceCallClient> m_client;
};

} // namespace bm
