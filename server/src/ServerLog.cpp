#include "ServerLog.h"

Q_LOGGING_CATEGORY(lcServer, "vembrik.server")
