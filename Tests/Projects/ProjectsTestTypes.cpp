#include "ProjectsTestTypes.h"
