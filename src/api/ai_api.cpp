/*
 * Each call builds one POST, gives the client a converter for the answer's data, and returns the
 * client's task without awaiting it.
 */
#include "api/ai_api.h"

#include "api/upload_parts.h"

namespace bm {

QCoro::Task<ApiResponse<PlanGeneration>> AIApi::generatePlan(JsonBody request)
{
    return m_client->post(QStringLiteral("/ai/generate-plan"), {}, request, &PlanGeneration::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> AIApi::recognizeImage(QByteArray bytes, QString fileName)
{
    // conv::map raises ParseError when the answer's data is not an object, null included.
    return m_client->postMultipart(QStringLiteral("/ai/recognize-image"), singleFileForm(fileName, bytes), {},
                                   &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> AIApi::speaking(QString message, QString scenario, QString sessionId)
{
    // The keys are added in the reverse of the parameter order; all three are QString, so a
    // swapped pair still compiles.
    return m_client->post(QStringLiteral("/ai/speaking"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("sessionId"), sessionId)
                              .add(QStringLiteral("scenario"), scenario)
                              .add(QStringLiteral("message"), message),
                          &conv::map);
}

} // namespace bm
