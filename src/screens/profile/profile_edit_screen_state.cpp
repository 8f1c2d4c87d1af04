/*
 * Backs the profile editor: its text fields are filled once from the shared user holder and then
 * belong to whoever is typing. Saving, uploading an avatar and editing the study goal each run as
 * a coroutine behind a plain entry method, with a guard(this) checked after the waits because the
 * page can close meanwhile. After a successful change the shared profile is fetched again, so
 * other readers of the holder see it too. `changed` covers the page's own state, `fieldsChanged`
 * the typed texts and `userChanged` what comes straight from the holder.
 */
#include "screens/profile/profile_edit_screen_state.h"

#include "api/agent_api.h"
#include "api/user_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "widgets/goal_form_sheet/goal_form_sheet.h"
#include "widgets/ios_helpers.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

const std::optional<UserModel> &currentUser()
{
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const std::optional<UserModel> none;
    ProviderContainer *c = ProviderContainer::instance();
    if (!c || !c->userNotifier())
        return none;
    return c->userNotifier()->state();
}

// Refetches the profile without waiting; a failure keeps what is shown.
void refetchProfile()
{
    ProviderContainer *c = ProviderContainer::instance();
    if (!c || !c->userNotifier())
        return;
    // The notifier is passed as a parameter, not captured: parameters are copied into the
    // coroutine frame, whereas captures would vanish with the temporary lambda at the first wait.
    // The QPointer turns null if the notifier is destroyed first.
    [](QPointer<UserNotifier> user) -> QCoro::Task<void> {
        try {
            if (user) {
                auto fetching = user->fetchProfile();
                co_await std::move(fetching);
            }
        } catch (const std::exception &e) {
            qDebug() << "Profile editor: the profile could not be fetched again:" << e.what();
        }
    }(c->userNotifier());
}

QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

} // namespace

ProfileEditValues ProfileEditValues::fromTyped(const QString &nickname, const QString &email, const QString &dailyTime)
{
    ProfileEditValues values;
    // An empty field leaves its optional unset instead of holding an empty string. The text is not
    // trimmed, so a nickname of blanks alone is kept.
    if (!nickname.isEmpty())
        values.nickname = nickname;
    if (!email.isEmpty())
        values.email = email;
    // A whole decimal number (blanks around it allowed); anything else is
    // left out.
    bool ok = false;
    // " 90 " gives 90; "", "1.5" and "90min" leave the time unset.
    const qint64 minutes = dailyTime.trimmed().toLongLong(&ok, 10);
    if (ok)
        values.dailyAvailableTime = minutes;
    return values;
}

ProfileGoalRow ProfileGoalRow::of(const std::optional<StudyProfile> &profile)
{
    ProfileGoalRow row;
    row.goal = u"未设定"_s;
    if (!profile)
        return row;
    // A profile without a goal line keeps the "未设定" text but is no longer muted; only a missing
    // profile returns with the row's initial muted value.
    row.muted = false;
    const QString goal = profile->goalLine();
    if (!goal.isEmpty())
        row.goal = goal;
    if (!profile->subjects.isEmpty())
        row.subjects = u"科目："_s + profile->subjects.join(u"、"_s);
    return row;
}

ProfileEditScreenState::ProfileEditScreenState(QObject *parent)
    : QObject(parent)
{
    // Read once: the fields keep what the user types from here on.
    readFieldsFromUser();
    if (ProviderContainer *c = ProviderContainer::instance()) {
        if (UserNotifier *user = c->userNotifier())
            connect(user, &UserNotifier::changed, this, &ProfileEditScreenState::onUserChanged);
    }
    // Queued, so the requests start from the event loop after construction is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Opened straight after sign-in (not from the profile page) the
            // holder may still be empty: ask for the profile, and the fields
            // are read when it lands.
            if (!currentUser())
                refetchProfile();
            loadStudyProfile();
        },
        Qt::QueuedConnection);
}

void ProfileEditScreenState::readFieldsFromUser()
{
    const std::optional<UserModel> &user = currentUser();
    // With no user yet the flag stays clear, and onUserChanged tries again when the holder
    // changes.
    if (m_fieldsRead || !user)
        return;
    m_fieldsRead = true;
    m_nickname = user->nickname.value_or(QString());
    m_email = user->email.value_or(QString());
    m_dailyTime = user->dailyAvailableTime ? QString::number(*user->dailyAvailableTime) : QString();
    m_avatarUrl = user->avatarUrl;
}

