// libFuzzer target: the AI content of a study plan. Any text either reads
// into a plan or is left as raw text; only a text that starts with a fence
// loses anything to the fence rules, and a plan never holds more days or
// tasks than the text could carry.

#include "models/plan_content.h"

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString unfenced = PlanContentParser::unfence(text);
    if (!text.trimmed().startsWith(QLatin1String("```")) && unfenced != text.trimmed())
        qFatal("text without a fence was changed");
    if (unfenced.size() > text.size())
        qFatal("unfencing added text");
    const std::optional<PlanContent> plan = PlanContentParser::parse(text);
    if (!plan)
        return 0;
    // Each day and each task takes at least "{}" in the text.
    if (qsizetype(plan->days.size()) * 2 > text.size() || qsizetype(plan->taskCount()) * 2 > text.size())
        qFatal("more days or tasks than the text holds");
    for (const PlanDay &day : plan->days) {
        (void)day.dateValue();
        for (const PlanTaskLine &task : day.tasks)
            (void)task.priorityValue();
    }
    return 0;
}
