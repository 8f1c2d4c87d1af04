#pragma once

#include <QLoggingCategory>

// Traces of the runner's start and window, off unless enabled with
// QT_LOGGING_RULES="bm.runner.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcRunner)
