#include "api/request_owner.h"

namespace bm {

namespace {
// Only the UI thread sends requests.
QObject *g_current = nullptr;
} // namespace

RequestOwnerScope::RequestOwnerScope(QObject *owner)
    : m_previous(g_current)
{
    g_current = owner;
}

RequestOwnerScope::~RequestOwnerScope()
{
    g_current = m_previous;
}

QObject *RequestOwnerScope::current()
{
    return g_current;
}

} // namespace bm
