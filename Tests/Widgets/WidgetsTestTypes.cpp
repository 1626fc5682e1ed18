#include "WidgetsTestTypes.h"
