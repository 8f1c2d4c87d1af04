#pragma once

#include "store.h"

#include <QJsonObject>

namespace bm::standin {

// One task as the task endpoints answer it (with its course, when it has one).
QJsonObject taskJson(const Account &a, const Task &t);

} // namespace bm::standin
