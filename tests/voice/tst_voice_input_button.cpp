// The voice input button on the desktop: a press never starts recognition
// and only tells the user so; removing the button asks the speech service to
// stop.

#include "platform/speech_to_text.h"
#include "support/fake_clock.h"
#include "widgets/ios_helpers.h"
#include "widgets/voice_input_button.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

// Creates the button from its QML component, with a recording speech service installed as the
// global instance, and drives the state object found inside it. The press is judged by the
// overlay's toast list, the removal by the recorder's stop count.
class VoiceInputButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressTellsInsteadOfListening();
};

void VoiceInputButtonTest::pressTellsInsteadOfListening()
{
    bm::test::FakeClock clock;
    bm::RecordingSpeechToText speech;
    bm::SpeechToText::setInstance(&speech);

    bm::ToastOverlay overlay;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Kit/VoiceInputButton.qml")));
    auto *button = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(button, qPrintable(component.errorString()));
    // Sets only the visual parent; the object from create() still belongs to the caller, hence the
    // explicit delete below.
    button->setParentItem(&overlay);
    auto *state = button->findChild<bm::VoiceInputButtonState *>();
    QVERIFY(state);
    QCOMPARE(state->pulseDurationMs(), 900);

    state->press(button);
    QVERIFY(!state->listening());
    QCOMPARE(overlay.toasts()->rowCount(), 1);
    QCOMPARE(overlay.toasts()->entries().first().message, bm::VoiceInputButtonState::hint());
    // Still zero after the press, so the one counted below comes from the deletion alone.
    QCOMPARE(speech.stopCount, 0);

    delete button;
    QCOMPARE(speech.stopCount, 1);
    bm::SpeechToText::setInstance(nullptr);
}

QTEST_MAIN(VoiceInputButtonTest)
#include "tst_voice_input_button.moc"
