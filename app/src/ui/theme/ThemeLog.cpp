/*
 * Defines the two log categories under the names that filter rules match.
 */
#include "theme/ThemeLog.h"

Q_LOGGING_CATEGORY(lcTheme, "vembrik.theme")
Q_LOGGING_CATEGORY(lcAssets, "vembrik.assets")
