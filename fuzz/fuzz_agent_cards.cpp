// libFuzzer target: reading any JSON value as an assistant card. The reader
// never fails; a card that draws has a known view, every row and question
// it lists comes from the map, and the texts it builds are not absurdly
// long for the input.

#include "models/agent_card_records.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonParseError error{};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return 0;
    const AgentCard card = AgentCard::fromJson(doc.array().at(0));
    static const QStringList views{QString(),
                                   QStringLiteral("atoms"),
                                   QStringLiteral("exam"),
                                   QStringLiteral("sources"),
                                   QStringLiteral("ppt"),
                                   QStringLiteral("weekly"),
                                   QStringLiteral("reviewLead"),
                                   QStringLiteral("todayTasks"),
                                   QStringLiteral("studyPlan"),
                                   QStringLiteral("confirmation")};
    if (!views.contains(card.view))
        qFatal("unknown view");
    if (card.rows.size() + card.questions.size() > qsizetype(size) + 16)
        qFatal("more rows than the input holds");
    const qsizetype limit = qsizetype(size) * 4 + 256;
    if (card.title.size() > limit || card.line.size() > limit)
        qFatal("a text grew beyond its input");
    for (const AgentExamQuestion &q : card.questions) {
        if (q.hasResult && q.resultLine.isEmpty())
            qFatal("a result without its line");
    }
    (void)card.rowList();
    (void)card.questionList();
    if (agent_card_text::deckFileName(card.fileTitle).contains(QLatin1Char('/')))
        qFatal("a deck name with a separator");
    return 0;
}
