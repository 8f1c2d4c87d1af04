#pragma once

#include "utils/preference_store.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace bm::test {

// A fresh preference folder for one test: installs a PreferenceStore on a
// file inside a temporary folder as the shared store, and removes both at
// the end.
class TempPrefs
{
public:
    TempPrefs();
    ~TempPrefs();

    QString dir() const { return m_dir.path(); }
    QString filePath() const;
    PreferenceStore &store() { return *m_store; }

    // Writes `json` as the file's contents and reopens the store on it.
    void reopenWith(const QByteArray &json);
    // Reopens the store on what the file now holds (after flushing).
    void reopen();
    // The file's current contents, parsed (an empty object when absent).
    QJsonObject fileContents() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
};

} // namespace bm::test
