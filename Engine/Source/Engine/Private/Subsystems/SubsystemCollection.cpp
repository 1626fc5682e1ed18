/*
 * Creates, orders, finds and shuts down the subsystems derived from one base type for one outer
 * object. Initialize gathers the concrete classes and creates them in turn, while a subsystem may
 * call InitializeDependency to have another created first. Finished subsystems are recorded in
 * InitializedOrder, which Deinitialize walks backwards. SubsystemMap serves lookups by exact class
 * and keeps the objects referenced.
 */
#include "Subsystems/SubsystemCollection.h"

#include "EngineLogs.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/UObjectIterator.h"

FSubsystemCollectionBase::FSubsystemCollectionBase(UClass* InBaseType)
	: BaseType(InBaseType)
{
}

FSubsystemCollectionBase::~FSubsystemCollectionBase()
{
	Deinitialize();
}

void FSubsystemCollectionBase::Initialize(UObject* NewOuter)
{
	// A collection serves one outer at a time; a second call is ignored until Deinitialize clears
	// it.
	if (Outer || !NewOuter)
	{
		return;
	}
	Outer = NewOuter;
	bPopulating = true;
	// Classes register on first use; a lookup by path makes every compiled-in class register, so the walk
	// below sees subsystem classes no code has named yet.
	StaticFindObject(UClass::StaticClass(), nullptr, TEXT("/Script/Engine.Subsystem"));
	// Gathered before anything is created, because new subsystems add objects to the table the
	// iterator walks.
	TArray<UClass*> Candidates;
	for (TObjectIterator<UClass> It; It; ++It)
	{
		UClass* Class = *It;
		if (Class != BaseType && Class->IsChildOf(BaseType) && !Class->HasAnyClassFlags(CLASS_Abstract))
		{
			Candidates.Add(Class);
		}
	}
	for (UClass* Class : Candidates)
	{
		AddAndInitializeSubsystem(Class);
	}
	bPopulating = false;
}

USubsystem* FSubsystemCollectionBase::AddAndInitializeSubsystem(UClass* SubsystemClass)
{
	// Makes the call repeatable: a class already created as a dependency is returned when the main
	// loop reaches it.
	if (USubsystem* const* Existing = SubsystemMap.Find(SubsystemClass))
	{
		return *Existing;
	}
	if (Initializing.Contains(SubsystemClass))
	{
		UE_LOG(LogEngine, Error, TEXT("Subsystem %s depends on itself through its dependencies"), *SubsystemClass->GetName());
		return nullptr;
	}
	// The class default object decides whether to create the subsystem, so a refusal costs no
	// instance.
	const USubsystem* Default = Cast<USubsystem>(SubsystemClass->GetDefaultObject());
	if (!Default || !Default->ShouldCreateSubsystem(Outer))
	{
		return nullptr;
	}
	USubsystem* Subsystem = Cast<USubsystem>(NewObjectOfClass(USubsystem::StaticClass(), Outer, SubsystemClass, NAME_None, RF_NoFlags));
	if (!Subsystem)
	{
		return nullptr;
	}
	Initializing.Add(SubsystemClass);
	// Entered in the map before Initialize runs, so a lookup by exact class during it finds the
	// object. InitializedOrder gets it afterwards: if A asks for B while initialising, the order
	// becomes B, A.
	SubsystemMap.Add(SubsystemClass, Subsystem);
	Subsystem->Initialize(*this);
	Initializing.Remove(SubsystemClass);
	InitializedOrder.Add(Subsystem);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(TSubclassOf<USubsystem> SubsystemClass)
{
	UClass* Class = SubsystemClass.Get();
	if (!Class || !Class->IsChildOf(BaseType) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogEngine, Error, TEXT("InitializeDependency(): %s is not a subsystem of this collection"), Class ? *Class->GetName() : TEXT("null"));
		return nullptr;
	}
	// Once populating is over nothing new is created; the caller gets the existing subsystem or
	// null.
	if (!bPopulating)
	{
		UE_LOG(LogEngine, Error, TEXT("InitializeDependency() is only valid while the collection initialises"));
		return GetSubsystemInternal(Class);
	}
	return AddAndInitializeSubsystem(Class);
}

void FSubsystemCollectionBase::Deinitialize()
{
	// Makes a repeated call harmless, such as the destructor's after an explicit one.
	if (!Outer)
	{
		return;
	}
	// Reverse order shuts a subsystem down before the dependencies it asked for: B, A becomes A,
	// B.
	for (int32 Index = InitializedOrder.Num() - 1; Index >= 0; --Index)
	{
		if (USubsystem* Subsystem = InitializedOrder[Index])
		{
			Subsystem->Deinitialize();
			Subsystem->MarkAsGarbage();
		}
	}
	InitializedOrder.Empty();
	SubsystemMap.Empty();
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(UClass* SubsystemClass) const
{
	if (!SubsystemClass)
	{
		return nullptr;
	}
	if (USubsystem* const* Found = SubsystemMap.Find(SubsystemClass))
	{
		return *Found;
	}
	// No exact match, so a base class is answered with the first initialised subsystem derived
	// from it.
	for (USubsystem* Subsystem : InitializedOrder)
	{
		if (Subsystem && Subsystem->IsA(SubsystemClass))
		{
			return Subsystem;
		}
	}
	return nullptr;
}

// Lists matches in initialisation order; a null class returns the whole list.
TArray<USubsystem*> FSubsystemCollectionBase::GetSubsystemArray(UClass* SubsystemClass) const
{
	TArray<USubsystem*> Result;
	for (USubsystem* Subsystem : InitializedOrder)
	{
		if (Subsystem && (!SubsystemClass || Subsystem->IsA(SubsystemClass)))
		{
			Result.Add(Subsystem);
		}
	}
	return Result;
}

void FSubsystemCollectionBase::AddReferencedObjects(FReferenceCollector& Collector)
{
	// Reports the mapped subsystems to the garbage collector, so they stay alive while the
	// collection holds them.
	for (auto& Pair : SubsystemMap)
	{
		UObject* Object = Pair.Value;
		Collector.AddReferencedObject(Object);
	}
}
