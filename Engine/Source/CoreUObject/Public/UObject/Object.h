#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/NameTypes.h"
#include "Containers/UnrealString.h"

class UWorld;
class FReferenceCollector;

namespace UE::CoreUObject::Private
{
	struct FObjectAccess;
}

/**
 * The base of every reflected class. Objects are made by NewObject, live in the global object array and are
 * freed by the garbage collector once nothing reachable from a root refers to them through reflected members.
 */
class UObject
{
public:
	using ThisClass = UObject;
	static UClass* StaticClass();

	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();

	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	/** After the constructor, once config values have been copied from the class default object. */
	virtual void PostInitProperties();
	virtual void PostLoad() {}
	/** The collector found the object unreachable (or it was marked as garbage); release what it holds. */
	virtual void BeginDestroy();
	virtual void FinishDestroy();
	/** The world this object lives in; objects without one ask their outer. */
	virtual UWorld* GetWorld() const;
	/** Calls a reflected function with its parameters packed as the function's parameter tuple. */
	virtual void ProcessEvent(UFunction* Function, void* Parms);

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	UObject* GetOuter() const { return OuterPrivate; }
	UClass* GetClass() const { return ClassPrivate; }
	UPackage* GetPackage() const;
	UPackage* GetOutermost() const { return GetPackage(); }
	UObject* GetOutermostObject() const;
	/** "/Script/Module.ClassName", "/Engine/Transient.Widget_0", "/Game/Map.Map:Actor_1.Component". */
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	/** The class name, a space and the path name. */
	FString GetFullName() const;
	UObject* GetTypedOuter(const UClass* Target) const;
	template<class T>
	T* GetTypedOuter() const
	{
		return static_cast<T*>(GetTypedOuter(T::StaticClass()));
	}
	bool IsInOuter(const UObject* SomeOuter) const;

	bool IsA(const UClass* SomeBase) const;
	template<class T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}
	/** Whether the object's class implements the interface whose U class is T. */
	template<class T>
	bool Implements() const
	{
		return ImplementsInterface(T::StaticClass());
	}
	bool ImplementsInterface(const UClass* InterfaceClass) const;
	/** The address of the native interface part of this object, or null when its class does not implement it. */
	void* GetInterfaceAddress(const UClass* InterfaceClass) const;

	UFunction* FindFunction(FName InName) const;
	UFunction* FindFunctionChecked(FName InName) const;

	EObjectFlags GetFlags() const { return ObjectFlags; }
	void SetFlags(EObjectFlags NewFlags) { ObjectFlags |= NewFlags; }
	void ClearFlags(EObjectFlags OldFlags) { ObjectFlags &= ~OldFlags; }
	bool HasAnyFlags(EObjectFlags FlagsToCheck) const { return (ObjectFlags & FlagsToCheck) != 0; }
	bool HasAllFlags(EObjectFlags FlagsToCheck) const { return (ObjectFlags & FlagsToCheck) == FlagsToCheck; }
	bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject); }

	bool HasAnyInternalFlags(EInternalObjectFlags FlagsToCheck) const;
	/** Destroyed at the next collection even while referenced; reflected references to it are cleared then. */
	void MarkAsGarbage();
	void ClearGarbage();
	bool IsGarbage() const { return HasAnyInternalFlags(EInternalObjectFlags::Garbage); }
	bool IsUnreachable() const { return HasAnyInternalFlags(EInternalObjectFlags::Unreachable); }
	void AddToRoot();
	void RemoveFromRoot();
	bool IsRooted() const { return HasAnyInternalFlags(EInternalObjectFlags::RootSet); }
	int32 GetUniqueID() const { return InternalIndex; }
	bool IsValidLowLevel() const;

	/**
	 * Reads the Config properties from the class's config file (UCLASS(Config=Game) reads GConfig's "Game"
	 * file): section "/Script/Module.ClassName", falling back to the sections of config base classes, so a
	 * child class inherits what its parent's section sets. Arrays read their "+Key=" lines, structs and maps
	 * their text form; a value that does not read is logged with its key and the current value kept. Class
	 * default objects do this when they are made and on LoadConfigForAllClasses (UObject/ObjectConfig.h);
	 * other objects start from their class default object. Nothing happens before GConfig exists.
	 */
	void LoadConfig(const UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr);
	/** LoadConfig again, after the config file changed. */
	void ReloadConfig(const UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr);
	/**
	 * Writes the properties with RequiredFlags into the class's section of the config file and flushes it:
	 * only the user layer is written, and only what differs from the defaults file. An object other than the
	 * class default object also updates the class default object, so that objects made later see the values.
	 */
	void SaveConfig(EPropertyFlags RequiredFlags = CPF_Config, const TCHAR* Filename = nullptr);
	/** The config file LoadConfig reads (GConfig's key, e.g. GGameIni), or empty for classes without config. */
	FString GetConfigFilename() const;
	/** The project's defaults file of the class's config ("<project>/Config/DefaultGame.ini"). */
	FString GetDefaultConfigFilename() const;
	/** The section this object reads and writes: the class path, or "<ObjectName> <ClassName>" for PerObjectConfig. */
	FString GetConfigSection() const;

	/** Starts destruction now (BeginDestroy) instead of at the next collection, which then frees it. */
	void ConditionalBeginDestroy();

	/** Gives the object a new name (unique in the new outer) and optionally a new outer. */
	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr);

	/** A subobject made in a constructor: named as given, kept alive with its outer. */
	template<class T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
	{
		return static_cast<T*>(CreateDefaultSubobject(SubobjectName, T::StaticClass(), T::StaticClass(), bTransient));
	}
	UObject* CreateDefaultSubobject(FName SubobjectName, UClass* ReturnType, UClass* ClassToCreate, bool bTransient);

	/** References native members hold that reflection cannot see; a class declares its own and calls Super's. */
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector) {}

private:
	friend struct UE::CoreUObject::Private::FObjectAccess;
	void InitFromInitializer();

	UClass* ClassPrivate = nullptr;
	UObject* OuterPrivate = nullptr;
	FName NamePrivate;
	EObjectFlags ObjectFlags = RF_NoFlags;
	int32 InternalIndex = INDEX_NONE;
};

/** True for a live object that is not marked as garbage nor about to be collected. */
bool IsValid(const UObject* Test);

/** For logs: the name, or "None" for null. */
FString GetNameSafe(const UObject* Object);
FString GetPathNameSafe(const UObject* Object);
FString GetFullNameSafe(const UObject* Object);

#include "UObject/UObjectGlobals.h"
#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"

template<class T>
T* FObjectInitializer::CreateDefaultSubobject(UObject* InOuter, FName SubobjectName, bool bTransient) const
{
	return InOuter ? InOuter->CreateDefaultSubobject<T>(SubobjectName, bTransient) : nullptr;
}
