/*
 * Holds the fields of the study-goal form from the stored profile to the save request. The profile
 * has to be set before start(), which may load exam options for the stored codes. Choices then
 * cascade: a new school clears the major and exam fields, and a picked major clears the exam
 * fields and loads its options. m_manualCode says whether the exam code is typed or taken from
 * those options, and tickets from m_optionsRequests drop answers that no longer apply. runSave
 * validates, sends form() and closes the sheet.
 */
#include "widgets/goal_form_sheet/goal_form_state.h"

#include "providers/app_providers.h"
#include "utils/guard.h"
#include "widgets/goal_form_sheet/study_subjects.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Can be null, so callers test it; loadExamOptions and runSave do so before they set their busy
// flags, which therefore cannot stick.
AgentApi *agentApi()
{
    return ProviderContainer::provided(&ProviderContainer::agentApiProvider);
}

} // namespace

GoalFormState::GoalFormState(QObject *parent)
    : QObject(parent)
{
}

void GoalFormState::setSheet(SheetRequest *sheet)
{
    m_sheet = sheet;
    Q_EMIT changed();
}

// Works in either order with setHasInitial, since both refill the form: a profile set first is
// stored and shows once the flag turns true. A refill overwrites what the user has typed, so both
// belong before editing.
void GoalFormState::setInitial(const StudyProfile &profile)
{
    m_initial = profile;
    fill();
}

void GoalFormState::setHasInitial(bool has)
{
    if (m_hasInitial == has)
        return;
    m_hasInitial = has;
    fill();
}

// The fields start from the stored profile (an empty one when none was
// given); the exam code is typed by hand until both catalogue codes are known.
void GoalFormState::fill()
{
    const StudyProfile blank;
    const StudyProfile &p = m_hasInitial ? m_initial : blank;
    m_goalType = p.goalType.isEmpty() ? u"EXAM_POSTGRAD"_s : p.goalType;
    m_school = p.school;
    m_grade = p.grade;
    m_targetYear = p.targetYear;
    m_discipline = p.discipline;
    m_major = p.major;
    m_examCode = p.examCode;
    m_schoolCode = p.schoolCode;
    m_majorCode = p.majorCode;
    m_currentGrade = p.currentGrade;
    // The subjects are edited as one text; form() splits it into a list again.
    m_subjects = p.subjects.join(u"、"_s);
    m_manualCode = m_schoolCode.isEmpty() || m_majorCode.isEmpty();
    Q_EMIT changed();
}

QString GoalFormState::title() const
{
    return m_hasInitial ? u"编辑学习目标"_s : u"先告诉阿澄你的目标"_s;
}

void GoalFormState::setGoalType(const QString &code)
{
    m_goalType = code;
    Q_EMIT changed();
}

bool GoalFormState::postgrad() const
{
    return m_goalType == "EXAM_POSTGRAD"_L1;
}

// Defines a setter that writes its one member and signals a real change, so a field writing back
// the same text causes no further update. Catalogue codes are not touched: typing a major, for
// example, leaves m_majorCode as it was.
#define BM_TEXT_SETTER(Name, member)                                                                                   \
    void GoalFormState::set##Name(const QString &v)                                                                    \
    {                                                                                                                  \
        if (member == v)                                                                                               \
            return;                                                                                                    \
        member = v;                                                                                                    \
        Q_EMIT changed();                                                                                              \
    }
BM_TEXT_SETTER(School, m_school)
BM_TEXT_SETTER(Grade, m_grade)
BM_TEXT_SETTER(CurrentGrade, m_currentGrade)
BM_TEXT_SETTER(TargetYear, m_targetYear)
BM_TEXT_SETTER(Discipline, m_discipline)
BM_TEXT_SETTER(Major, m_major)
BM_TEXT_SETTER(ExamCode, m_examCode)
BM_TEXT_SETTER(Subjects, m_subjects)
#undef BM_TEXT_SETTER

QString GoalFormState::selectedSubjectsText() const
{
    // Reads the chosen option and not m_subjects, so edits to the subject text do not show here.
    return m_selectedOption ? StudySubjects::of(m_selectedOption->subjects).join(u"、"_s) : QString();
}

QString GoalFormState::schoolHint() const
{
    return postgrad() ? u"搜索目标院校，如 北京、10001"_s : u"学校，如 XX大学（用于区分同名课程）"_s;
}

