#pragma once

#include <QLoggingCategory>

// Log categories of the look and its pictures, one a subsystem so that a log can be filtered.
Q_DECLARE_LOGGING_CATEGORY(lcTheme)
Q_DECLARE_LOGGING_CATEGORY(lcAssets)
