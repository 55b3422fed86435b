#pragma once

#include <QLoggingCategory>

// Log categories of study content, one a subsystem so that a log can be filtered.
Q_DECLARE_LOGGING_CATEGORY(lcStudyList)
Q_DECLARE_LOGGING_CATEGORY(lcStudyItems)
Q_DECLARE_LOGGING_CATEGORY(lcStudySound)
Q_DECLARE_LOGGING_CATEGORY(lcQuiz)
Q_DECLARE_LOGGING_CATEGORY(lcContent)
