/*
 * Defines the logging categories, whose shared name prefix lets one filter rule cover them
 * together.
 */
#include "manager/ManagerLog.h"

Q_LOGGING_CATEGORY(lcStudyList, "vembrik.study.list")
Q_LOGGING_CATEGORY(lcStudyItems, "vembrik.study")
Q_LOGGING_CATEGORY(lcStudySound, "vembrik.study.sound")
Q_LOGGING_CATEGORY(lcQuiz, "vembrik.quiz")
Q_LOGGING_CATEGORY(lcContent, "vembrik.content")
