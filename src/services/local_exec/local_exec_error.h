#pragma once

#include <QString>

#include <stdexcept>

namespace bm {

// A refusal of local execution, with the Chinese message that the user sees.
class LocalExecError : public std::runtime_error
{
public:
    explicit LocalExecError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace bm
