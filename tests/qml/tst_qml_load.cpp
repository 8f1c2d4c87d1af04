// Loads every component of the QML module offscreen, in light and in dark,
// and fails on any QML warning: a broken binding, a missing property, a bad
// import. New components are picked up from the module's resources.

#include "design/theme.h"
#include "models/agent_card_records.h"
#include "models/post_detail_records.h"
#include "screens/admin/admin_dashboard_state.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/chat/chat_screen_controller.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/model_picker.h"
#include "screens/ai/workbench/session_panel.h"
#include "screens/ai/workbench/usage_dialog.h"
#include "screens/ai/workbench/workbench_status.h"
#include "screens/cet/cet_home_controller.h"
#include "screens/cet/cet_practice_controller.h"
#include "screens/community/community_screen_state.h"
#include "screens/course/chapter_question_state.h"
#include "screens/focus/focus_screen.h"
#include "screens/home/home_controller.h"
#include "screens/notification/notification_screen_state.h"
#include "screens/partner/partner_home_state.h"
#include "screens/plan/plan_detail_controller.h"
#include "screens/plan/plan_preview_controller.h"
#include "screens/plan/study_plan_controller.h"
#include "screens/statistics/statistics_screen_state.h"
#include "screens/task/task_list_screen.h"
#include "screens/task/task_study_sheet.h"
#include "shell/profile_panel/profile_panel_state.h"
#include "support/qml_warnings.h"
#include "widgets/ios_helpers.h"
#include "widgets/platform_web_view.h"
#include "widgets/question_practice.h"
#include "widgets/sheet_host.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Components that need required properties get them here; the object
// returned lives as long as the component.
using Harness = std::function<QVariantMap(QObject *owner)>;

// Each helper in this group builds the initial properties for one family of components. The map
// key has to be the exact name of the QML property, and QVariant::fromValue keeps the concrete
// pointer type so that the typed property accepts it.
QVariantMap sheetController(QObject *owner)
{
    // The new controller is handed the owner, which in loadsWithoutWarnings is a local object that
    // outlives the loaded component. Nothing here deletes it by hand.
    return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(new bm::TaskStudySheetController(owner))}};
}

// Used as it is for the add dialog and the date picker; the TaskRow.qml entry starts from this map
// and adds one row's values.
QVariantMap listController(QObject *owner)
{
    // The key is the same as in sheetController but the class differs, so the two helpers cannot
    // stand in for each other.
    return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(new bm::TaskListController(owner))}};
}

// The parts of the profile panel take the panel's state.
QVariantMap profilePanel(QObject *owner)
{
    // Several entries share this helper, yet each call makes a new state, so no card sees what
    // another row of the test left behind.
    return QVariantMap{{QStringLiteral("panelState"), QVariant::fromValue(new bm::ProfilePanelState(owner))}};
}

// The focus page's tabs take the page's controller.
QVariantMap focusController(QObject *owner)
{
    return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(new bm::FocusSessionController(owner))}};
}

// The parts of the course home take the home's state.
QVariantMap cetHome(QObject *owner)
{
    return QVariantMap{{QStringLiteral("home"), QVariant::fromValue(new bm::CetHomeController(owner))}};
}

// The parts of the home take the home's state.
QVariantMap homeParts(QObject *owner)
{
    // Also the base for HomeCourseCard.qml, which needs a course besides the home.
    return QVariantMap{{QStringLiteral("home"), QVariant::fromValue(new bm::HomeController(owner))}};
}

// The feed's parts take the feed's state (never started here).
QVariantMap communityFeed(QObject *owner)
{
    return QVariantMap{{QStringLiteral("feedState"), QVariant::fromValue(new bm::CommunityScreenState(owner))}};
}

// The buddy home's parts take the home's state (never started here).
QVariantMap partnerHome(QObject *owner)
{
    return QVariantMap{{QStringLiteral("home"), QVariant::fromValue(new bm::PartnerHomeState(owner))}};
}

QVariantMap statisticsPage(QObject *owner)
{
    // The property is called stats here, unlike the home and controller keys of the other pages.
    return QVariantMap{{QStringLiteral("stats"), QVariant::fromValue(new bm::StatisticsScreenState(owner))}};
}

