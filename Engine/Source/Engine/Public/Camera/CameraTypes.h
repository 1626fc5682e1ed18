#pragma once

#include "CoreMinimal.h"

namespace ECameraProjectionMode
{
enum Type : int32
{
	Perspective,
	Orthographic,
};
}