QString GoalFormState::targetYearHint() const
{
    return (postgrad() ? u"考研"_s : u"目标"_s) + u"年份，如 2027"_s;
}

QString GoalFormState::majorHint() const
{
    if (majorFromCatalog())
        return u"搜索 "_s + m_school + u" 的招生专业"_s;
    return postgrad() ? u"手动填写报考专业"_s : u"专业 / 证书方向"_s;
}

QString GoalFormState::note() const
{
    return postgrad()
        ? u"初试代码按「院校 + 专业」从研招网读取；408 会自动展开四门专业课。数据以院校最新招生简章为准。"_s
        : u"填写主要学习科目，阿澄会按这些科目安排任务和练习。"_s;
}

// The codes are what setGoalType stores, postgrad() compares and form() sends; the labels are for
// display.
QVariantList GoalFormState::goalKinds()
{
    return {QVariantMap{{u"code"_s, u"EXAM_POSTGRAD"_s}, {u"label"_s, u"考研"_s}},
            QVariantMap{{u"code"_s, u"EXAM_CERT"_s}, {u"label"_s, u"考证"_s}},
            QVariantMap{{u"code"_s, u"COURSE_SYNC"_s}, {u"label"_s, u"课程同步"_s}}};
}

QStringList GoalFormState::grades()
{
    return {u"大一"_s, u"大二"_s, u"大三"_s, u"大四"_s};
}

void GoalFormState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

// Runs once however often it is called. Options are loaded when the profile brought both catalogue
// codes, because fill() leaves m_manualCode false just then.
void GoalFormState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (postgrad() && !m_manualCode)
        loadExamOptions();
}

QCoro::Task<void> GoalFormState::loadExamOptions()
{
    if (!codesComplete())
        co_return;
    AgentApi *api = agentApi();
    if (!api)
        co_return;
    auto alive = guard(this);
    // A later load or an invalidate() makes this ticket stale, and its answer is then dropped.
    const quint64 ticket = m_optionsRequests.next();
    m_loadingOptions = true;
    m_optionsMessage.reset();
    Q_EMIT changed();
    try {
        auto call = whateverCode(api->graduateExamOptions(m_schoolCode, m_majorCode));
        const ApiResponse<ExamOptionsAnswer> answer = co_await std::move(call);
        // A stale answer also leaves m_loadingOptions alone, as the flag now belongs to whoever
        // replaced this load.
        if (!alive || !m_optionsRequests.isLatest(ticket))
            co_return;
        const ExamOptionsAnswer data = answer.data.value_or(ExamOptionsAnswer{});
        const QString code = m_examCode.trimmed();
        std::optional<ExamOption> selection;
        if (!code.isEmpty()) {
            // The stored code selects an option when exactly one carries it. With code "408" and
            // options 408, 301 the first is selected; with 408 twice the count is 2 and neither
            // is, since the code alone cannot say which was meant.
            int matches = 0;
            for (const ExamOption &option : data.options) {
                if (option.code == code) {
                    ++matches;
                    selection = option;
                }
            }
            if (matches != 1)
                selection.reset();
        }
        m_examOptions = data.options;
        m_selectedOption = selection;
        m_optionsYear = data.catalogYear;
        // A code that selects nothing is kept by switching to manual entry. With an empty code
        // there is nothing to keep, so the mode stays.
        if (!selection && !code.isEmpty())
            m_manualCode = true;
        // The order matters: an unavailable catalogue may also return no options, and the more
        // general cause has to be the one reported.
        if (!data.available)
            m_optionsMessage = data.message.value_or(u"研招网暂时不可用"_s) + u"，可手动填写代码和科目"_s;
        else if (data.options.isEmpty())
            m_optionsMessage = u"研招网暂未返回该专业的初试科目，请查看院校招生简章并手动填写"_s;
        else if (!selection && !code.isEmpty())
            m_optionsMessage = u"当前代码不在研招网返回的选项中，已保留为手动填写"_s;
    } catch (const std::exception &e) {
        // The failure of a replaced load must not force the newer one into manual entry.
        if (!alive || !m_optionsRequests.isLatest(ticket))
            co_return;
        m_manualCode = true;
        m_optionsMessage = AgentApi::errorMessage(e, u"研招网暂时不可用"_s) + u"，可手动填写代码和科目"_s;
    }
    m_loadingOptions = false;
    Q_EMIT changed();
}