// The workbench's parts take its dark tokens, and most its state too.
QVariantMap workbenchTokens(QObject *owner)
{
    // These tokens are an object of their own, apart from the Theme singleton that the test
    // switches. A workbench part therefore gets dark tokens in its light row as well as in its
    // dark one.
    auto *tokens = new bm::ThemeTokens(owner);
    tokens->setDark(true);
    return QVariantMap{{QStringLiteral("tokens"), QVariant::fromValue(tokens)}};
}

// Extends the tokens map instead of repeating it, so a change in workbenchTokens reaches every
// helper and entry built on it.
QVariantMap workbenchPart(QObject *owner)
{
    QVariantMap map = workbenchTokens(owner);
    map.insert(QStringLiteral("state"), QVariant::fromValue(new bm::AchengWorkbenchState(owner)));
    return map;
}

// The status bar and the workbench's dialogs take their own states.
QVariantMap statusBar(QObject *owner)
{
    QVariantMap map = workbenchTokens(owner);
    map.insert(QStringLiteral("status"), QVariant::fromValue(new bm::WorkbenchStatusModel(owner)));
    return map;
}

// Uses the same dialogState key as usageDialog but with another state class, so each dialog has to
// be listed with its own helper.
QVariantMap modelDialog(QObject *owner)
{
    QVariantMap map = workbenchTokens(owner);
    map.insert(QStringLiteral("dialogState"), QVariant::fromValue(new bm::WbModelDialogState(owner)));
    return map;
}

QVariantMap usageDialog(QObject *owner)
{
    QVariantMap map = workbenchTokens(owner);
    map.insert(QStringLiteral("dialogState"), QVariant::fromValue(new bm::WbUsageDialogState(owner)));
    return map;
}

// The switcher reads its rows from a property named model, which here is a SessionPanelModel fresh
// from its constructor.
QVariantMap runSwitcher(QObject *owner)
{
    QVariantMap map = workbenchTokens(owner);
    map.insert(QStringLiteral("model"), QVariant::fromValue(new bm::SessionPanelModel(owner)));
    return map;
}

// The chat screen's parts take its controller over a chat state that never
// starts.
QVariantMap chatController(QObject *owner)
{
    auto *chat = new bm::AIChatScreenState(owner);
    auto *controller = new bm::ChatScreenController(owner);
    // The chat is attached before the map is returned, so the controller already has it when the
    // component's bindings first run.
    controller->setChat(chat);
    return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}

// For the parts that take the chat state as a property of its own, next to the controller.
QVariantMap chatParts(QObject *owner)
{
    QVariantMap map = chatController(owner);
    // Reads the controller back out of the map and asks it for its chat, so both properties
    // describe the same conversation. Making a second AIChatScreenState here would let them drift
    // apart. The conversion works because the map stores exactly a ChatScreenController pointer;
    // any other stored type would give null and the call to chat() would crash.
    map.insert(
        QStringLiteral("chatState"),
        QVariant::fromValue(map.value(QStringLiteral("controller")).value<bm::ChatScreenController *>()->chat()));
    return map;
}

// Needs no QObject, so the owner goes unused. The values stand for one finished message of the
// user without an attachment.
QVariantMap chatMessage(QObject *)
{
    // The card and the attachment are default-constructed values rather than left out, since a
    // required property has to be given even when the row has nothing to show for it.
    return QVariantMap{{QStringLiteral("index"), 0},
                       {QStringLiteral("content"), QStringLiteral("你好")},
                       {QStringLiteral("streaming"), false},
                       {QStringLiteral("isUser"), true},
                       {QStringLiteral("cardType"), QString()},
                       {QStringLiteral("cardView"), QVariant::fromValue(bm::AgentCard{})},
                       {QStringLiteral("localImagePath"), QString()},
                       {QStringLiteral("hasAttachment"), false},
                       {QStringLiteral("attachment"), QVariant::fromValue(bm::AgentAttachment{})}};
}

