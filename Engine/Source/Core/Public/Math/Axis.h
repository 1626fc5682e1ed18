/*
 * Numbers the axes in two ways: EAxis counts up from 0, EAxisList gives combinable bits.
 */
#pragma once

#include "CoreTypes.h"

namespace EAxis
{
enum Type : int
{
	None,
	X,
	Y,
	Z,
};
}

namespace EAxisList
{
enum Type : int
{
	None = 0,
	X = 1,
	Y = 2,
	Z = 4,
	XY = X | Y,
	XZ = X | Z,
	YZ = Y | Z,
	XYZ = X | Y | Z,
	All = XYZ,
};
}
