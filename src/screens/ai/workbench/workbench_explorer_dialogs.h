#pragma once

#include "services/local_exec/local_code_file.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class Timer;
class WorkspaceStore;

// One choice of the workspace picker.
struct WbFolderChoice {
    Q_GADGET
    QML_VALUE_TYPE(wbFolderChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(bool active MEMBER active)
public:
    QString id;
    QString name;
    QString path;
    bool active = false;
    friend bool operator==(const WbFolderChoice &, const WbFolderChoice &) = default;
};

// The drive chips of the new-folder dialog: on Windows a drive "C:" stands
// for "C:\"; elsewhere the chips are mount roots and stand for themselves.
QString wbDriveLocation(const QString &drive);
// The chip that the location lies on: the longest root that starts it.
QString wbDriveOf(const QStringList &drives, const QString &location);
// The location's label: drive letters on Windows, disks and mount points
// elsewhere.
QString wbLocationLabel();

// The new-folder dialog's state, alive while it is shown: the name (at most
// 20 characters), the location, the drive chips and the error.
class WbNewFolderDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workbench")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString locationText READ locationText NOTIFY changed)
    Q_PROPERTY(QString locationLabel READ locationLabel CONSTANT)
    Q_PROPERTY(QStringList drives READ drives CONSTANT)
    Q_PROPERTY(QString activeDrive READ activeDrive NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    static constexpr int kMaxName = 20;

    WbNewFolderDialog(WorkspaceStore *store, QStringList drives, QString defaultRoot, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString location() const { return m_location; }
    QString locationText() const { return m_location.isEmpty() ? QStringLiteral("未选择位置") : m_location; }
    QString locationLabel() const { return wbLocationLabel(); }
    QStringList drives() const { return m_drives; }
    QString activeDrive() const { return wbDriveOf(m_drives, m_location); }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void pickDrive(const QString &drive);
    Q_INVOKABLE void chooseLocation();
    Q_INVOKABLE void create();
    Q_INVOKABLE void cancel();

    QCoro::Task<void> chooseLocationTask();
    QCoro::Task<bool> createTask();

Q_SIGNALS:
    void changed();
    // The dialog closes (created or not).
    void closed();

private:
    QPointer<WorkspaceStore> m_store;
    QStringList m_drives;
    QString m_name;
    QString m_location;
    QString m_error;
    bool m_busy = false;
};

// The new-file dialog's state, alive while it is shown: the name
// ("untitled.py" at first) and the error.
class WbNewFileDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workbench")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    // Creates the file in `folder`: the created file, or none.
    using Creator = std::function<QCoro::Task<std::optional<LocalCodeFile>>(QString name, QString folder)>;

    WbNewFileDialog(QString folder, Creator creator, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }

    // "创建" and Enter in the field.
    Q_INVOKABLE void create();
    Q_INVOKABLE void cancel();
    QCoro::Task<void> createTask();

    // Called once when the dialog closes: the created file, or none.
    std::function<void(std::optional<LocalCodeFile>)> onClosed;

Q_SIGNALS:
    void changed();

private:
    void close(std::optional<LocalCodeFile> created);

    QString m_folder;
    Creator m_creator;
    QString m_name = QStringLiteral("untitled.py");
    QString m_error;
    bool m_busy = false;
};

// The explorer's loading placeholder: shows nothing for its first 300 ms,
// then eight rows.
class WbTreeSkeletonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    static constexpr qint64 kDelayMs = 300;

    explicit WbTreeSkeletonState(QObject *parent = nullptr);
    bool shown() const { return m_shown; }
    // The width and indent of placeholder row `index`.
    Q_INVOKABLE static double barWidth(int index) { return 120 + 26 * (index % 3); }
    Q_INVOKABLE static double barIndent(int index) { return index % 2 == 0 ? 12 : 30; }

Q_SIGNALS:
    void shownChanged();

private:
    Timer *m_timer = nullptr;
    bool m_shown = false;
};

} // namespace bm
