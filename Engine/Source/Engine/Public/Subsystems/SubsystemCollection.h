#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/GCObject.h"
#include "Subsystems/Subsystem.h"
#include "Templates/SubclassOf.h"

/**
 * The subsystems of one owner: every concrete class derived from the collection's base type whose default
 * object agrees (ShouldCreateSubsystem), made and initialised when the owner initialises the collection.
 */
class FSubsystemCollectionBase : public FGCObject
{
public:
	~FSubsystemCollectionBase() override;

	/** During Initialize only: makes sure the subsystem of that class is initialised first, and returns it. */
	USubsystem* InitializeDependency(TSubclassOf<USubsystem> SubsystemClass);
	template <class T>
	T* InitializeDependency()
	{
		return Cast<T>(InitializeDependency(T::StaticClass()));
	}

	void Initialize(UObject* NewOuter);
	/** Deinitialises in the reverse of initialisation order and lets the subsystems go. */
	void Deinitialize();
	bool IsInitialized() const { return Outer != nullptr; }
	UObject* GetOuter() const { return Outer; }

	/** The subsystem of exactly that class, else the first one derived from it; null when there is none. */
	USubsystem* GetSubsystemInternal(UClass* SubsystemClass) const;
	template <class T>
	T* GetSubsystem() const
	{
		return static_cast<T*>(GetSubsystemInternal(T::StaticClass()));
	}
	/** Every subsystem derived from the class, in initialisation order. */
	TArray<USubsystem*> GetSubsystemArray(UClass* SubsystemClass) const;

	void AddReferencedObjects(FReferenceCollector& Collector) override;
	FString GetReferencerName() const override { return TEXT("FSubsystemCollection"); }

protected:
	explicit FSubsystemCollectionBase(UClass* InBaseType);

private:
	USubsystem* AddAndInitializeSubsystem(UClass* SubsystemClass);

	UClass* BaseType = nullptr;
	UObject* Outer = nullptr;
	TMap<UClass*, USubsystem*> SubsystemMap;
	/** In the order their Initialize returned. */
	TArray<USubsystem*> InitializedOrder;
	TArray<UClass*> Initializing;
	bool bPopulating = false;
};

template <class TBaseType>
class FSubsystemCollection : public FSubsystemCollectionBase
{
public:
	FSubsystemCollection()
		: FSubsystemCollectionBase(TBaseType::StaticClass())
	{
	}
};
