#pragma once

#include <QLoggingCategory>

// Log categories of stored state, one a subsystem so that a log can be filtered.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcReminders)
