/*
 * Defines the log category that the platform code writes to.
 */
#include "platform/api/PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "vembrik.platform")
