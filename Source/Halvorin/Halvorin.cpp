/*
 * Provides the single definition behind the log category its header declares.
 */
#include "Halvorin.h"

DEFINE_LOG_CATEGORY(LogHalvorin);