// Returns at the coroutine's first suspension. The dropped task keeps running, which is why the
// coroutine guards this object.
void GoalFormState::pickSchool()
{
    runPickSchool();
}

QCoro::Task<void> GoalFormState::runPickSchool()
{
    auto alive = guard(this);
    const QVariantMap props{{u"title"_s, u"选择目标院校"_s},
                            {u"hint"_s, u"输入院校名称或代码，如 北京、10001"_s},
                            {u"listKey"_s, u"schools"_s},
                            {u"selectedCode"_s, m_schoolCode},
                            {u"firstQuery"_s, m_school}};
    auto showing = SheetHost::present(u"CatalogSearchSheet"_s, props);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dismissed sheet gives no result and leaves the form unchanged. A typed name arrives as a
    // CatalogItem too, with an empty code, and takes the same path as a picked one.
    if (!alive || !result || !result->canConvert<CatalogItem>())
        co_return;
    applySchool(result->value<CatalogItem>());
}

void GoalFormState::applySchool(const CatalogItem &choice)
{
    // The name counts as well as the code: two schools typed by hand both have code "" and differ
    // by name alone. Picking the same school again keeps the major and exam fields.
    const bool changedSchool = choice.code != m_schoolCode || choice.name != m_school;
    m_school = choice.name;
    m_schoolCode = choice.code;
    if (changedSchool) {
        m_major.clear();
        m_majorCode.clear();
        m_discipline.clear();
        m_examCode.clear();
        m_subjects.clear();
        m_selectedOption.reset();
        m_examOptions.clear();
        m_optionsMessage.reset();
        // An exam-option load still in flight no longer applies.
        m_optionsRequests.invalidate();
        m_loadingOptions = false;
    }
    // After a change the major code is empty, so this gives manual entry; for the same school it
    // depends on the codes still held.
    m_manualCode = m_schoolCode.isEmpty() || m_majorCode.isEmpty();
    Q_EMIT changed();
}

void GoalFormState::pickMajor()
{
    runPickMajor();
}

QCoro::Task<void> GoalFormState::runPickMajor()
{
    // The major search is made within one school, so a school typed by hand, with no code, has
    // nothing to search.
    if (m_schoolCode.isEmpty())
        co_return;
    auto alive = guard(this);
    const QVariantMap props{{u"title"_s, u"选择报考专业"_s},  {u"hint"_s, u"只搜索 "_s + m_school + u" 的招生专业"_s},
                            {u"listKey"_s, u"majors"_s},      {u"schoolCode"_s, m_schoolCode},
                            {u"selectedCode"_s, m_majorCode}, {u"firstQuery"_s, m_major}};
    auto showing = SheetHost::present(u"CatalogSearchSheet"_s, props);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!alive || !result || !result->canConvert<CatalogItem>())
        co_return;
    applyMajor(result->value<CatalogItem>());
    // applyMajor has just set the mode: a catalogue major leads to a load, a typed one does not.
    if (!m_manualCode)
        co_await loadExamOptions();
}

// A major picked with an empty code also drops an exam-option load still in
// flight, so its answer cannot fill the cleared control.
void GoalFormState::applyMajor(const CatalogItem &choice)
{
    m_major = choice.name;
    m_majorCode = choice.code;
    // A typed major carries no discipline, so the one already in the form is kept.
    if (!choice.discipline.isEmpty())
        m_discipline = choice.discipline;
    // Cleared even when the same major is picked again, unlike the check in applySchool. The load
    // that follows then finds no code to match and selects nothing.
    m_examCode.clear();
    m_subjects.clear();
    m_selectedOption.reset();
    m_examOptions.clear();
    m_optionsMessage.reset();
    m_manualCode = m_majorCode.isEmpty();
    // With a code no invalidation is needed here, because the load started by runPickMajor takes a
    // newer ticket.
    if (m_manualCode) {
        m_optionsRequests.invalidate();
        m_loadingOptions = false;
    }
    Q_EMIT changed();
}

void GoalFormState::useCatalogCode()
{
    m_manualCode = false;
    Q_EMIT changed();
    // Loads again even if options are present; if the code in the form still matches none or
    // several of them, the answer switches back to manual entry.
    loadExamOptions();
}

void GoalFormState::useManualCode()
{
    m_manualCode = true;
    // The code and subjects stay as a starting point for typing; just the link to the option goes.
    m_selectedOption.reset();
    Q_EMIT changed();
}

