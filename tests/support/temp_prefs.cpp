/*
 * Runs a preference store on a file in a temporary folder and registers it as the shared one. The
 * shared pointer does not own the store, so it is set to null before a store is destroyed or
 * replaced.
 */
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace bm::test {

TempPrefs::TempPrefs()
{
    m_store = std::make_unique<PreferenceStore>(filePath());
    PreferenceStore::setShared(m_store.get());
}

TempPrefs::~TempPrefs()
{
    PreferenceStore::setShared(nullptr);
}

QString TempPrefs::filePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("shared_preferences.json"));
}

void TempPrefs::reopenWith(const QByteArray &json)
{
    PreferenceStore::setShared(nullptr);
    // The old store is gone before the file is overwritten, so it cannot write over the new
    // content.
    m_store.reset();
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(json);
    file.close();
    m_store = std::make_unique<PreferenceStore>(filePath());
    PreferenceStore::setShared(m_store.get());
}

void TempPrefs::reopen()
{
    PreferenceStore::setShared(nullptr);
    // Waits for pending changes to reach the file, which the new store then reads.
    bm::test::waitFor(m_store->flush());
    m_store.reset();
    m_store = std::make_unique<PreferenceStore>(filePath());
    PreferenceStore::setShared(m_store.get());
}

QJsonObject TempPrefs::fileContents() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Content that is not a JSON object gives an empty object, just like a file that cannot be
    // opened.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace bm::test
