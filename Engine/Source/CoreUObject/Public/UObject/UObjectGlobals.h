#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/NameTypes.h"
#include "Delegates/Delegate.h"
#include "Logging/LogMacros.h"

class UWorld;

DECLARE_LOG_CATEGORY_EXTERN(LogUObject, Log, All);

/** What NewObject hands the constructor: the class, outer, name and flags of the object being made. */
class FObjectInitializer
{
public:
	FObjectInitializer(const UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags)
		: Class(const_cast<UClass*>(InClass)), Outer(InOuter), Name(InName), Flags(InFlags)
	{
	}

	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }

	template<class T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const;

	/** The initializer of the object whose constructor is running on this thread, if any. */
	static FObjectInitializer* GetCurrent();
	static FObjectInitializer& Get()
	{
		FObjectInitializer* Current = GetCurrent();
		check(Current);
		return *Current;
	}

private:
	friend class UObject;
	friend struct FObjectInitializerScope;
	UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
	UObject* Obj = nullptr;
	bool bClaimed = false;
};

UPackage* GetTransientPackage();
UPackage* CreatePackage(const TCHAR* PackageName);
UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);

/** Makes an object of Class (T or a class derived from it). Null, with a log, for an abstract class or a taken name. */
UObject* StaticConstructObject_Internal(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);

/** "Class_N" with the class's own counter, first unused in the outer. */
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

/** StaticConstructObject_Internal after checking that Class is BaseClass or derived from it. */
UObject* NewObjectOfClass(const UClass* BaseClass, UObject* Outer, const UClass* Class, FName Name, EObjectFlags Flags);
/** The class default object of Class. */
UObject* GetClassDefaultObject(const UClass* Class);

template<class T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
	return static_cast<T*>(NewObjectOfClass(T::StaticClass(), Outer, Class, Name, Flags));
}

template<class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
	return static_cast<T*>(StaticConstructObject_Internal(T::StaticClass(), Outer, Name, Flags));
}

template<class T>
T* NewObject(UObject* Outer = nullptr)
{
	return static_cast<T*>(StaticConstructObject_Internal(T::StaticClass(), Outer, NAME_None, RF_NoFlags));
}

/**
 * A new object of Source's class in Outer with a copy of every reflected value that is not transient.
 * References are copied as they are: subobjects are shared, not duplicated.
 */
UObject* StaticDuplicateObject(const UObject* Source, UObject* Outer, FName Name = NAME_None);

template<class T>
T* DuplicateObject(const T* Source, UObject* Outer, FName Name = NAME_None)
{
	return static_cast<T*>(StaticDuplicateObject(Source, Outer, Name));
}

/** Finds by path ("/Script/Module.Class", "/Game/Map.Map:Actor") when Outer is null, else by name inside Outer. */
UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass = false);
UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool bExactClass = false);
/** The first object of the class with that short name anywhere. */
UObject* StaticFindFirstObject(const UClass* Class, const TCHAR* Name);

template<class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, bExactClass));
}

template<class T>
T* FindObject(UObject* Outer, const FString& Name, bool bExactClass = false)
{
	return FindObject<T>(Outer, *Name, bExactClass);
}

template<class T>
T* FindObjectFast(UObject* Outer, FName Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name, bExactClass));
}

template<class T>
T* FindFirstObject(const TCHAR* Name)
{
	return static_cast<T*>(StaticFindFirstObject(T::StaticClass(), Name));
}

/**
 * Loads what a path names: registered classes and objects are found directly; anything else goes to the
 * content loader, if one is installed. Null with a log when nothing answers.
 */
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name);
UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name);

template<class T>
T* LoadObject(UObject* Outer, const TCHAR* Name)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name));
}

template<class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name);
}

/** Answers loads of objects that are not in memory (content files). Returns null when it cannot. */
using FContentLoaderFunction = UObject* (*)(const UClass* Class, const FString& ObjectPath);
void SetContentLoader(FContentLoaderFunction Loader);
FContentLoaderFunction GetContentLoader();

template<class T>
const T* GetDefault()
{
	return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

template<class T>
T* GetMutableDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}

template<class T>
const T* GetDefault(const UClass* Class)
{
	return static_cast<const T*>(GetClassDefaultObject(Class));
}

/** Frees every object no root reaches; weak pointers to them read null afterwards. */
void CollectGarbage(EObjectFlags KeepFlags = RF_NoFlags, bool bPerformFullPurge = true);
/** The number of live objects, for tests. */
int32 GetNumObjects();
/** The application's periodic collection: collects when IntervalSeconds of the process clock have passed since the last one. */
bool CollectGarbageIfDue(double IntervalSeconds = 60.0);
/** Process-clock seconds of the last collection. */
double GetLastGarbageCollectionTime();

/** Roots that are not objects (the engine, the game instance and worlds register here). */
class FReferenceCollector
{
public:
	virtual ~FReferenceCollector() = default;
	/** Keeps Object alive; clears the reference when it points at an object marked as garbage. */
	virtual void AddReferencedObject(UObject*& Object, const UObject* ReferencingObject = nullptr) = 0;

	template<class T>
	void AddReferencedObject(T*& Object, const UObject* ReferencingObject = nullptr)
	{
		UObject* AsObject = Object;
		AddReferencedObject(AsObject, ReferencingObject);
		Object = static_cast<T*>(AsObject);
	}

	template<class ContainerType>
	void AddReferencedObjects(ContainerType& Objects, const UObject* ReferencingObject = nullptr)
	{
		for (auto& Object : Objects)
		{
			AddReferencedObject(Object, ReferencingObject);
		}
	}

	/** Every strong reference inside a reflected struct value. */
	void AddPropertyReferences(const UStruct* Struct, void* Container, const UObject* ReferencingObject = nullptr);
};

/** A native object that holds references the collector must see; registers itself while it lives. */
class FGCObject
{
public:
	FGCObject();
	FGCObject(const FGCObject&);
	FGCObject& operator=(const FGCObject&) { return *this; }
	virtual ~FGCObject();

	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const { return TEXT("FGCObject"); }
};

DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const FString& /* MapName */);
DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld* /* LoadedWorld */);
DECLARE_MULTICAST_DELEGATE(FSimpleObjectDelegate);

struct FCoreUObjectDelegates
{
	static FPreLoadMapDelegate PreLoadMapWithContext;
	static FPreLoadMapDelegate PreLoadMap;
	static FPostLoadMapDelegate PostLoadMapWithWorld;
	static FSimpleObjectDelegate& GetPreGarbageCollectDelegate();
	static FSimpleObjectDelegate& GetPostGarbageCollect();
};