// Rows drawn by their lists' delegates, with one row's values.
QVariantMap treeRow(QObject *owner)
{
    // One entry of the tree: a file called main.py, neither active, expanded nor loading. The
    // values are written out because no list model feeds the delegate here.
    QVariantMap map{{QStringLiteral("index"), 0},
                    {QStringLiteral("kind"), 5},
                    {QStringLiteral("indent"), 12.0},
                    {QStringLiteral("title"), QStringLiteral("main.py")},
                    {QStringLiteral("secondLine"), QString()},
                    {QStringLiteral("iconName"), QStringLiteral("description")},
                    {QStringLiteral("accentIcon"), false},
                    {QStringLiteral("active"), false},
                    {QStringLiteral("isDir"), false},
                    {QStringLiteral("expanded"), false},
                    {QStringLiteral("loading"), false},
                    {QStringLiteral("trailingMore"), false},
                    {QStringLiteral("count"), 0},
                    {QStringLiteral("folderMenu"), false},
                    {QStringLiteral("semanticLabel"), QStringLiteral("main.py")}};
    // Takes just the tokens object out of the helper's map. This is the one value of the row that
    // needs the owner.
    map.insert(QStringLiteral("tokens"), workbenchTokens(owner).value(QStringLiteral("tokens")));
    return map;
}

// One text message from the other person, with its time shown and no quote. The file, share and
// picture fields are present but carry nothing, as the delegate expects all its roles whatever the
// kind of message.
QVariantMap partnerMessageRow(QObject *)
{
    return {{QStringLiteral("index"), 0},
            {QStringLiteral("kind"), QStringLiteral("TEXT")},
            {QStringLiteral("content"), QStringLiteral("明天图书馆见")},
            {QStringLiteral("isMine"), false},
            {QStringLiteral("isRecalled"), false},
            {QStringLiteral("showTime"), true},
            {QStringLiteral("timeLabel"), QStringLiteral("20:35")},
            {QStringLiteral("readMark"), false},
            {QStringLiteral("isRead"), false},
            {QStringLiteral("hasQuote"), false},
            {QStringLiteral("quoteText"), QString()},
            {QStringLiteral("fileName"), QString()},
            {QStringLiteral("shareText"), QString()},
            {QStringLiteral("shareFooter"), QString()},
            {QStringLiteral("shareImage"), QString()},
            {QStringLiteral("pictureUrl"), QString()},
            {QStringLiteral("shareOpens"), false}};
}

// A thread around a default-constructed comment, with an empty reply list and no further replies
// to fetch, so the delegate is drawn in its smallest form.
QVariantMap commentThread(QObject *)
{
    return {{QStringLiteral("comment"), QVariant::fromValue(bm::CommunityComment{})},
            {QStringLiteral("commentId"), QStringLiteral("1")},
            {QStringLiteral("replies"), QVariantList()},
            {QStringLiteral("moreReplies"), false},
            {QStringLiteral("moreText"), QString()},
            {QStringLiteral("index"), 0}};
}

