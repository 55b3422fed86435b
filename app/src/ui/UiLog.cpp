/*
 * Defines the three logging categories that the header declares.
 */
#include "UiLog.h"

Q_LOGGING_CATEGORY(lcStart, "vembrik.start")
Q_LOGGING_CATEGORY(lcNav, "vembrik.nav")
Q_LOGGING_CATEGORY(lcApp, "vembrik.app")
