#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One row of the assistant's model catalogue (GET "/agent/models"), read
// leniently: every key is optional and a value of the wrong type counts as
// missing. The flags are true unless the server sends exactly false.
struct AgentModelRow {
    Q_GADGET
    QML_VALUE_TYPE(agentModelRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool available MEMBER available CONSTANT)
    Q_PROPERTY(QString reasonText READ reasonText CONSTANT)
    Q_PROPERTY(QString costSigns READ costSigns CONSTANT)

public:
    QString key;                 // "" when missing
    std::optional<QString> name; // the title; the key when missing
    QString provider;
    QStringList capabilities;       // each element as text
    bool available = true;          // false only when exactly false
    bool upstreamConfigured = true; // false only when exactly false
    std::optional<QString> reason;  // only when the server sent a text
    std::optional<double> costTier; // only when a number
    bool isDefault = false;         // "default" exactly true

    QString title() const { return name.value_or(key); }
    // The provider and the non-empty capabilities, joined with " · ".
    QString subtitle() const;
    // What the row shows at its right when unavailable: the reason, else "".
    QString reasonText() const { return available ? QString() : reason.value_or(QString()); }
    // One "¥" per whole unit of a cost tier above 0, else "".
    QString costSigns() const;

    static AgentModelRow fromJson(const QJsonObject &json);
    static QList<AgentModelRow> listFromJson(const QList<QJsonObject> &rows);

    // The automatic route "auto" as the workbench offers it, built over the
    // catalogue's base row: its first row keyed "auto", else its first row,
    // else {"key": "auto", "available": true, "upstreamConfigured": false}.
    static AgentModelRow automaticRoute(const QList<QJsonObject> &catalogue);

    bool operator==(const AgentModelRow &) const = default;
};

// The status bar's model label: "自动", or the name (else the key) of the
// first row marked default, when that row's key is neither empty nor "auto".
QString agentModelLabel(const QList<AgentModelRow> &rows);

} // namespace bm
