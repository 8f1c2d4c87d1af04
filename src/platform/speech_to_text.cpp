/*
 * Hands out the process-wide speech service: the installed one, or one that recognises nothing.
 */
#include "platform/speech_to_text.h"

namespace bm {

namespace {
SpeechToText *g_speech = nullptr;
} // namespace

SpeechToText &SpeechToText::instance()
{
    static NoSpeechToText none;
    return g_speech ? *g_speech : none;
}

void SpeechToText::setInstance(SpeechToText *service)
{
    g_speech = service;
}

} // namespace bm
