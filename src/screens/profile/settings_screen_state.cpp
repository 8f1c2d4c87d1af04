/*
 * Backs the settings page: it turns the user holder and the settings notifier into row texts and
 * switch states, and writes the user's choices back. Local preferences go straight to the
 * notifier, whereas profile edits and the page background go through the user API first and are
 * followed by a profile fetch, since the rows read the holder and keep no copy. Both sources'
 * change signals are forwarded as one signal that makes the bindings read again. Longer work runs
 * in coroutines that take a guard on the page before their first suspension and test it before
 * touching the page again.
 */
#include "screens/profile/settings_screen_state.h"

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "services/notification_service.h"
#include "services/version_check_service.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Returns a reference, so the empty case needs an object that outlives the call; the static empty
// optional serves for a missing container or holder.
const std::optional<UserModel> &currentUser()
{
    static const std::optional<UserModel> none;
    ProviderContainer *c = ProviderContainer::instance();
    if (!c || !c->userNotifier())
        return none;
    return c->userNotifier()->state();
}

// Standard exceptions end here in the log, so callers can await this without a handler and the
// holder's last profile stays on screen.
QCoro::Task<void> fetchProfile()
{
    ProviderContainer *c = ProviderContainer::instance();
    QPointer<UserNotifier> user = c ? c->userNotifier() : nullptr;
    if (!user)
        co_return;
    try {
        auto fetching = user->fetchProfile();
        co_await std::move(fetching);
    } catch (const std::exception &e) {
        qDebug() << "Settings: the profile could not be fetched:" << e.what();
    }
}

// Undoes the sRGB transfer curve for one channel in 0..1: a straight segment near black, a power
// curve above it. For example 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double linearChannel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

