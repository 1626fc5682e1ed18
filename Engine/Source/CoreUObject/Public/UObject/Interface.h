#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

/** The U side of every native interface: a class with no instances of its own, only its identity. */
class UInterface : public UObject
{
public:
	using Super = UObject;
	using ThisClass = UInterface;
	static UClass* StaticClass();
};

class IInterface
{
protected:
	virtual ~IInterface() = default;

public:
	using UClassType = UInterface;
};
