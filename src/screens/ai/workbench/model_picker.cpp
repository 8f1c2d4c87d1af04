/*
 * Runs the dialog that picks a model and stores the choice. Opening reloads the catalogue in a
 * coroutine and hands the result to `present`; a selection stays pending until the save calls the
 * stored function, which closes the dialog or puts the old choice back. Flags keep openings and
 * saves from overlapping, and a generation number tells a suspended save that its dialog has gone.
 */
#include "screens/ai/workbench/model_picker.h"

#include "providers/app_providers.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "utils/value_watch.h"

#include <QDebug>

namespace bm {

namespace {

// Nobody awaits the result, so exceptions are logged here. The task is a parameter, not a capture:
// parameters move into the coroutine's frame and outlive the temporary lambda.
void runDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Model dialog:" << e.what();
        }
    }(std::move(task));
}

} // namespace

// Answers nothing on success, else the message to show. The key is taken by value because the
// coroutine may outlive the caller's string.
QCoro::Task<std::optional<QString>> wbSaveModelPreference(QString key)
{
    const QString fallback = QStringLiteral("保存失败，已回退");
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return fallback;
    // This shared pointer keeps the API object alive while the request is suspended.
    std::shared_ptr<AgentApi> api = container->agentApiProvider().shared();
    try {
        auto request = api->saveAgentModelPreference(key);
        co_await std::move(request);
    } catch (const ApiError &e) {
        if (e.kind() == ApiError::Kind::Refused)
            co_return e.serverMessage().isEmpty() ? fallback : e.serverMessage();
        co_return AgentApi::errorMessage(e, fallback);
    } catch (const std::exception &e) {
        co_return AgentApi::errorMessage(e, fallback);
    }
    // Looked up again, because the container may have gone or been replaced during the request.
    if (ProviderContainer *now = ProviderContainer::instance()) {
        now->agentModelProvider()->invalidate();
        now->agentModelsProvider()->invalidate();
    }
    co_return std::nullopt;
}

WbModelDialogState::WbModelDialogState(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &WbModelDialogState::changed, &WbModelDialogState::modelsValue,
                    &WbModelDialogState::modelsChanged);
}

QVariantList WbModelDialogState::modelsValue() const
{
    QVariantList out;
    for (const AgentModelRow &row : m_models)
        out << QVariant::fromValue(row);
    return out;
}

// False as well when there is no "auto" row.
bool WbModelDialogState::upstreamMissing() const
{
    for (const AgentModelRow &row : m_models) {
        if (row.key == u"auto" && !row.upstreamConfigured)
            return true;
    }
    return false;
}

void WbModelDialogState::open()
{
    runDetached(openTask());
}

QCoro::Task<void> WbModelDialogState::openTask()
{
    // `m_opening` covers the wait for the catalogue, when `m_shown` is still false; without it a
    // second call would start another reload.
    if (m_shown || m_opening)
        co_return;
    m_opening = true;
    auto alive = guard(this);
    QList<QJsonObject> catalogue;
    bool failed = false;
    ProviderContainer *container = ProviderContainer::instance();
    if (container && container->agentModelsProvider()) {
        try {
            catalogue = co_await container->agentModelsProvider()->reload();
        } catch (...) {
            // A failed load does not keep the dialog closed: it is presented with the failure flag
            // set. Without a container the empty catalogue has the same effect.
            failed = true;
            catalogue.clear();
        }
    }
    // The object may have been destroyed during the reload, so no member may be touched before
    // this check.
    if (!alive)
        co_return;
    m_opening = false;
    // An empty catalogue counts as failed too.
    failed = failed || catalogue.isEmpty();
    present({AgentModelRow::automaticRoute(catalogue)}, QStringLiteral("auto"), failed, &wbSaveModelPreference);
}

void WbModelDialogState::present(QList<AgentModelRow> models, QString currentKey, bool loadFailed, SaveFn onSave)
{
    // A save still suspended from an earlier showing now finds another number and drops its
    // result, which is why `m_saving` has to be cleared here.
    ++m_generation;
    m_models = std::move(models);
    m_currentKey = std::move(currentKey);
    m_selected = m_currentKey;
    m_loadFailed = loadFailed;
    m_onSave = std::move(onSave);
    m_saving = false;
    m_error.clear();
    m_shown = true;
    Q_EMIT changed();
}

void WbModelDialogState::select(const QString &key)
{
    // Locked during a save, so the selection stays the key being stored.
    if (!m_shown || m_saving)
        return;
    for (const AgentModelRow &row : std::as_const(m_models)) {
        if (row.key == key && row.available) {
            m_selected = key;
            Q_EMIT changed();
            return;
        }
    }
}

void WbModelDialogState::save()
{
    runDetached(saveTask());
}

QCoro::Task<void> WbModelDialogState::saveTask()
{
    if (!m_shown || m_saving)
        co_return;
    if (m_selected == m_currentKey) {
        // Nothing to store.
        close(false);
        co_return;
    }
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    // If a save starts at generation 3 and the dialog is dismissed, the number is 4 when the
    // answer comes, and the answer is ignored. The request itself is not cancelled.
    const int generation = m_generation;
    auto alive = guard(this);
    // Stays as the result when no save function was given.
    std::optional<QString> error = QStringLiteral("保存失败，已回退");
    if (m_onSave)
        error = co_await m_onSave(m_selected);
    if (!alive || generation != m_generation || !m_shown)
        co_return;
    if (!error) {
        close(true);
        co_return;
    }
    m_saving = false;
    m_error = *error;
    // After a failure the dialog stays open, with the error shown and the selection back on the
    // key it was presented with.
    m_selected = m_currentKey;
    Q_EMIT changed();
}

void WbModelDialogState::dismiss()
{
    if (m_shown)
        close(false);
}

void WbModelDialogState::close(bool saved)
{
    ++m_generation;
    m_shown = false;
    m_saving = false;
    // Sent before the toast, so whoever handles the toast already sees the dialog closed.
    Q_EMIT changed();
    if (saved)
        Q_EMIT toastRequested(QStringLiteral("模型偏好已保存"), false);
}

} // namespace bm

#include "moc_model_picker.cpp"
