#pragma once

#include <QLoggingCategory>

// Log categories of networking, one a subsystem so that a log can be filtered.
Q_DECLARE_LOGGING_CATEGORY(lcNetManager)
Q_DECLARE_LOGGING_CATEGORY(lcFileManager)
Q_DECLARE_LOGGING_CATEGORY(lcUrlCripto)
Q_DECLARE_LOGGING_CATEGORY(lcPicture)
