/*
 * Defines the log categories; the rule "vembrik.net*" matches all but lcFileManager.
 */
#include "net/NetLog.h"

Q_LOGGING_CATEGORY(lcNetManager, "vembrik.net")
Q_LOGGING_CATEGORY(lcFileManager, "vembrik.files")
Q_LOGGING_CATEGORY(lcUrlCripto, "vembrik.net.signing")
Q_LOGGING_CATEGORY(lcPicture, "vembrik.net.picture")
