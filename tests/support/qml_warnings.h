#pragma once

#include <QStringList>
#include <QtGlobal>

namespace bm::test {

// Collects every warning, critical and fatal message while it lives (and
// still hands each to the handler that was installed before), so that a
// test can fail on any QML warning.
class QmlWarnings
{
public:
    QmlWarnings();
    ~QmlWarnings();
    QmlWarnings(const QmlWarnings &) = delete;
    QmlWarnings &operator=(const QmlWarnings &) = delete;

    const QStringList &messages() const;
    void clear();
    // The messages, one a line, for a failure report.
    QString joined() const;
};

} // namespace bm::test