namespace settings {

// The position in this list is the index that chooseSwatch takes and selectedSwatch returns.
// Values are 0xAARRGGBB with full alpha.
const QList<ThemeSwatch> &swatches()
{
    static const QList<ThemeSwatch> list = {
        {u"澄紫"_s, 0xFF7C5CFC}, {u"薰衣草"_s, 0xFFC4A8FF}, {u"翠绿"_s, 0xFF4CAF50}, {u"珊瑚"_s, 0xFFFF6B6B},
        {u"靛蓝"_s, 0xFF5C6BC0}, {u"丁香"_s, 0xFFE8E0FF},   {u"暖橘"_s, 0xFFFF8A65}, {u"午夜"_s, 0xFF1A1A2E},
    };
    return list;
}

const QList<FontSizeChoice> &fontSizes()
{
    static const QList<FontSizeChoice> list = {
        {u"small"_s, u"小"_s, 13},
        {u"medium"_s, u"标准"_s, 16},
        {u"large"_s, u"大"_s, 20},
    };
    return list;
}

// The three weights add up to 1, so black gives 0 and white gives 1; green counts most and blue
// least.
double relativeLuminance(const QColor &color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
        + 0.0722 * linearChannel(color.blueF());
}

// 0xFFE8E0FF has a luminance of about 0.78 and gets black, 0xFF7C5CFC about 0.19 and gets white.
// Exactly 0.5 gets white.
QColor contrastColor(const QColor &color)
{
    return relativeLuminance(color) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// Fills in the one field that belongs to the label. Blank text yields none, so emptying a field in
// the dialog does not erase the stored value.
std::optional<ProfileUpdate> profileUpdateFor(const QString &label, const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    ProfileUpdate update;
    if (label == u"昵称"_s) {
        update.nickname = value;
    } else if (label == u"学习目标"_s) {
        update.studyGoal = value;
    } else if (label == u"每日可用时间"_s) {
        bool ok = false;
        // Base 10 is fixed, so a leading zero does not mean octal: "045" is 45 minutes.
        const qint64 minutes = value.toLongLong(&ok, 10);
        if (ok)
            update.dailyAvailableTime = minutes;
    } else {
        return std::nullopt;
    }
    return update;
}

QString helpText()
{
    // Adjacent literals join into one, and the u prefix and _s suffix apply to the whole text, so
    // the pieces between need neither.
    return u"常见问题\n\n"
           "Q: 如何上传课程文件？\nA: 在课程页面点击右上角上传按钮，支持 PDF、Word、Excel 和 CSV 格式。\n\n"
           "Q: AI 识别不准确怎么办？\nA: 建议使用 PDF 或 Word 格式，识别效果更好。确保文件内容包含清晰的课程信息。\n\n"
           "Q: 如何开始专注学习？\nA: 点击底部导航栏的专注按钮，选择课程和时长，开始番茄钟计时。\n\n"
           "Q: 如何查看学习成就？\nA: 在\"我的\"页面点击\"成就徽章\"，查看你的学习里程碑。\n\n"
           "如有其他问题，请联系开发团队。"_s;
}

} // namespace settings

QColor ThemeSwatch::contrast() const
{
    return settings::contrastColor(color());
}

SettingsScreenState::SettingsScreenState(QObject *parent)
    : QObject(parent)
{
    // The page is the receiver, so these connections end with it. The signal is relayed without
    // saying what changed; each bound property is simply read again.
    if (ProviderContainer *c = ProviderContainer::instance()) {
        if (UserNotifier *user = c->userNotifier())
            connect(user, &UserNotifier::changed, this, &SettingsScreenState::changed);
    }
    if (SettingsNotifier *s = settingsNotifier())
        connect(s, &SettingsNotifier::changed, this, &SettingsScreenState::changed);
    // Opened straight after sign-in (not from the profile page) the holder
    // may still be empty: ask for the profile; the rows follow the holder.
    QMetaObject::invokeMethod(
        this,
        [] {
            // A profile that is already loaded is not fetched again.
            if (!currentUser())
                fetchProfile();
        },
        Qt::QueuedConnection);
}

SettingsNotifier *SettingsScreenState::settingsNotifier() const
{
    ProviderContainer *c = ProviderContainer::instance();
    // The container's notifier is preferred, with the global instance as the fallback. The getters
    // and setters use the result without a null test, so one of the two must exist while they are
    // called.
    return c && c->settingsProvider() ? c->settingsProvider() : SettingsNotifier::instance();
}

QString SettingsScreenState::nicknameText() const
{
    const std::optional<UserModel> &user = currentUser();
    const QString text = user ? user->nickname.value_or(QString()) : QString();
    // A missing profile, a missing nickname and an empty nickname all read as unset.
    return text.isEmpty() ? kUnset : text;
}

QString SettingsScreenState::studyGoalText() const
{
    const std::optional<UserModel> &user = currentUser();
    const QString text = user ? user->studyGoal.value_or(QString()) : QString();
    return text.isEmpty() ? kUnset : text;
}

QString SettingsScreenState::dailyTimeText() const
{
    const std::optional<UserModel> &user = currentUser();
    // Only a missing value counts as unset; a stored 0 shows as "0分钟".
    if (!user || !user->dailyAvailableTime)
        return kUnset;
    return QString::number(*user->dailyAvailableTime) + u"分钟"_s;
}

bool SettingsScreenState::darkMode() const
{
    return settingsNotifier()->darkMode();
}

bool SettingsScreenState::examReminder() const
{
    return settingsNotifier()->examReminder();
}

bool SettingsScreenState::taskReminder() const
{
    return settingsNotifier()->taskReminder();
}

bool SettingsScreenState::dailySummary() const
{
    return settingsNotifier()->dailySummary();
}

bool SettingsScreenState::hasBackground() const
{
    return !settingsNotifier()->backgroundUrlText().isEmpty();
}

QString SettingsScreenState::backgroundSubtitle() const
{
    return hasBackground() ? u"自定义背景图"_s : u"默认海面"_s;
}

QColor SettingsScreenState::accent() const
{
    return settingsNotifier()->themeColor();
}

int SettingsScreenState::selectedSwatch() const
{
    // The full 32-bit value is compared, alpha included, so a stored colour that differs in any
    // channel selects no swatch.
    const quint32 stored = settingsNotifier()->themeColorArgb();
    const QList<ThemeSwatch> &list = settings::swatches();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).argb == stored)
            return i;
    }
    return -1;
}

