#include "api/goal_library_api.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

// An answer without a list is an empty curriculum; an atom without an id
// fails the answer.
QCoro::Task<ApiResponse<QList<CurriculumAtom>>> GoalLibraryApi::curriculum(QString subject)
{
    return m_client->get(u"/study/curriculum"_s, {{u"subject"_s, subject}}, {}, &conv::lenientListOf<CurriculumAtom>);
}

QCoro::Task<ApiResponse<QList<CurriculumAtom>>> GoalLibraryApi::generateCurriculum(QString subject)
{
    return m_client->post(u"/study/curriculum/generate"_s, {}, OrderedJsonWriter().add(u"subject"_s, subject),
                          &conv::lenientListOf<CurriculumAtom>);
}

QCoro::Task<ApiResponse<CurriculumToday>> GoalLibraryApi::curriculumToday()
{
    return m_client->post(u"/study/curriculum/today"_s, {}, {}, &CurriculumToday::fromJson);
}

} // namespace bm