// Maps a QML file's bare name to the function that makes its initial properties. The folder is not
// part of the key: Kit/DsButton.qml would be looked up as DsButton.qml, so files of the same name
// in two folders would share an entry. A component without an entry is created with no initial
// properties, which suffices unless it declares a required one.
const QHash<QString, Harness> &harnesses()
{
    // Built once, on the first call. It holds functions and not objects, so the states are still
    // made anew for each row of the test. Keys should stay unique, because a QHash keeps one value
    // for each key.
    static const QHash<QString, Harness> map{
        {QStringLiteral("IOSAlertView.qml"),
         [](QObject *owner) {
             // The kind passed to the request has to suit the view: Confirm for the alert,
             // ActionSheet for the action sheet further down.
             return QVariantMap{{QStringLiteral("request"),
                                 QVariant::fromValue(new bm::DialogRequest(bm::DialogRequest::Confirm, owner))}};
         }},
        {QStringLiteral("CetQuizItemPane.qml"),
         [](QObject *owner) {
             return QVariantMap{
                 {QStringLiteral("practice"), QVariant::fromValue(new bm::CetPracticeController(owner))}};
         }},
        {QStringLiteral("DsSelectChoice.qml"),
         [](QObject *) {
             // In the app a view supplies index and modelData to its delegate. Loaded alone, the
             // delegate has no view, so both come from here.
             return QVariantMap{{QStringLiteral("index"), 0},
                                {QStringLiteral("modelData"), QStringLiteral("高优先级")}};
         }},
        {QStringLiteral("PlatformWebView.qml"),
         [](QObject *owner) {
             // Never initialised: no engine starts in this test.
             return QVariantMap{
                 {QStringLiteral("controller"), QVariant::fromValue(new bm::PlatformWebViewController(owner))}};
         }},
        {QStringLiteral("PlanGenerateSheet.qml"),
         [](QObject *owner) {
             // Takes the same controller class as PlanDetailDialog.qml, which needs a
             // PlanDetailController in addition.
             return QVariantMap{
                 {QStringLiteral("controller"), QVariant::fromValue(new bm::StudyPlanController(owner))}};
         }},
        {QStringLiteral("PlanDetailDialog.qml"),
         [](QObject *owner) {
             // Never started: the dialog shows its spinner.
             return QVariantMap{
                 {QStringLiteral("controller"), QVariant::fromValue(new bm::StudyPlanController(owner))},
                 {QStringLiteral("detail"), QVariant::fromValue(new bm::PlanDetailController(nullptr, 1, owner))}};
         }},
        {QStringLiteral("PlanPreviewContent.qml"),
         [](QObject *owner) {
             return QVariantMap{
                 {QStringLiteral("controller"), QVariant::fromValue(new bm::PlanPreviewController(owner))}};
         }},
        {QStringLiteral("IOSActionSheetView.qml"),
         [](QObject *owner) {
             return QVariantMap{{QStringLiteral("request"),
                                 QVariant::fromValue(new bm::DialogRequest(bm::DialogRequest::ActionSheet, owner))}};
         }},
        // A sheet view without its sheet request shows the empty sheet and
        // loads nothing.
        {QStringLiteral("TaskStudySheet.qml"),
         [](QObject *) {
             // The null is given as a typed SheetRequest pointer. This keeps the entry in the map,
             // so a required sheet property counts as set, and gives the variant the pointer type
             // the property expects.
             return QVariantMap{{QStringLiteral("task"), QVariant::fromValue(bm::TaskModel{})},
                                {QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("ExamFormSheet.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("GoalFormSheet.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("CatalogSearchSheet.qml"),
         [](QObject *) {
             // This sheet is also given a heading, because its title is a property of its own and
             // does not come from the request.
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)},
                                {QStringLiteral("title"), QStringLiteral("选择目标院校")}};
         }},
        {QStringLiteral("ChapterQuestionScreen.qml"),
         [](QObject *owner) {
             // Unlike the states made from an owner alone, this one takes its chapter title and
             // two numbers at construction.
             return QVariantMap{
                 {QStringLiteral("quiz"),
                  QVariant::fromValue(new bm::ChapterQuestionScreenState(7, 1, QStringLiteral("第一章"), owner))}};
         }},
        {QStringLiteral("QuestionPracticeScreen.qml"),
         [](QObject *owner) {
             // A real question instead of an empty list, so that the screen has a stem and options
             // to lay out.
             bm::BankQuestionModel question;
             question.id = 1;
             question.stem = QStringLiteral("1 + 1 = ?");
             // Each option carries its letter in its text, while the answer is the bare letter:
             // "B" stands for "B. 2".
             question.options = {QStringLiteral("A. 1"), QStringLiteral("B. 2")};
             question.answer = QStringLiteral("B");
             // The braces around the question make a list of one element.
             return QVariantMap{{QStringLiteral("practice"),
                                 QVariant::fromValue(new bm::QuestionPracticeState(7, {question}, owner))}};
         }},
        {QStringLiteral("WrongQuestionAddSheet.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("WrongQuestionDetailSheet.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("ExamOptionsSheet.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("sheet"), QVariant::fromValue<bm::SheetRequest *>(nullptr)}};
         }},
        {QStringLiteral("ProfileHeader.qml"), profilePanel},
        {QStringLiteral("ProfileGoalCard.qml"), profilePanel},
        {QStringLiteral("ProfileStatsRow.qml"), profilePanel},
        {QStringLiteral("ProfileCheckInCard.qml"), profilePanel},
        {QStringLiteral("ProfileSocialRow.qml"), profilePanel},
        {QStringLiteral("HomeSection.qml"), homeParts},
        {QStringLiteral("HomeHero.qml"), homeParts},
        {QStringLiteral("HomeHeroAction.qml"), homeParts},
        {QStringLiteral("HomeQuickActions.qml"), homeParts},
        {QStringLiteral("HomeTaskList.qml"), homeParts},
        {QStringLiteral("HomePulseDot.qml"), homeParts},
        {QStringLiteral("HomeBellButton.qml"), homeParts},
        {QStringLiteral("HomeThemeButton.qml"), homeParts},
        {QStringLiteral("HomeTopBar.qml"), homeParts},
        {QStringLiteral("HomeAppBar.qml"), homeParts},
        {QStringLiteral("HomeWeeklyPanel.qml"), homeParts},
        {QStringLiteral("HomeExamsPanel.qml"), homeParts},
        {QStringLiteral("HomeExamSkeleton.qml"), homeParts},
        {QStringLiteral("HomeExamsStrip.qml"), homeParts},
        {QStringLiteral("HomeCourseRow.qml"), homeParts},
        {QStringLiteral("HomeTimetable.qml"), homeParts},
        {QStringLiteral("HomeReviewReminder.qml"), homeParts},
        {QStringLiteral("HomeGoalCourses.qml"), homeParts},
        {QStringLiteral("HomeWeekOverview.qml"), homeParts},
        {QStringLiteral("HomeExamCard.qml"),
         [](QObject *) {
             // The card takes a single value and no home state, so homeParts does not fit here.
             return QVariantMap{{QStringLiteral("exam"), QVariant::fromValue(bm::HomeExamCard{})}};
         }},
        {QStringLiteral("HomeCourseCard.qml"),
         [](QObject *owner) {
             // Starts from the home's map and adds a default-constructed course, so the card has
             // both the shared state and its own data.
             QVariantMap map = homeParts(owner);
             map.insert(QStringLiteral("course"), QVariant::fromValue(bm::HomeCourseCard{}));
             return map;
         }},
        {QStringLiteral("TaskSheetLearn.qml"), sheetController},
        {QStringLiteral("TaskSheetQuiz.qml"), sheetController},
        {QStringLiteral("TaskSheetGraded.qml"), sheetController},
        {QStringLiteral("TaskAddDialog.qml"), listController},
        {QStringLiteral("TaskDatePicker.qml"), listController},
        {QStringLiteral("TaskSectionHeading.qml"),
         [](QObject *) {
             // A list view passes the section's value to its heading; here it is set by hand to
             // one of the values.
             return QVariantMap{{QStringLiteral("section"), QStringLiteral("open")}};
         }},
        {QStringLiteral("NoteSectionHeading.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("section"), QStringLiteral("置顶")}};
         }},
        {QStringLiteral("TaskRow.qml"),
         [](QObject *owner) {
             // A row needs the list's controller as well as its own values, so the two maps are
             // merged.
             QVariantMap map = listController(owner);
             // Inserting a whole map overwrites entries with equal keys. None of these is called
             // controller, so the entry from listController survives. With first true and last
             // false the row is drawn as the top one of a longer group.
             map.insert(QVariantMap{{QStringLiteral("taskId"), 7.0},
                                    {QStringLiteral("title"), QStringLiteral("复习")},
                                    {QStringLiteral("done"), true},
                                    {QStringLiteral("meta"), QStringLiteral("高等数学 · 30 分钟")},
                                    {QStringLiteral("first"), true},
                                    {QStringLiteral("last"), false}});
             return map;
         }},
        {QStringLiteral("WbActivityButton.qml"), workbenchTokens},
        {QStringLiteral("WbQuietIcon.qml"), workbenchTokens},
        {QStringLiteral("WbPaneDivider.qml"), workbenchTokens},
        {QStringLiteral("WbSlideOverlay.qml"), workbenchTokens},
        {QStringLiteral("WbInfoDialog.qml"), workbenchTokens},
        {QStringLiteral("WbActivityBar.qml"), workbenchPart},
        {QStringLiteral("ArtifactPane.qml"), workbenchPart},
        {QStringLiteral("ArtifactToolbarAction.qml"), workbenchTokens},
        {QStringLiteral("CodeDiffView.qml"), workbenchTokens},
        {QStringLiteral("ArtifactStatusAction.qml"), workbenchTokens},
        {QStringLiteral("WbQuestionDialog.qml"), workbenchPart},
        {QStringLiteral("WbChatColumn.qml"), workbenchPart},
        {QStringLiteral("WbExplorerColumn.qml"), workbenchPart},
        {QStringLiteral("WbModeSegment.qml"), workbenchPart},
        {QStringLiteral("WbNarrowTopBar.qml"), workbenchPart},
        {QStringLiteral("WbRightPane.qml"), workbenchPart},
        {QStringLiteral("WbSessionPane.qml"), workbenchPart},
        {QStringLiteral("WbSingleFilesPage.qml"), workbenchPart},
        {QStringLiteral("WbSingleTopBar.qml"), workbenchPart},
        {QStringLiteral("WbStatusBar.qml"), statusBar},
        {QStringLiteral("WbRunSwitcher.qml"), runSwitcher},
        {QStringLiteral("ChatInputBar.qml"), chatParts},
        {QStringLiteral("ChatHead.qml"), chatParts},
        {QStringLiteral("ChatAttachPanel.qml"), chatController},
        {QStringLiteral("ChatMessageRow.qml"), chatMessage},
        {QStringLiteral("FocusTimerTab.qml"), focusController},
        {QStringLiteral("FocusRecordsTab.qml"), focusController},
        {QStringLiteral("CetHeader.qml"), cetHome},
        {QStringLiteral("CetHeroCard.qml"), cetHome},
        {QStringLiteral("CetChapterList.qml"), cetHome},
        {QStringLiteral("CetLessonArea.qml"), cetHome},
        {QStringLiteral("CetPracticeCards.qml"), cetHome},
        {QStringLiteral("CetPracticeCapsules.qml"), cetHome},
        // The notification centre's parts.
        {QStringLiteral("NotificationCardView.qml"),
         [](QObject *) {
             // Filled in by hand so that the title, the icon, the colour and the unread state all
             // have something to draw.
             bm::NotificationCard card;
             card.title = QStringLiteral("系统通知");
             card.icon = QStringLiteral("info_outline");
             // Built from an RGB number, where QColor ignores the leading FF and makes the colour
             // opaque: FF, 98 and 00 give red 255, green 152 and blue 0.
             card.color = QColor(0xFFFF9800);
             card.unread = true;
             return QVariantMap{{QStringLiteral("card"), QVariant::fromValue(card)}};
         }},
        {QStringLiteral("NotificationReminderCard.qml"),
         [](QObject *owner) {
             return QVariantMap{
                 {QStringLiteral("screenState"), QVariant::fromValue(new bm::NotificationScreenState(owner))}};
         }},
        // The administrator's dashboard's parts (nobody signed in: nothing loads).
        {QStringLiteral("AdminStatCardView.qml"),
         [](QObject *) {
             // The stat is an aggregate, so its values go by position: changing the order of the
             // fields in AdminStatCard means changing this line too.
             return QVariantMap{
                 {QStringLiteral("stat"),
                  QVariant::fromValue(bm::AdminStatCard{QStringLiteral("总用户"), QStringLiteral("12"),
                                                        QStringLiteral("people"), QColor(0xFF2196F3), false})}};
         }},
        {QStringLiteral("AdminActivityCard.qml"),
         [](QObject *) {
             return QVariantMap{{QStringLiteral("day"), QVariant::fromValue(bm::AdminActivityRow{})}};
         }},
        {QStringLiteral("AdminRankCard.qml"),
         [](QObject *) {
             bm::AdminRankRow row;
             row.rank = 1;
             // Asks for the colour of the same rank as set above, so the badge and its number
             // belong together.
             row.badgeColor = bm::adminRankColor(1);
             return QVariantMap{{QStringLiteral("entry"), QVariant::fromValue(row)}};
         }},
        {QStringLiteral("AdminUserCard.qml"),
         [](QObject *) {
             // The figures arrive as finished text, such as "120 分钟". The tokens key is a text
             // here too, and has nothing to do with the ThemeTokens object that the workbench
             // parts take under the same name.
             return QVariantMap{{QStringLiteral("index"), 0},
                                {QStringLiteral("nickname"), QStringLiteral("小明")},
                                {QStringLiteral("phone"), QStringLiteral("13800138000")},
                                {QStringLiteral("isAdmin"), false},
                                {QStringLiteral("activeToday"), true},
                                {QStringLiteral("weekStudy"), QStringLiteral("120 分钟")},
                                {QStringLiteral("tokens"), QStringLiteral("1.2k")}};
         }},
        {QStringLiteral("AdminResetDialog.qml"),
         [](QObject *owner) {
             // Each of the two dialogs gets a dashboard state of its own, although they use the
             // same key and class.
             return QVariantMap{{QStringLiteral("dashboard"), QVariant::fromValue(new bm::AdminDashboardState(owner))}};
         }},
        {QStringLiteral("AdminCodeDialog.qml"),
         [](QObject *owner) {
             return QVariantMap{{QStringLiteral("dashboard"), QVariant::fromValue(new bm::AdminDashboardState(owner))}};
         }},
        // The statistics tabs draw their screen's state.
        {QStringLiteral("CommunityFeedBody.qml"), communityFeed},
        {QStringLiteral("PostCard.qml"), communityFeed},
        {QStringLiteral("PartnerRecommendSection.qml"), partnerHome},
        {QStringLiteral("PartnerRequestsSection.qml"), partnerHome},
        {QStringLiteral("PartnerUidCard.qml"), partnerHome},
        {QStringLiteral("PartnerConversationCard.qml"),
         [](QObject *) {
             // The values agree with each other: three unread messages appear as the number 3.0,
             // as the badge text "3" and again in the accessible name. The avatar is an invalid
             // QVariant, so the card is loaded without a picture address.
             return QVariantMap{{QStringLiteral("index"), 0},
                                {QStringLiteral("partnerId"), 42},
                                {QStringLiteral("name"), QStringLiteral("小林")},
                                {QStringLiteral("nickname"), QStringLiteral("小林")},
                                {QStringLiteral("avatarUrl"), QVariant()},
                                {QStringLiteral("preview"), QStringLiteral("在吗")},
                                {QStringLiteral("timeText"), QStringLiteral("08:05")},
                                {QStringLiteral("unreadCount"), 3.0},
                                {QStringLiteral("badgeText"), QStringLiteral("3")},
                                {QStringLiteral("pinned"), true},
                                {QStringLiteral("accessibleName"), QStringLiteral("小林，3 条未读消息，在吗")}};
         }},
        {QStringLiteral("StatisticsOverviewPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsTrendPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsDistributionPage.qml"), statisticsPage},
        {QStringLiteral("StatisticsTimelinePage.qml"), statisticsPage},
        {QStringLiteral("WbStageLabel.qml"), workbenchTokens},
        {QStringLiteral("WbCommandPalette.qml"), workbenchTokens},
        {QStringLiteral("WbDialogButton.qml"), workbenchTokens},
        {QStringLiteral("WbModal.qml"), workbenchTokens},
        {QStringLiteral("WbWorkspaceChip.qml"), workbenchTokens},
        {QStringLiteral("WbExplorerDialogs.qml"), workbenchPart},
        {QStringLiteral("WbTreeRowView.qml"), treeRow},
        {QStringLiteral("PartnerMessageRow.qml"), partnerMessageRow},
        {QStringLiteral("PostCommentThread.qml"), commentThread},
        {QStringLiteral("WbModelDialog.qml"), modelDialog},
        {QStringLiteral("WbUsageDialog.qml"), usageDialog},
        {QStringLiteral("QuotaUpgradeDialog.qml"), workbenchTokens},
    };
    // The map is static, so the reference handed out stays valid for all rows.
    return map;
}

} // namespace

// Qt Test calls initTestCase once, then the data function, then loadsWithoutWarnings for each row,
// and cleanupTestCase at the end. The rows share the warning collector and the Theme singleton;
// the engine, the window and the harness objects are made anew each time.
class QmlLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One collector serves the whole run, so each row has to clear it before loading anything.
    void initTestCase() { m_warnings = std::make_unique<bm::test::QmlWarnings>(); }
    void cleanupTestCase() { m_warnings.reset(); }
    // Qt Test pairs this with the test by the _data suffix; renaming one without the other would
    // leave the test without its rows.
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();

private:
    std::unique_ptr<bm::test::QmlWarnings> m_warnings;
};

