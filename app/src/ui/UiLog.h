#pragma once

#include <QLoggingCategory>

// Log categories of the app shell and navigation, one a subsystem so that a log can be filtered.
Q_DECLARE_LOGGING_CATEGORY(lcStart)
Q_DECLARE_LOGGING_CATEGORY(lcNav)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
