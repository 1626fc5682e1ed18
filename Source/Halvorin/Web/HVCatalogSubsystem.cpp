#include "Web/HVCatalogSubsystem.h"

#include "Materials/MaterialInstanceDynamic.h"
