#pragma once

#include "api/api_client.h"
#include "models/study_record_model.h"

#include <QList>

namespace bm {

// Focus sessions and the study records of a date range.
class FocusApi
{
public:
    explicit FocusApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The focus screen sends courseId, durationMinutes and focusMode.
    QCoro::Task<ApiResponse<FocusSessionModel>> startFocus(JsonBody session);
    // The focus screen sends sessionId, durationMinutes and contentSummary.
    QCoro::Task<ApiResponse<FocusSessionModel>> endFocus(JsonBody session);
    // Dates as year-month-day text.
    QCoro::Task<ApiResponse<QList<StudyRecordModel>>> getRecords(QString startDate, QString endDate);

private:
    ApiClient *m_client;
};

} // namespace bm
