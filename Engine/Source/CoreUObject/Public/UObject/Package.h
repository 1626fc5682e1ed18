#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

/** The outermost object of a path: "/Script/Halvorin" holds the module's types, "/Engine/Transient" the rest. */
class UPackage : public UObject
{
public:
	using Super = UObject;
	using ThisClass = UPackage;
	static UClass* StaticClass();
};
