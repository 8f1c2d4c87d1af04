#pragma once

#include "models/study_goal_records.h"
#include "utils/request_counter.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class Timer;

// The catalogue search sheet: searches schools ("schools") or a school's
// majors ("majors") as the user types, 350 ms after the last keystroke,
// keeps the shown results until the newest search answers, and closes with
// the picked CatalogItem or the typed name (code "").
class CatalogSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY changed)
    Q_PROPERTY(QString listKey MEMBER m_listKey NOTIFY changed)
    Q_PROPERTY(QString schoolCode MEMBER m_schoolCode NOTIFY changed)
    Q_PROPERTY(QString selectedCode MEMBER m_selectedCode NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // Told apart from the other fields: the list's rows are rebuilt only
    // when an answer replaces them, not on every keystroke.
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(QString manualLabel READ manualLabel NOTIFY changed)
    Q_PROPERTY(bool manualEnabled READ manualEnabled NOTIFY changed)

public:
    static constexpr int debounceMs = 350;

    explicit CatalogSearchState(QObject *parent = nullptr);
    ~CatalogSearchState() override;

    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    void setListKey(const QString &key) { m_listKey = key; }
    void setSchoolCode(const QString &code) { m_schoolCode = code; }
    void setSelectedCode(const QString &code) { m_selectedCode = code; }
    QString query() const { return m_query; }
    // A keystroke: the pending search waits another 350 ms.
    void setQuery(const QString &query);
    QVariantList results() const;
    const QList<CatalogItem> &items() const { return m_results; }
    bool searching() const { return m_searching; }
    QString message() const { return m_message.value_or(QString()); }
    QString sourceLine() const;
    QString manualLabel() const;
    bool manualEnabled() const { return !m_query.trimmed().isEmpty(); }

    // "code · region · degreeType · field" without the empty parts.
    Q_INVOKABLE static QString subtitle(const bm::CatalogItem &item);
    Q_INVOKABLE bool isSelected(const bm::CatalogItem &item) const;

    // Once the sheet is drawn: the first search, with the first query.
    Q_INVOKABLE void start(const QString &firstQuery);
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void chooseTyped();
    QCoro::Task<void> search();

Q_SIGNALS:
    void changed();
    void resultsChanged();

private:
    void setResults(const QList<CatalogItem> &results);

    QPointer<SheetRequest> m_sheet;
    QString m_listKey = QStringLiteral("schools");
    QString m_schoolCode;
    QString m_selectedCode;
    QString m_query;
    QList<CatalogItem> m_results;
    bool m_searching = true;
    std::optional<QString> m_message;
    QString m_catalogYear;
    QString m_source = QStringLiteral("中国研究生招生信息网");
    RequestCounter m_searches;
    Timer *m_debounce = nullptr;
};

// The source line under both catalogue sheets.
QString catalogSourceLine(const QString &source, const QString &catalogYear);

} // namespace bm
