#include "Core/HVGameModeBase.h"
