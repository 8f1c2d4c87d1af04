#pragma once

#include "models/agent_model_row.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

// Stores the chosen model as the default (PUT "/agent/model-preference");
// on success the model in force and the catalogue are fetched again at
// their next read. None on success, else the text to show: the server's
// message, "保存失败，已回退" when it gave none, or the mapped failure.
QCoro::Task<std::optional<QString>> wbSaveModelPreference(QString key);

// The model routing dialog ("模型路由"): opened over a freshly fetched
// catalogue with the one automatic route, it lets the user pick a row and
// save it as the default. Saving the key already in force closes it without
// a request.
class WbModelDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList models READ modelsValue NOTIFY modelsChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool upstreamMissing READ upstreamMissing NOTIFY changed)

public:
    using SaveFn = std::function<QCoro::Task<std::optional<QString>>(QString)>;

    explicit WbModelDialogState(QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    const QList<AgentModelRow> &models() const { return m_models; }
    QVariantList modelsValue() const;
    QString selected() const { return m_selected; }
    QString currentKey() const { return m_currentKey; }
    bool saving() const { return m_saving; }
    QString errorText() const { return m_error; }
    bool loadFailed() const { return m_loadFailed; }
    // Some row keyed "auto" says that no upstream model service is connected.
    bool upstreamMissing() const;

    // Fetches the catalogue again and opens the dialog over it.
    Q_INVOKABLE void open();
    QCoro::Task<void> openTask();
    // Shows the dialog over the given rows (the picker alone).
    void present(QList<AgentModelRow> models, QString currentKey, bool loadFailed, SaveFn onSave);

    // A row activated: it becomes the selection when available and no save
    // runs.
    Q_INVOKABLE void select(const QString &key);
    // "保存为默认".
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();
    // "取消", the close button and the barrier: closes without saving.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void modelsChanged();
    void toastRequested(const QString &message, bool error);

private:
    void close(bool saved);

    bool m_shown = false;
    QList<AgentModelRow> m_models;
    QString m_currentKey;
    QString m_selected;
    bool m_saving = false;
    QString m_error;
    bool m_loadFailed = false;
    SaveFn m_onSave;
    // Grows at each opening and closing: a late answer of an earlier
    // dialog is dropped.
    int m_generation = 0;
    bool m_opening = false;
};

} // namespace bm