QString SettingsScreenState::fontSize() const
{
    return settingsNotifier()->fontSize();
}

QVariantList SettingsScreenState::swatchList() const
{
    // Each gadget is wrapped in a QVariant so that QML can walk the list and read its properties.
    QVariantList out;
    for (const ThemeSwatch &s : settings::swatches())
        out << QVariant::fromValue(s);
    return out;
}

QVariantList SettingsScreenState::fontSizeList() const
{
    QVariantList out;
    for (const FontSizeChoice &f : settings::fontSizes())
        out << QVariant::fromValue(f);
    return out;
}

QString SettingsScreenState::versionText() const
{
    return VersionCheckService::currentVersion();
}

void SettingsScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

void SettingsScreenState::push(const QString &location)
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(location);
}

void SettingsScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
}

// Works out the starting text for the row before touching any state, so an unknown label leaves a
// dialog that is already open as it was.
void SettingsScreenState::openEdit(const QString &label)
{
    QString draft;
    if (label == u"昵称"_s) {
        draft = nicknameText();
    } else if (label == u"学习目标"_s) {
        draft = studyGoalText();
    } else if (label == u"每日可用时间"_s) {
        // Reads the number itself, not the row text: for 45 minutes the field starts as "45", not
        // "45分钟", which would not parse on saving.
        const std::optional<UserModel> &user = currentUser();
        if (user && user->dailyAvailableTime)
            draft = QString::number(*user->dailyAvailableTime);
    } else {
        return;
    }
    // The placeholder is display text; left in the field, it could be saved as the user's nickname
    // or goal.
    if (draft == kUnset)
        draft.clear();
    // Label and draft are both set before the one signal, so bindings do not see a new label with
    // the old draft.
    m_editLabel = label;
    m_editDraft = draft;
    Q_EMIT editChanged();
}

void SettingsScreenState::cancelEdit()
{
    if (!m_editLabel)
        return;
    // The label alone decides whether the dialog is open. The draft may stay, since openEdit
    // replaces it.
    m_editLabel.reset();
    Q_EMIT editChanged();
}

void SettingsScreenState::saveEdit(const QString &text)
{
    if (!m_editLabel)
        return;
    // The label is copied out before the reset closes the dialog. A second save call then finds no
    // label and returns, so a double tap sends one request.
    const QString label = *m_editLabel;
    m_editLabel.reset();
    Q_EMIT editChanged();
    runSaveEdit(label, text);
}

// Label and text are taken by value because the coroutine may outlive the caller's strings.
QCoro::Task<void> SettingsScreenState::runSaveEdit(QString label, QString text)
{
    auto alive = guard(this);
    const std::optional<ProfileUpdate> update = settings::profileUpdateFor(label, text);
    if (!update)
        co_return;
    Haptics::instance().selectionClick();
    ProviderContainer *c = ProviderContainer::instance();
    try {
        auto saving = c->userApiProvider().read().updateProfile(*update);
        co_await std::move(saving);
    } catch (const ApiError &e) {
        // A refusal is told with the server's reason; other failures keep
        // the shown values and say nothing.
        if (!e.isRefused()) {
            qDebug() << "Settings: the profile change failed:" << e.what();
            co_return;
        }
        // The toast needs the page. Having shown it, a refusal goes on to the fetch below, unlike
        // the other failures.
        if (!alive)
            co_return;
        toast(friendlyErrorMessage(e, u"保存失败"_s), true);
    } catch (const std::exception &e) {
        qDebug() << "Settings: the profile change failed:" << e.what();
        co_return;
    }
    // Reached after a successful change or a refusal that was shown. The row shows a new value
    // once the holder has it, hence the fetch; nothing from here on uses the page, so no further
    // guard test is needed.
    auto fetching = fetchProfile();
    co_await std::move(fetching);
}