void QmlLoadTest::loadsWithoutWarnings_data()
{
    // The names and types must match the QFETCH calls in the test, and the order must match the
    // values streamed into each row.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dark");
    QStringList files;
    // Every module's files, by their path under ":/Brenmoor/" (the parts of
    // the app are modules in its subfolders: "Kit/DsButton.qml").
    const QString prefix = QStringLiteral(":/Brenmoor/");
    // Walks the compiled-in resources, subfolders included. Cutting the 11 characters of the
    // prefix turns ":/Brenmoor/Kit/DsButton.qml" into "Kit/DsButton.qml".
    QDirIterator it(QStringLiteral(":/Brenmoor"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(prefix.size()));
    // The iterator promises no order; sorting keeps the rows in the same sequence from run to run.
    files.sort();
    // Without this check a build that lacks the resources would yield few rows or none and still
    // pass. Eleven files are enough, ten are not.
    QVERIFY(files.size() > 10);
    for (const QString &file : std::as_const(files)) {
        // Two rows for each file, so 11 files make 22. The tag names the file and the theme, for
        // example "Kit/DsButton.qml light", which also allows running a single row by name.
        QTest::addRow("%s light", qPrintable(file)) << file << false;
        QTest::addRow("%s dark", qPrintable(file)) << file << true;
    }
}

// Creates the component in steps, draws it, destroys it, and only then looks at the collected
// warnings.
void QmlLoadTest::loadsWithoutWarnings()
{
    QFETCH(QString, file);
    QFETCH(bool, dark);
    // Set before anything is created, so the first evaluation of each binding already sees the
    // wanted theme.
    bm::Theme::instance()->setDark(dark);
    // Drops what earlier rows produced, so a warning is blamed on the file that caused it.
    m_warnings->clear();
    {
        // Declared first and therefore destroyed last: the component, the owner and the window all
        // go before the engine does.
        QQmlEngine engine;
        // Lets the engine find the app's own modules among the resources when a component imports
        // them.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        // Gives the window a real size, so the frame grabbed below has an area to paint.
        window.resize(800, 600);
        // Parent of the harness objects. It sits in this scope so that they are gone before the
        // warnings are checked.
        QObject owner;

        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/") + file));
        // A qrc file is loaded synchronously, so syntax errors and bad imports are known at this
        // point and the message can name them.
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
        const QString name = QFileInfo(file).fileName();
        // The lookup is guarded because value() on a missing key returns an empty std::function,
        // and calling that throws.
        const QVariantMap initial = harnesses().contains(name) ? harnesses().value(name)(&owner) : QVariantMap();
        // Creation is split in two so that the initial properties can be set in between. Required
        // properties have to be filled before completion, and bindings should not run against
        // missing controllers.
        QObject *object = component.beginCreate(engine.rootContext());
        QVERIFY2(object, qPrintable(component.errorString()));
        component.setInitialProperties(object, initial);
        // Only a visual item can go into the window. A root that is itself a window, or has no
        // visual side, skips this. The visual parent does not own the item, so it still has to be
        // deleted below.
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(window.contentItem());
        // Runs the remaining bindings and the Component.onCompleted handlers, now with the harness
        // values in place.
        component.completeCreate();
        // Checked a second time because errors of this stage, such as a required property that was
        // never set, are not known earlier.
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));

        // Render a frame so that painting and late bindings run too.
        window.show();
        // A component whose root is a window is not part of the test window, so it is grabbed
        // separately. The image is thrown away: grabbing is done for the painting it forces.
        if (auto *ownWindow = qobject_cast<QQuickWindow *>(object))
            (void)ownWindow->grabWindow();
        (void)window.grabWindow();
        // Lets queued calls and events run while the object still exists, so that their warnings
        // are collected too.
        QCoreApplication::processEvents();
        // beginCreate leaves the object to its caller. It goes before the owner, since otherwise
        // its bindings would see their controllers vanish and could warn about null values.
        delete object;
    }
    // The theme is a singleton that outlives the row, so it is put back to light.
    bm::Theme::instance()->setDark(false);
    // Checked after the scope has closed, so warnings raised while the component and its engine
    // are torn down count as well.
    QVERIFY2(m_warnings->messages().isEmpty(), qPrintable(m_warnings->joined()));
}

// Sets up a GUI application before the tests run, which QQuickWindow needs.
QTEST_MAIN(QmlLoadTest)
#include "tst_qml_load.moc"
