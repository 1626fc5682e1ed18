#pragma once

#include "CoreMinimal.h"

enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

namespace UE::Json
{
// Readers, writers, copies and comparisons refuse documents nested deeper than this, so that hostile
// input or a cyclic object graph cannot exhaust the stack.
inline constexpr int32 MaxNestingDepth = 512;
} // namespace UE::Json
