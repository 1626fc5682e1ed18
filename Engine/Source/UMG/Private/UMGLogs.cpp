/*
 * Defines the LogUMG category object; a second definition would break linking.
 */
#include "UMGLogs.h"

DEFINE_LOG_CATEGORY(LogUMG);
