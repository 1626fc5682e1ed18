/*
 * Implements the base behaviour of objects: identity, outer chain, type queries, garbage and root
 * flags, renaming and the start of destruction. A constructor takes its class, outer, name and
 * flags from the initializer on top of the stack and enters the object in the registry; the
 * destructor takes it out again. Garbage and root state live in the registry's item, not in the
 * object, so those calls do nothing for an unregistered object. Path names, typed lookups and the
 * world are found by walking outers, which is why Rename must never close a loop.
 */
#include "UObject/Object.h"

#include "ObjectRegistry.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

namespace UE::CoreUObject::Private
{
	void RegisterConstructedObject(UObject* Object, bool bRegisterName);
	void UnregisterDestroyedObject(UObject* Object);
	FObjectInitializer* TopInitializer();
}

using namespace UE::CoreUObject::Private;

UObject::UObject()
{
	InitFromInitializer();
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
{
	InitFromInitializer();
}

// Claims the pending initializer for this object. Each initializer serves one object, so a second
// UObject constructed directly while the first is being built finds it claimed and stays
// unregistered.
void UObject::InitFromInitializer()
{
	FObjectInitializer* Initializer = TopInitializer();
	if (!Initializer || Initializer->bClaimed)
	{
		UE_LOG(LogUObject, Error, TEXT("An object was constructed outside NewObject; it is not registered"));
		return;
	}
	Initializer->bClaimed = true;
	Initializer->Obj = this;
	ClassPrivate = Initializer->Class;
	OuterPrivate = Initializer->Outer;
	NamePrivate = Initializer->Name;
	ObjectFlags = Initializer->Flags;
	// Core types register their names once their class and outer exist.
	const bool bRegisterName = ClassPrivate != nullptr;
	RegisterConstructedObject(this, bRegisterName);
}

UObject::~UObject()
{
	// Base destructors run last, so the object stays registered while derived destructors run.
	UnregisterDestroyedObject(this);
}

void UObject::PostInitProperties()
{
}

void UObject::BeginDestroy()
{
}

void UObject::FinishDestroy()
{
}

UWorld* UObject::GetWorld() const
{
	// Climbs the outer chain until an override answers. Default objects belong to no world, and an
	// outer that is being destroyed or is unreachable is not asked.
	if (UObject* Outer = GetOuter())
	{
		if (!HasAnyFlags(RF_ClassDefaultObject) && !Outer->HasAnyFlags(RF_BeginDestroyed) && !Outer->IsUnreachable())
		{
			return Outer->GetWorld();
		}
	}
	return nullptr;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (Function)
	{
		Function->Invoke(this, Parms, nullptr);
	}
}

UPackage* UObject::GetPackage() const
{
	// A package is its own outermost object and returns itself. The result is null when the chain
	// does not end in a package.
	const UObject* Top = GetOutermostObject();
	return Cast<UPackage>(const_cast<UObject*>(Top));
}

UObject* UObject::GetOutermostObject() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	return const_cast<UObject*>(Top);
}

// Builds the path from the outermost object down by recursion, leaving out StopOuter and what lies
// above it. Asked for StopOuter itself, it gives an empty string.
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return FString();
	}
	const UObject* Outer = GetOuter();
	if (!Outer || Outer == StopOuter)
	{
		return GetName();
	}
	FString Result = Outer->GetPathName(StopOuter);
	// The first level below a package is joined with '.', deeper levels with ':' and '.'.
	const bool bOuterIsPackage = Cast<UPackage>(const_cast<UObject*>(Outer)) != nullptr;
	const bool bOuterBelowPackage = Outer->GetOuter() && Cast<UPackage>(Outer->GetOuter()) != nullptr;
	// For package /Game/Map with Level, Actor and Comp nested in turn, this gives
	// /Game/Map.Level:Actor.Comp. Only Actor gets ':', because its outer sits directly in a
	// package.
	Result += (bOuterIsPackage || !bOuterBelowPackage) ? TEXT(".") : TEXT(":");
	Result += GetName();
	return Result;
}

FString UObject::GetFullName() const
{
	return (GetClass() ? GetClass()->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName();
}

UObject* UObject::GetTypedOuter(const UClass* Target) const
{
	// Starts at the outer, so an object that is itself of the target type is not returned.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA(Target))
		{
			return Outer;
		}
	}
	return nullptr;
}

bool UObject::IsInOuter(const UObject* SomeOuter) const
{
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer == SomeOuter)
		{
			return true;
		}
	}
	return false;
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && ClassPrivate && ClassPrivate->IsChildOf(SomeBase);
}

bool UObject::ImplementsInterface(const UClass* InterfaceClass) const
{
	return ClassPrivate && ClassPrivate->ImplementsInterface(InterfaceClass);
}

void* UObject::GetInterfaceAddress(const UClass* InterfaceClass) const
{
	if (!InterfaceClass)
	{
		return nullptr;
	}
	// Parent classes are searched too, since an interface is listed on the class that declares it.
	// An interface derived from the requested one also matches.
	for (const UClass* Class = ClassPrivate; Class; Class = Class->GetSuperClass())
	{
		for (const FImplementedInterface& Interface : Class->GetInterfaces())
		{
			const UClass* Implemented = Interface.GetInterfaceClass();
			if (Implemented && Implemented->IsChildOf(InterfaceClass))
			{
				// The address may differ from the object's own, because an interface is a separate
				// base, so callers must not cast the object pointer instead.
				return Interface.GetAddress(const_cast<UObject*>(this));
			}
		}
	}
	return nullptr;
}

