#include "Core/HVProjectSettings.h"
