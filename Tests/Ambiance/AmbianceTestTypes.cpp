#include "AmbianceTestTypes.h"
