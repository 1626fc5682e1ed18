/*
 * Implements the UTestBaseObject handlers that change bindings or mark objects during a broadcast
 * or destruction, and the static name log they share.
 */
#include "ReflectionTestTypes.h"

void UTestBaseObject::HandleValueAndRewire(float Value)
{
	Received.Add(Value);
	if (Source && Victim)
	{
		Source->RemoveDynamic(Victim, &UTestBaseObject::HandleValue);
		Source->AddDynamic(this, &UTestBaseObject::HandleValueAgain);
	}
	if (Doomed)
	{
		Doomed->MarkAsGarbage();
	}
}

void UTestBaseObject::BeginDestroy()
{
	DestroyedNames().Add(GetName());
	if (UnbindOnDestroy)
	{
		UnbindOnDestroy->RemoveDynamic(this, &UTestBaseObject::HandleValue);
	}
	// Runs last, so the name and the binding are handled before the base class starts its
	// teardown.
	Super::BeginDestroy();
}

TArray<FString>& UTestBaseObject::DestroyedNames()
{
	static TArray<FString> Names;
	return Names;
}
