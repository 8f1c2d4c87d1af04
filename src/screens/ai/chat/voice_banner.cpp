/*
 * Maps the state of a voice call to what a banner displays. Nothing is cached: each getter reads
 * the client anew, and the single changed() signal makes QML read all of them again.
 */
#include "screens/ai/chat/voice_banner.h"

namespace bm {

void VoiceBannerModel::setClient(VoiceCallClient *client)
{
    if (m_client == client)
        return;
    // Only the old client's connections to this object are cut; left in place, they would still
    // fire changed() for a client no longer shown.
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    m_client = client;
    if (m_client)
        connect(m_client, &VoiceCallClient::stateAnnounced, this, &VoiceBannerModel::changed);
    Q_EMIT changed();
}

bool VoiceBannerModel::shown() const
{
    return state() != VoiceCallState::idle;
}

QString VoiceBannerModel::icon() const
{
    switch (state()) {
    case VoiceCallState::speaking:
        return QStringLiteral("speaker");
    case VoiceCallState::error:
        return QStringLiteral("error");
    default:
        return QStringLiteral("mic");
    }
}

QString VoiceBannerModel::textFor(VoiceCallState state, const std::optional<QString> &lastError)
{
    switch (state) {
    case VoiceCallState::idle:
        return {};
    case VoiceCallState::connecting:
        return QStringLiteral("正在接通阿澄…");
    case VoiceCallState::listening:
        return QStringLiteral("正在听你说…");
    case VoiceCallState::speaking:
        return QStringLiteral("阿澄正在说话…");
    case VoiceCallState::error:
        // A failure without a stored message falls back to this fixed text.
        return lastError.value_or(QStringLiteral("语音不可用"));
    }
    return {};
}

QString VoiceBannerModel::text() const
{
    // Without a client, state() gives idle, so the text is empty.
    return textFor(state(), m_client ? m_client->lastError() : std::nullopt);
}

bool VoiceBannerModel::hangUp() const
{
    return state() != VoiceCallState::idle && state() != VoiceCallState::error;
}

} // namespace bm

#include "moc_voice_banner.cpp"
