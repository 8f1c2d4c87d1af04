#pragma once

#include "api/api_client.h"
#include "models/goal_library_records.h"

#include <QList>
#include <QString>

namespace bm {

// The goal course library's curriculum calls, answered as its records: the
// atoms of one subject, a newly generated curriculum and the day's plan with
// its course tasks. The profile and an atom's study task are AgentApi's.
class GoalLibraryApi
{
public:
    explicit GoalLibraryApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // GET /study/curriculum?subject=…
    QCoro::Task<ApiResponse<QList<CurriculumAtom>>> curriculum(QString subject);
    // POST /study/curriculum/generate with {subject}.
    QCoro::Task<ApiResponse<QList<CurriculumAtom>>> generateCurriculum(QString subject);
    // POST /study/curriculum/today without a body.
    QCoro::Task<ApiResponse<CurriculumToday>> curriculumToday();

private:
    ApiClient *m_client;
};

} // namespace bm