UFunction* UObject::FindFunction(FName InName) const
{
	return ClassPrivate ? ClassPrivate->FindFunctionByName(InName) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
	UFunction* Function = FindFunction(InName);
	check(Function);
	return Function;
}

bool UObject::HasAnyInternalFlags(EInternalObjectFlags FlagsToCheck) const
{
	const FObjectItem* Item = GetItem(this);
	return Item && (Item->Flags & FlagsToCheck) != EInternalObjectFlags::None;
}

void UObject::MarkAsGarbage()
{
	if (FObjectItem* Item = GetItem(this))
	{
		// Default objects and native types must outlive collection, so the request is refused with
		// a warning.
		if (HasAnyFlags(RF_ClassDefaultObject | RF_MarkAsNative))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s cannot be marked as garbage"), *GetPathName());
			return;
		}
		Item->Flags |= EInternalObjectFlags::Garbage;
	}
}

void UObject::ClearGarbage()
{
	if (FObjectItem* Item = GetItem(this))
	{
		Item->Flags &= ~EInternalObjectFlags::Garbage;
	}
}

void UObject::AddToRoot()
{
	if (FObjectItem* Item = GetItem(this))
	{
		Item->Flags |= EInternalObjectFlags::RootSet;
	}
}

void UObject::RemoveFromRoot()
{
	if (FObjectItem* Item = GetItem(this))
	{
		Item->Flags &= ~EInternalObjectFlags::RootSet;
	}
}

bool UObject::IsValidLowLevel() const
{
	// Liveness is tested first; ClassPrivate is read only when the registry knows the object.
	return IsLiveObject(this) && ClassPrivate != nullptr;
}

bool UObject::Rename(const TCHAR* NewName, UObject* NewOuter)
{
	UObject* TargetOuter = NewOuter ? NewOuter : OuterPrivate;
	// A null or empty name asks for a fresh unique one in the target outer.
	FName TargetName = (NewName && *NewName) ? FName(NewName) : MakeUniqueObjectName(TargetOuter, ClassPrivate);
	// Renaming to the name it already has finds the object itself, which is not a conflict.
	if (UObject* Existing = StaticFindObjectFast(nullptr, TargetOuter, TargetName); Existing && Existing != this)
	{
		UE_LOG(LogUObject, Warning, TEXT("Cannot rename %s to %s: the name is taken"), *GetPathName(), *TargetName.ToString());
		return false;
	}
	// Moving an object under itself or one of its descendants would make the outer walks endless.
	for (UObject* Outer = TargetOuter; Outer; Outer = Outer->GetOuter())
	{
		if (Outer == this)
		{
			UE_LOG(LogUObject, Warning, TEXT("Cannot rename %s into itself"), *GetPathName());
			return false;
		}
	}
	// The old entry must go while the old name and outer are still in place, and the new one is
	// added once both are changed. The checks above come first, so a refused rename changes
	// nothing.
	UnregisterObjectName(this);
	NamePrivate = TargetName;
	OuterPrivate = TargetOuter;
	RegisterObjectName(this);
	return true;
}

UObject* UObject::CreateDefaultSubobject(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient)
{
	if (!ClassToCreate || (ReturnType && !ClassToCreate->IsChildOf(ReturnType)))
	{
		UE_LOG(LogUObject, Error, TEXT("CreateDefaultSubobject %s: wrong class"), *SubobjectName.ToString());
		return nullptr;
	}
	// Subobjects of a class default object are themselves templates, hence RF_ArchetypeObject.
	EObjectFlags Flags = RF_DefaultSubObject | (HasAnyFlags(RF_ClassDefaultObject) ? RF_ArchetypeObject : RF_NoFlags);
	if (bTransient)
	{
		Flags |= RF_Transient;
	}
	return StaticConstructObject_Internal(ClassToCreate, this, SubobjectName, Flags);
}

void UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed | RF_ClassDefaultObject | RF_MarkAsNative))
	{
		return;
	}
	MarkAsGarbage();
	// Set before BeginDestroy, so a nested or repeated call returns early and the hook runs once.
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
}

FString GetNameSafe(const UObject* Object)
{
	return Object ? Object->GetName() : FString(TEXT("None"));
}

FString GetPathNameSafe(const UObject* Object)
{
	return Object ? Object->GetPathName() : FString(TEXT("None"));
}

FString GetFullNameSafe(const UObject* Object)
{
	return Object ? Object->GetFullName() : FString(TEXT("None"));
}

// False for null, for unregistered objects, and for those marked as garbage or found unreachable.
bool IsValid(const UObject* Test)
{
	if (!Test)
	{
		return false;
	}
	const FObjectItem* Item = GetItem(Test);
	return Item && (Item->Flags & (EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable)) == EInternalObjectFlags::None;
}

namespace UE::CoreUObject::Private
{
	UObject* GetObjectFromInterface(const void* Interface, UObject* (*GetObject)(const void*))
	{
		return Interface ? GetObject(Interface) : nullptr;
	}

	bool ObjectIsA(const UObject* Object, const UClass* Class)
	{
		return Object && Object->IsA(Class);
	}

	void* ObjectInterfaceAddress(const UObject* Object, const UClass* InterfaceClass)
	{
		return Object ? Object->GetInterfaceAddress(InterfaceClass) : nullptr;
	}

	void CastCheckedFailed(const UObject* Object, const UClass* Class)
	{
		// A null Object means that the failed cast started from an interface.
		UE_LOG(LogUObject, Fatal, TEXT("CastChecked failed for %s"), Object ? *Object->GetFullName() : TEXT("an interface"));
		check(false);
	}
}