void SettingsScreenState::setExamReminder(bool on)
{
    // No reminder sync follows, because syncReminders does not use this flag.
    settingsNotifier()->writeExamReminder(on);
}

void SettingsScreenState::setTaskReminder(bool on)
{
    // Must be written before the sync, which reads the flags back from the notifier.
    settingsNotifier()->writeTaskReminder(on);
    syncReminders();
}

void SettingsScreenState::setDailySummary(bool on)
{
    settingsNotifier()->writeDailySummary(on);
    syncReminders();
}

// Everything needed is read before the first suspension and no member is used afterwards, so the
// page may close while the planning runs.
QCoro::Task<void> SettingsScreenState::syncReminders()
{
    SettingsNotifier *s = settingsNotifier();
    const bool taskReminder = s->taskReminder();
    const bool dailySummary = s->dailySummary();
    const bool loggedIn = StorageUtil::isLoggedIn();
    try {
        auto syncing = ReminderScheduler::sync(dailySummary, loggedIn, taskReminder);
        co_await std::move(syncing);
    } catch (const std::exception &e) {
        qDebug() << "Settings: the reminders could not be planned again:" << e.what();
    }
}

void SettingsScreenState::setDarkMode(bool on)
{
    settingsNotifier()->writeDarkMode(on);
    // A switch refused within the guard keeps the stored value on screen.
    Q_EMIT changed();
}

void SettingsScreenState::chooseSwatch(int index)
{
    // The index comes from QML, so it is checked before the list is accessed.
    const QList<ThemeSwatch> &list = settings::swatches();
    if (index < 0 || index >= list.size())
        return;
    Haptics::instance().selectionClick();
    settingsNotifier()->writeThemeColor(list.at(index).color());
}

void SettingsScreenState::chooseFontSize(const QString &key)
{
    // Leaving early avoids a haptic tick and a write for a size that is already set. The key is
    // stored as given, so it should be one from fontSizes.
    if (key == fontSize())
        return;
    Haptics::instance().selectionClick();
    settingsNotifier()->writeFontSize(key);
}

void SettingsScreenState::openBackgroundSheet()
{
    Haptics::instance().selectionClick();
    QList<ActionSheetItem> items;
    // The sheet's callbacks run later and may find the page gone, so they hold a QPointer instead
    // of a bare this.
    QPointer<SettingsScreenState> self(this);
    items.append({u"从相册选择"_s, [self] {
                      if (self)
                          self->runPickAndUploadBackground();
                  }});
    // Resetting is offered only when there is a custom background to remove.
    if (hasBackground()) {
        items.append({u"恢复默认"_s,
                      [self] {
                          if (self)
                              self->runResetBackground();
                      },
                      true});
    }
    IOSDialog::actionSheet(items, u"页面背景"_s, u"背景将应用到首页、搭子、社区等页面"_s);
}

