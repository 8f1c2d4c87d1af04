// libFuzzer target: the buddy chat's readers. The input is split at the
// first line feed into an event name and its data: the stream event reader
// (data to a message or a recall), then the same data as FILE and SHARE
// content, as a quote, as a history page merged into a message list, and
// as a message time. Bad data is ignored: nothing throws, a listed message
// always has its id once, and a merge never loses a listed message.

#include "fuzz_text_input.h"
#include "models/partner_message.h"
#include "screens/partner/partner_chat_texts.h"
#include "screens/partner/partner_message_model.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textFromBytes(data, size);
    const qsizetype cut = text.indexOf(u'\n');
    const QString name = cut < 0 ? QStringLiteral("message") : text.left(cut);
    const QString payload = cut < 0 ? text : text.mid(cut + 1);

    const PartnerStreamEvent e = PartnerStreamEvent::read(name, payload, 42);
    if (e.kind == PartnerStreamEvent::Kind::Message && (!e.message || e.message->senderId() != 42))
        fuzz::fail("a listed stream message comes from the buddy");

    const PartnerFileContent file = PartnerFileContent::parse(payload);
    if (PartnerFileContent::parse(PartnerFileContent::write(file.url, file.name.value_or(QString()))).url != file.url)
        fuzz::fail("a written file content reads back");
    const PartnerShareCard card = PartnerShareCard::parse(payload);
    if (card.postId && *card.postId <= 0)
        fuzz::fail("a shared post opens only a positive id");

    const QJsonObject object = QJsonDocument::fromJson(payload.toUtf8()).object();
    if (partnerQuotePreview(object).isEmpty())
        fuzz::fail("a quote always has a text");
    (void)PartnerStudyStatus::fromJson(object);
    (void)PartnerUploadedFile::fromJson(object);

    // A page merged into a list that already holds messages 1 to 3.
    PartnerMessageModel model;
    QList<PartnerMessage> seed;
    for (qint64 id = 1; id <= 3; ++id)
        seed.append(*PartnerMessage::fromJson(QJsonObject{{QStringLiteral("id"), id}}));
    model.resetTo(seed);
    const QList<PartnerMessage> page = partnerMessagesOldestFirst(object);
    model.mergePoll(page);
    model.prependOlder(page);
    QSet<qint64> ids;
    for (const PartnerMessage &m : model.messages()) {
        if (ids.contains(m.id()))
            fuzz::fail("an id is listed once");
        ids.insert(m.id());
    }
    if (!ids.contains(1) || !ids.contains(2) || !ids.contains(3))
        fuzz::fail("a merge loses no listed message");
    for (int row = 0; row < model.rowCount(); ++row)
        (void)model.data(model.index(row), PartnerMessageModel::TimeLabelRole);

    const QDateTime now(QDate(2025, 3, 12), QTime(10, 0));
    if (partnerchat::formatMsgTime(payload, now).size() > 16)
        fuzz::fail("a time label is short");
    (void)partnerchat::shouldShowTime(payload, name);
    return 0;
}