void GoalFormState::pickExamOption()
{
    runPickExamOption();
}

QCoro::Task<void> GoalFormState::runPickExamOption()
{
    // Until the load ends, m_examOptions may be empty or hold the previous answer, so the sheet is
    // not opened on it.
    if (m_loadingOptions) {
        toast(u"正在读取研招网科目，请稍候"_s, false);
        co_return;
    }
    auto alive = guard(this);
    QVariantList options;
    for (const ExamOption &option : m_examOptions)
        options.append(QVariant::fromValue(option));
    const QVariantMap props{{u"options"_s, options},
                            {u"currentCode"_s, m_examCode},
                            {u"message"_s, optionsMessage()},
                            {u"catalogYear"_s, m_optionsYear}};
    auto showing = SheetHost::present(u"ExamOptionsSheet"_s, props);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!alive || !result)
        co_return;
    // The exact type decides, since canConvert also accepts types that merely convert. An
    // ExamOption comes from a card, a QString from the manual field.
    if (result->canConvert<ExamOption>() && result->metaType() == QMetaType::fromType<ExamOption>())
        applyExamOption(result->value<ExamOption>());
    else if (result->metaType() == QMetaType::fromType<QString>())
        applyManualCode(result->toString());
}

void GoalFormState::applyExamOption(const ExamOption &option)
{
    m_manualCode = false;
    m_selectedOption = option;
    m_examCode = option.code;
    // Replaces the subjects text, hand edits included, so it agrees with the chosen option.
    m_subjects = StudySubjects::of(option.subjects).join(u"、"_s);
    Q_EMIT changed();
}

// Unlike a picked option, a typed code brings no subjects, so the text already entered stays.
void GoalFormState::applyManualCode(const QString &code)
{
    m_manualCode = true;
    m_selectedOption.reset();
    m_examCode = code;
    Q_EMIT changed();
}

AgentApi::StudyProfileForm GoalFormState::form() const
{
    AgentApi::StudyProfileForm f;
    f.goalType = m_goalType;
    f.school = m_school.trimmed();
    // Catalogue codes go out for the postgraduate goal alone. The members keep their values, so
    // switching the goal type away and back loses nothing.
    f.schoolCode = postgrad() ? m_schoolCode : QString();
    f.grade = m_grade.trimmed();
    f.currentGrade = m_currentGrade;
    f.targetYear = m_targetYear.trimmed();
    f.discipline = m_discipline.trimmed();
    f.major = m_major.trimmed();
    f.majorCode = postgrad() ? m_majorCode : QString();
    f.examCode = m_examCode.trimmed();
    f.subjects = SubjectList::split(m_subjects);
    return f;
}

void GoalFormState::save()
{
    runSave();
}

// Closes the sheet only on an accepted answer; any failure keeps every
// input and lets the user try again.
QCoro::Task<void> GoalFormState::runSave()
{
    // Stops a second tap from sending the form again while the first request is running.
    if (m_saving)
        co_return;
    if (postgrad() && m_discipline.trimmed().isEmpty()) {
        toast(u"考研目标要填学科门类，例如「计算机类」"_s, true);
        co_return;
    }
    // Built once before the wait, so the check below and the request see the same trimmed values
    // whatever the user types meanwhile.
    const AgentApi::StudyProfileForm body = form();
    // Either one is enough: a code without subjects passes, and so do subjects without a code.
    if (postgrad() && body.examCode.isEmpty() && body.subjects.isEmpty()) {
        toast(u"请选择初试代码或填写目标科目；其他专业请按院校考试科目填写"_s, true);
        co_return;
    }
    AgentApi *api = agentApi();
    if (!api)
        co_return;
    auto alive = guard(this);
    // Set after the checks, so a rejected form can be corrected and saved at once.
    m_saving = true;
    Q_EMIT changed();
    try {
        auto call = api->saveStudyProfile(body);
        co_await std::move(call);
        // The form may have been destroyed during the request; its members must not be read then.
        if (!alive)
            co_return;
        // GoalFormSheet::show turns this value into its own true result.
        if (m_sheet)
            m_sheet->close(true);
        co_return;
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        // Cleared before the toast so the user can try again straight away.
        m_saving = false;
        Q_EMIT changed();
        toast(AgentApi::errorMessage(e, u"保存失败，请重试"_s), true);
    }
}

} // namespace bm

#include "moc_goal_form_state.cpp"