QCoro::Task<void> SettingsScreenState::runPickAndUploadBackground()
{
    auto alive = guard(this);
    auto picking = pickImageFile();
    const std::optional<PickedImage> picked = co_await std::move(picking);
    // No picked image means there is nothing to do, so it ends without a message.
    if (!alive || !picked)
        co_return;
    QFile file(picked->path());
    if (!file.open(QIODevice::ReadOnly)) {
        toast(u"无法读取图片内容"_s, true);
        co_return;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself and may return partial data. Testing the error before the
    // emptiness check also keeps a failed read from being announced as an empty image.
    if (file.error() != QFileDevice::NoError) {
        toast(u"无法读取图片内容"_s, true);
        co_return;
    }
    file.close();
    if (bytes.isEmpty()) {
        toast(u"图片内容为空"_s, true);
        co_return;
    }
    // Exactly 15728640 bytes still pass; one more is refused before anything is sent.
    if (bytes.size() > kMaxBackgroundBytes) {
        toast(u"图片大小超过 15MB 限制"_s, true);
        co_return;
    }
    toast(u"正在上传背景..."_s);
    ProviderContainer *c = ProviderContainer::instance();
    try {
        auto uploading = c->userApiProvider().read().uploadBackground(picked->fileName(), bytes);
        const ApiResponse<UserModel> answer = co_await std::move(uploading);
        if (!alive)
            co_return;
        // An answer without data or without a URL counts as a failure, told in the answer's own
        // message, and the stored background stays.
        const QString url = answer.data ? answer.data->backgroundUrl.value_or(QString()) : QString();
        if (url.isEmpty()) {
            toast(answer.message, true);
            co_return;
        }
        settingsNotifier()->writeBackgroundUrl(url);
        // A QCoro task starts running when it is created, so the fetch is under way while the
        // toast appears. The toast comes before the await because the page may be gone once that
        // returns.
        auto fetching = fetchProfile();
        toast(u"背景已更新"_s);
        co_await std::move(fetching);
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal shows the server's words alone; other API errors get a prefix and a friendlier
        // text, with the exception's own text as fallback.
        if (e.isRefused())
            toast(e.serverMessage(), true);
        else
            toast(u"上传失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what())), true);
    } catch (const std::exception &e) {
        if (alive)
            toast(u"上传失败: "_s + QString::fromUtf8(e.what()), true);
    }
}

QCoro::Task<void> SettingsScreenState::runResetBackground()
{
    auto alive = guard(this);
    ProviderContainer *c = ProviderContainer::instance();
    try {
        auto clearing = c->userApiProvider().read().updateBackground();
        co_await std::move(clearing);
        if (!alive)
            co_return;
        // Cleared only after the request has succeeded, so a failure leaves the current background
        // in place. An empty URL is what hasBackground reads as the default.
        settingsNotifier()->writeBackgroundUrl(QString());
        auto fetching = fetchProfile();
        toast(u"已恢复默认背景"_s);
        co_await std::move(fetching);
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        if (e.isRefused())
            toast(e.serverMessage(), true);
        else
            toast(u"操作失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what())), true);
    } catch (const std::exception &e) {
        if (alive)
            toast(u"操作失败: "_s + QString::fromUtf8(e.what()), true);
    }
}

void SettingsScreenState::showHelp()
{
    IOSDialog::alert(u"帮助与反馈"_s, settings::helpText());
}

void SettingsScreenState::openUiDemo()
{
    push(u"/ui-demo"_s);
}

void SettingsScreenState::openAchievements()
{
    push(u"/achievements"_s);
}

void SettingsScreenState::openAbout()
{
    push(u"/about"_s);
}

void SettingsScreenState::checkVersion()
{
    // runCheckVersion does not test the flag itself, so taps must come through here to keep checks
    // from overlapping.
    if (m_checkingVersion)
        return;
    runCheckVersion();
}

QCoro::Task<void> SettingsScreenState::runCheckVersion()
{
    auto alive = guard(this);
    // Set before the first suspension, so a tap that arrives during the check already sees it; the
    // signal lets the page show the running state.
    m_checkingVersion = true;
    Q_EMIT changed();
    auto checking = VersionCheckService::instance()->checkForUpdateOutcome();
    const UpdateCheckOutcome outcome = co_await std::move(checking);
    if (!alive)
        co_return;
    // Cleared before the result is shown, so the row can be used again whichever dialog follows.
    m_checkingVersion = false;
    Q_EMIT changed();
    // A failure is looked at first; the result is consulted only when there is none.
    if (outcome.failure)
        IOSDialog::alert(u"检查更新失败"_s, *outcome.failure);
    else if (outcome.result.hasUpdate)
        VersionCheckService::showUpdateDialog(this, outcome.result);
    else
        IOSDialog::alert(u"当前已是最新版本"_s, VersionCheckService::currentVersion());
}

} // namespace bm

#include "moc_settings_screen_state.cpp"
