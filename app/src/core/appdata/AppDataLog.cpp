/*
 * Defines the log categories with the names that filter rules use.
 */
#include "appdata/AppDataLog.h"

Q_LOGGING_CATEGORY(lcSettings, "vembrik.settings")
Q_LOGGING_CATEGORY(lcDb, "vembrik.db")
Q_LOGGING_CATEGORY(lcStore, "vembrik.store")
Q_LOGGING_CATEGORY(lcReminders, "vembrik.reminders")
