#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace bm {

// One running instance per user session. The first instance holds the
// guard and listens; a later start asks it to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        First,           // this process holds the guard
        AlreadyRunning,  // another instance holds it and was asked to activate
        Failed,          // the guard could not be made
    };

    // `name` identifies the guard; the default is the product's.
    explicit SingleInstance(QString name = QStringLiteral("Brenmoor.SingleInstance"),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    Result acquire();
    // Releases the guard early (at exit it is released anyway).
    void release();

Q_SIGNALS:
    // Another start asked this instance to show its window.
    void activationRequested();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace bm