void ProfileEditScreenState::onUserChanged()
{
    // Only the first profile fills the fields; later ones, such as the refetch after an avatar
    // upload, must not overwrite what is being typed.
    if (!m_fieldsRead && currentUser()) {
        readFieldsFromUser();
        Q_EMIT fieldsChanged();
        Q_EMIT changed();
    }
    Q_EMIT userChanged();
}

void ProfileEditScreenState::setNickname(const QString &text)
{
    // Setting the same text again does not count as typing: it returns before m_fieldsRead is set,
    // so a field echoing its initial empty text does not stop the profile from filling the page.
    if (text == m_nickname)
        return;
    m_fieldsRead = true; // typed before the profile came: what is typed stays
    m_nickname = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditScreenState::setEmail(const QString &text)
{
    if (text == m_email)
        return;
    m_fieldsRead = true; // typed before the profile came: what is typed stays
    m_email = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditScreenState::setDailyTime(const QString &text)
{
    if (text == m_dailyTime)
        return;
    m_fieldsRead = true; // typed before the profile came: what is typed stays
    m_dailyTime = text;
    Q_EMIT fieldsChanged();
}

QString ProfileEditScreenState::uidText() const
{
    const std::optional<UserModel> &user = currentUser();
    const QString uid = user ? user->uid.value_or(QString()) : QString();
    // A missing user, a missing uid and an empty one all show as "--".
    return uid.isEmpty() ? u"--"_s : uid;
}

QString ProfileEditScreenState::phoneText() const
{
    const std::optional<UserModel> &user = currentUser();
    const QString phone = user ? user->phone.value_or(QString()) : QString();
    return phone.isEmpty() ? u"--"_s : phone;
}

void ProfileEditScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/profile"_s);
}

void ProfileEditScreenState::save()
{
    // runSave sets m_saving before its first wait, so a second tap is already turned away here.
    if (m_saving)
        return;
    runSave();
}

void ProfileEditScreenState::pickAvatar()
{
    if (m_uploading)
        return;
    runPickAndUploadAvatar();
}

void ProfileEditScreenState::openGoalForm()
{
    runOpenGoalForm();
}

void ProfileEditScreenState::setStudyProfile(std::optional<StudyProfile> profile)
{
    m_studyProfile = std::move(profile);
    // The row is derived from the profile and must be rebuilt with it; setting m_studyProfile
    // anywhere else would leave the old goal on show.
    m_goalRow = ProfileGoalRow::of(m_studyProfile);
    Q_EMIT changed();
}

QCoro::Task<void> ProfileEditScreenState::loadStudyProfile()
{
    auto alive = guard(this);
    try {
        // The answer's data counts whatever its code; null data: no goal.
        AgentApi api;
        auto asking = whateverCode(api.studyProfile());
        const ApiResponse<StudyProfile> answer = co_await std::move(asking);
        if (!alive)
            co_return;
        setStudyProfile(answer.data);
    } catch (const std::exception &e) {
        // A failure is only logged: the goal row keeps what it showed before.
        qDebug() << "Profile editor: the study profile could not be loaded:" << e.what();
    }
}

QCoro::Task<void> ProfileEditScreenState::runOpenGoalForm()
{
    auto alive = guard(this);
    auto showing = GoalFormSheet::show(true, m_studyProfile);
    const std::optional<bool> saved = co_await std::move(showing);
    // A form closed without saving gives false or no value, and nothing is reloaded.
    if (!alive || saved != true)
        co_return;
    auto loading = loadStudyProfile();
    co_await std::move(loading);
    // Needs no second guard check, since refetchProfile is a free function that does not touch
    // this object.
    refetchProfile();
}

QCoro::Task<void> ProfileEditScreenState::runSave()
{
    auto alive = guard(this);
    m_saving = true;
    Q_EMIT changed();
    // The texts are taken before the wait, so typing during the request does not alter what is
    // sent.
    const ProfileEditValues values = ProfileEditValues::fromTyped(m_nickname, m_email, m_dailyTime);
    ProfileUpdate update;
    update.nickname = values.nickname;
    update.email = values.email;
    update.dailyAvailableTime = values.dailyAvailableTime;
    try {
        ProviderContainer *c = ProviderContainer::instance();
        auto saving = c->userApiProvider().read().updateProfile(update);
        co_await std::move(saving);
        if (!alive)
            co_return;
        // Not awaited: it holds its own pointer to the notifier and can finish after this page is
        // gone.
        refetchProfile();
        Haptics::instance().lightImpact();
        // Cleared before the pop, while the page is still there to receive the signal.
        m_saving = false;
        Q_EMIT changed();
        if (AppRouter *router = AppRouter::instance())
            router->pop();
        // The page is going: the toast goes to the page below.
        IOSToast::show(nullptr, u"保存成功"_s);
        co_return;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal shows the server's message alone; other failures get a prefix and a readable
        // error text. Both handlers then fall through to the end, where m_saving is cleared so the
        // user can try again.
        if (e.isRefused())
            IOSDialog::alert(u"保存失败"_s, e.serverMessage());
        else
            IOSDialog::alert(u"保存失败"_s, u"保存失败: "_s + errorText(e));
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        IOSDialog::alert(u"保存失败"_s, u"保存失败: "_s + errorText(e));
    }
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<void> ProfileEditScreenState::runPickAndUploadAvatar()
{
    auto alive = guard(this);
    try {
        qDebug().noquote() << u"开始选择图片..."_s;
        auto picking = pickImageFile();
        const std::optional<PickedImage> picked = co_await std::move(picking);
        if (!alive)
            co_return;
        if (!picked) {
            qDebug().noquote() << u"用户取消选择"_s;
            co_return;
        }
        QFile file(picked->path());
        // The throw lands in the outer catch below, so an unreadable file is reported like a
        // failed upload.
        if (!file.open(QIODevice::ReadOnly))
            throw FileHelperError(u"无法打开文件 "_s + picked->fileName());
        const QByteArray bytes = file.readAll();
        file.close();
        const QString name = picked->fileName();
        qDebug().noquote() << u"选择的文件: "_s + name + u", 大小: "_s + QString::number(bytes.size()) + u" bytes"_s;
        if (bytes.isEmpty()) {
            IOSDialog::alert(u"提示"_s, u"无法读取文件内容"_s);
            co_return;
        }
        // Raised only when there are bytes to send, so a cancelled pick or an empty file never
        // shows as uploading.
        m_uploading = true;
        Q_EMIT changed();
        ProviderContainer *c = ProviderContainer::instance();
        std::optional<ApiResponse<UserModel>> answer;
        QString refusal;
        try {
            auto uploading = c->userApiProvider().read().uploadAvatar(name, bytes);
            answer = co_await std::move(uploading);
        } catch (const ApiError &e) {
            // A refusal is turned into text and handled below together with an answer that has no
            // data; any other error goes on to the outer catch.
            if (!e.isRefused())
                throw;
            refusal = e.serverMessage();
        }
        if (!alive)
            co_return;
        m_uploading = false;
        if (!answer || !answer->data) {
            Q_EMIT changed();
            IOSDialog::alert(u"上传失败"_s, answer ? answer->message : refusal);
            co_return;
        }
        // Taken from the answer, so the new picture shows without waiting for the refetch;
        // readFieldsFromUser will not set it a second time.
        m_avatarUrl = answer->data->avatarUrl;
        Q_EMIT changed();
        refetchProfile();
        IOSDialog::alert(u"提示"_s, u"头像已更新"_s);
    } catch (const std::exception &e) {
        qDebug().noquote() << u"文件选择/上传错误: "_s + QString::fromUtf8(e.what());
        qDebug().noquote() << u"堆栈跟踪: "_s + u"(无)"_s;
        if (!alive)
            co_return;
        // Errors from before the upload also arrive here, when the flag is already false and
        // clearing it changes nothing.
        m_uploading = false;
        Q_EMIT changed();
        IOSDialog::alert(u"上传失败"_s, u"选择文件失败: "_s + errorText(e));
    }
}

} // namespace bm

#include "moc_profile_edit_screen_state.cpp"
