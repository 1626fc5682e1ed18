/*
 * Creates, names, finds and garbage-collects reflected objects, all through one registry of slots,
 * a name table and a set of live addresses. The core must be bootstrapped first, because the
 * built-in classes are themselves objects; most entry points trigger this on demand. Construction
 * pushes an initializer, runs the class's constructor and then applies defaults and config.
 * Lookups go through a table keyed by outer and name, and loading falls back to an installable
 * content loader. Collection marks from the roots through outers, subobjects, properties and class
 * hooks, then destroys whatever was not reached.
 */
#include "UObject/UObjectGlobals.h"

#include "ObjectRegistry.h"
#include "HAL/PlatformTime.h"
#include "UObject/Class.h"
#include "UObject/Interface.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <algorithm>

DEFINE_LOG_CATEGORY(LogUObject);

FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMapWithContext;
FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMap;
FPostLoadMapDelegate FCoreUObjectDelegates::PostLoadMapWithWorld;

FSimpleObjectDelegate& FCoreUObjectDelegates::GetPreGarbageCollectDelegate()
{
	// A local static is built on first use, so other static initializers can bind to it whatever
	// order they run in.
	static FSimpleObjectDelegate Delegate;
	return Delegate;
}

FSimpleObjectDelegate& FCoreUObjectDelegates::GetPostGarbageCollect()
{
	static FSimpleObjectDelegate Delegate;
	return Delegate;
}

namespace UE::CoreUObject::Private
{
	FObjectRegistry& GetRegistry()
	{
		// Never destroyed: objects and roots may still unregister while other statics go away at exit.
		static FObjectRegistry* Registry = new FObjectRegistry();
		return *Registry;
	}

	// Initializers of the constructions now running on this thread, innermost last. A constructor
	// that creates another object pushes a second entry, and the outer one is on top again when
	// the inner one ends.
	static thread_local std::vector<FObjectInitializer*> GInitializerStack;

	struct FIntrinsicClasses
	{
		UClass* Object = nullptr;
		UClass* Field = nullptr;
		UClass* Struct = nullptr;
		UClass* Class = nullptr;
		UClass* ScriptStruct = nullptr;
		UClass* Function = nullptr;
		UClass* Enum = nullptr;
		UClass* Package = nullptr;
		UClass* Interface = nullptr;
		UPackage* CoreUObjectPackage = nullptr;
		UPackage* TransientPackage = nullptr;
	};

	static FIntrinsicClasses GIntrinsic;
	static bool GCoreInitialized = false;
	static bool GCoreInitializing = false;

	// The key is built from the object's present outer and name. Whoever changes either must
	// unregister before the change and register after it, or the old key stays behind. An entry
	// already under the key is overwritten.
	void RegisterObjectName(UObject* Object)
	{
		const FName Name = Object->GetFName();
		GetRegistry().ByOuterAndName[{ Object->GetOuter(), Name.GetComparisonIndex(), Name.GetNumber() }] = Object;
	}

	void UnregisterObjectName(UObject* Object)
	{
		FObjectRegistry& Registry = GetRegistry();
		const FName Name = Object->GetFName();
		auto Found = Registry.ByOuterAndName.find({ Object->GetOuter(), Name.GetComparisonIndex(), Name.GetNumber() });
		// The entry may belong to another object that registered the same key later, and that one
		// must stay findable.
		if (Found != Registry.ByOuterAndName.end() && Found->second == Object)
		{
			Registry.ByOuterAndName.erase(Found);
		}
	}

	// Reads the slot index out of the object, so the memory must still be readable. The comparison
	// with the slot's own pointer rejects objects that have given up their slot.
	FObjectItem* GetItem(const UObject* Object)
	{
		if (!Object)
		{
			return nullptr;
		}
		FObjectRegistry& Registry = GetRegistry();
		const int32 Index = FObjectAccess::GetIndex(Object);
		if (Index < 0 || Index >= (int32)Registry.Items.size() || Registry.Items[Index].Object != Object)
		{
			return nullptr;
		}
		return &Registry.Items[Index];
	}

	// Looks up the address alone and never reads through it, so it can be asked about a pointer
	// whose object may have been deleted.
	bool IsLiveObject(const UObject* Object)
	{
		return Object && GetRegistry().LiveObjects.count(Object) != 0;
	}

	static void AllocateSlot(UObject* Object)
	{
		FObjectRegistry& Registry = GetRegistry();
		int32 Index;
		if (!Registry.FreeSlots.empty())
		{
			Index = Registry.FreeSlots.back();
			Registry.FreeSlots.pop_back();
		}
		else
		{
			Index = (int32)Registry.Items.size();
			Registry.Items.emplace_back();
		}
		FObjectItem& Item = Registry.Items[Index];
		Item.Object = Object;
		// Every allocation takes a new serial number, also in a reused slot. Weak pointers depend
		// on this to notice that their object was replaced.
		Item.SerialNumber = Registry.NextSerialNumber++;
		Item.Flags = EInternalObjectFlags::None;
		Item.StrongReferences = 0;
		FObjectAccess::SetIndex(Object, Index);
		Registry.LiveObjects.insert(Object);
	}

	// Does nothing for an object without a slot, so a second call is harmless. The index has to be
	// pushed to the free list before it is reset on the object, or INDEX_NONE would be handed out
	// as a slot.
	static void FreeSlot(UObject* Object)
	{
		FObjectRegistry& Registry = GetRegistry();
		FObjectItem* Item = GetItem(Object);
		if (!Item)
		{
			return;
		}
		UnregisterObjectName(Object);
		Item->Object = nullptr;
		Item->SerialNumber = 0;
		Item->Flags = EInternalObjectFlags::None;
		Item->StrongReferences = 0;
		Registry.FreeSlots.push_back(FObjectAccess::GetIndex(Object));
		Registry.LiveObjects.erase(Object);
		FObjectAccess::SetIndex(Object, INDEX_NONE);
	}

	// Ties the push to a scope, so the stack is popped on every way out and the order of nested
	// constructions is kept.
	struct FInitializerScope
	{
		explicit FInitializerScope(FObjectInitializer& Initializer) { GInitializerStack.push_back(&Initializer); }
		~FInitializerScope() { GInitializerStack.pop_back(); }
	};

	// Builds an object without StaticConstructObject_Internal, which needs a finished class with a
	// constructor. The initializer is on the stack while Construct runs, so the parameterless
	// constructors used here can pick up class, outer and name from it.
	UObject* ConstructIntrinsic(UObject* (*Construct)(), UClass* Class, UObject* Outer, FName Name, bool bRegisterName)
	{
		FObjectInitializer Initializer(Class, Outer, Name, RF_Public | RF_Standalone | RF_MarkAsNative | RF_Transient);
		UObject* Object;
		{
			FInitializerScope Scope(Initializer);
			Object = Construct();
		}
		if (bRegisterName)
		{
			RegisterObjectName(Object);
		}
		return Object;
	}

	static UClass* MakeIntrinsicClass(const TCHAR* Name, UClass* Super, int32 Size, UClass::FClassConstructor Constructor, EClassFlags Flags = CLASS_None)
	{
		// Class and outer are still null here, because the class "Class" and its package may not
		// exist yet. The name is therefore not registered either; InitUObjectCore fills in all
		// three later.
		UClass* Class = static_cast<UClass*>(ConstructIntrinsic([]() -> UObject* { return new UClass(); }, nullptr, nullptr, FName(Name), false));
		Class->SetSuperStruct(Super);
		Class->ClassFlags = CLASS_Native | CLASS_Intrinsic | Flags;
		Class->ClassConstructor = Constructor;
		Class->ClassAddReferencedObjects = &UObject::AddReferencedObjects;
		Class->SetPropertiesSize(Size, alignof(std::max_align_t));
		return Class;
	}

	// Bootstraps the built-in classes and two packages, once. Parents come before children because
	// each call takes its super class as a finished pointer. Classes given no constructor function
	// here are refused by StaticConstructObject_Internal.
	void InitUObjectCore()
	{
		// The second flag stops recursion: code run during the bootstrap may ask for a
		// StaticClass, which leads back here. Such a call returns at once and sees only the
		// classes made so far.
		if (GCoreInitialized || GCoreInitializing)
		{
			return;
		}
		GCoreInitializing = true;
		FIntrinsicClasses& C = GIntrinsic;
		C.Object = MakeIntrinsicClass(TEXT("Object"), nullptr, sizeof(UObject), [](const FObjectInitializer& Init) -> UObject* { return new UObject(Init); });
		C.Field = MakeIntrinsicClass(TEXT("Field"), C.Object, sizeof(UField), nullptr, CLASS_Abstract);
		C.Struct = MakeIntrinsicClass(TEXT("Struct"), C.Field, sizeof(UStruct), nullptr);
		C.Class = MakeIntrinsicClass(TEXT("Class"), C.Struct, sizeof(UClass), nullptr);
		C.ScriptStruct = MakeIntrinsicClass(TEXT("ScriptStruct"), C.Struct, sizeof(UScriptStruct), nullptr);
		C.Function = MakeIntrinsicClass(TEXT("Function"), C.Struct, sizeof(UFunction), nullptr);
		C.Enum = MakeIntrinsicClass(TEXT("Enum"), C.Field, sizeof(UEnum), nullptr);
		C.Package = MakeIntrinsicClass(TEXT("Package"), C.Object, sizeof(UPackage), [](const FObjectInitializer&) -> UObject* { return new UPackage(); });
		C.Interface = MakeIntrinsicClass(TEXT("Interface"), C.Object, sizeof(UInterface), [](const FObjectInitializer&) -> UObject* { return new UInterface(); }, CLASS_Interface | CLASS_Abstract);

		C.CoreUObjectPackage = static_cast<UPackage*>(ConstructIntrinsic([]() -> UObject* { return new UPackage(); }, C.Package, nullptr, FName(TEXT("/Script/CoreUObject")), true));
		// Closes the circle: each class, "Class" included, now gets "Class" as its class and the
		// core package as its outer. Registration comes last because the outer is part of the name
		// key.
		for (UClass* Class : { C.Object, C.Field, C.Struct, C.Class, C.ScriptStruct, C.Function, C.Enum, C.Package, C.Interface })
		{
			FObjectAccess::SetClass(Class, C.Class);
			FObjectAccess::SetOuter(Class, C.CoreUObjectPackage);
			RegisterObjectName(Class);
		}
		C.TransientPackage = static_cast<UPackage*>(ConstructIntrinsic([]() -> UObject* { return new UPackage(); }, C.Package, nullptr, FName(TEXT("/Engine/Transient")), true));
		C.TransientPackage->ClearFlags(RF_MarkAsNative);
		// With RF_MarkAsNative cleared, the collector no longer keeps this package for its flags,
		// so it is held through the root set instead.
		C.TransientPackage->AddToRoot();
		GCoreInitializing = false;
		GCoreInitialized = true;
	}

	void ProcessNewlyLoadedObjects()
	{
		InitUObjectCore();
		FObjectRegistry& Registry = GetRegistry();
		while (!Registry.PendingRegistrations.empty())
		{
			std::vector<void (*)()> Pending;
			// The list is swapped out before it is run, since a registration may append further
			// ones and that would invalidate the iteration. The outer loop repeats until a round
			// adds nothing.
			Pending.swap(Registry.PendingRegistrations);
			for (void (*Register)() : Pending)
			{
				Register();
			}
		}
	}

	UPackage* FindOrCreateScriptPackage(const TCHAR* PackageName)
	{
		InitUObjectCore();
		const FName Name(PackageName);
		if (UObject* Existing = StaticFindObjectFast(nullptr, nullptr, Name))
		{
			return Cast<UPackage>(Existing);
		}
		// The flags set by ConstructIntrinsic include RF_MarkAsNative, so the collector keeps
		// script packages without any reference to them.
		UPackage* Package = static_cast<UPackage*>(ConstructIntrinsic([]() -> UObject* { return new UPackage(); }, GIntrinsic.Package, nullptr, Name, true));
		return Package;
	}

	// Counted, so each call needs its own ReleaseStrongReference. The collector treats any object
	// with a count above zero as a root.
	void AddStrongReference(UObject* Object)
	{
		if (FObjectItem* Item = GetItem(Object))
		{
			++Item->StrongReferences;
		}
	}

	void ReleaseStrongReference(UObject* Object)
	{
		// The object may already be gone (a garbage object freed in the same collection as its holder).
		if (!IsLiveObject(Object))
		{
			return;
		}
		if (FObjectItem* Item = GetItem(Object))
		{
			// The count stops at zero, so a surplus release cannot make it negative and swallow a
			// later AddStrongReference.
			Item->StrongReferences = std::max(0, Item->StrongReferences - 1);
		}
	}

	int32 GetObjectArrayNum()
	{
		return (int32)GetRegistry().Items.size();
	}

	// Meant for walking slots from 0 up to GetObjectArrayNum. Null does not mean the end: free
	// slots and objects that are garbage or unreachable give null too.
	UObject* GetObjectInSlot(int32 Index)
	{
		FObjectRegistry& Registry = GetRegistry();
		if (Index < 0 || Index >= (int32)Registry.Items.size())
		{
			return nullptr;
		}
		const FObjectItem& Item = Registry.Items[Index];
		if (!Item.Object || (Item.Flags & (EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable)) != EInternalObjectFlags::None)
		{
			return nullptr;
		}
		return Item.Object;
	}

	// Called by UObject's constructor and destructor.
	void RegisterConstructedObject(UObject* Object, bool bRegisterName)
	{
		AllocateSlot(Object);
		if (bRegisterName)
		{
			RegisterObjectName(Object);
		}
	}

	void UnregisterDestroyedObject(UObject* Object)
	{
		FreeSlot(Object);
	}

	FObjectInitializer* TopInitializer()
	{
		return GInitializerStack.empty() ? nullptr : GInitializerStack.back();
	}

	UClass* IntrinsicClass(int32 Which)
	{
		InitUObjectCore();
		// The order is a contract with the StaticClass functions, which pass fixed positions: 0 is
		// Object, 8 is Interface. A new class goes at the end, and Which must stay within the
		// array.
		UClass* const Classes[] = { GIntrinsic.Object, GIntrinsic.Field, GIntrinsic.Struct, GIntrinsic.Class, GIntrinsic.ScriptStruct, GIntrinsic.Function, GIntrinsic.Enum, GIntrinsic.Package, GIntrinsic.Interface };
		return Classes[Which];
	}
}

using namespace UE::CoreUObject::Private;

UClass* UObject::StaticClass() { return IntrinsicClass(0); }
UClass* UField::StaticClass() { return IntrinsicClass(1); }
UClass* UStruct::StaticClass() { return IntrinsicClass(2); }
UClass* UClass::StaticClass() { return IntrinsicClass(3); }
UClass* UScriptStruct::StaticClass() { return IntrinsicClass(4); }
UClass* UFunction::StaticClass() { return IntrinsicClass(5); }
UClass* UEnum::StaticClass() { return IntrinsicClass(6); }
UClass* UPackage::StaticClass() { return IntrinsicClass(7); }
UClass* UInterface::StaticClass() { return IntrinsicClass(8); }

FObjectInitializer* FObjectInitializer::GetCurrent()
{
	return TopInitializer();
}

UPackage* GetTransientPackage()
{
	InitUObjectCore();
	return GIntrinsic.TransientPackage;
}

// Returns the existing package of that name if there is one, so repeated calls share one package.
// A null or empty name gives null.
UPackage* CreatePackage(const TCHAR* PackageName)
{
	if (!PackageName || !*PackageName)
	{
		return nullptr;
	}
	if (UPackage* Existing = FindPackage(nullptr, PackageName))
	{
		return Existing;
	}
	return static_cast<UPackage*>(StaticConstructObject_Internal(UPackage::StaticClass(), nullptr, FName(PackageName), RF_Public));
}

UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
	return Cast<UPackage>(StaticFindObjectFast(UPackage::StaticClass(), InOuter, FName(PackageName)));
}

// Tries numbered names until one is free within Outer. The counter belongs to the class and moves
// on even when a candidate is taken: starting at 3 with Door_3 in use, Door_4 is returned and the
// counter ends at 5. A number already in BaseName is dropped first.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	UClass* MutableClass = const_cast<UClass*>(Class);
	const FName Base = BaseName.IsNone() ? Class->GetFName() : FName(BaseName, 0);
	for (;;)
	{
		const FName Candidate(Base, NAME_EXTERNAL_TO_INTERNAL(MutableClass->ClassUnique++));
		if (!StaticFindObjectFast(nullptr, Outer, Candidate))
		{
			return Candidate;
		}
	}
}

// The common path for creating objects. It returns null, after logging, for a missing, abstract or
// constructorless class and for a name already taken. After the constructor come content defaults,
// config and PostInitProperties, in that order, so that later steps override earlier ones.
UObject* StaticConstructObject_Internal(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	InitUObjectCore();
	if (!Class)
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot create an object without a class"));
		return nullptr;
	}
	const bool bDefaultObject = (Flags & RF_ClassDefaultObject) != 0;
	// An abstract class may still have its default object built, since that holds its default
	// values and is not an ordinary instance.
	if (Class->HasAnyClassFlags(CLASS_Abstract) && !bDefaultObject)
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot create an object of abstract class %s"), *Class->GetName());
		return nullptr;
	}
	if (!Class->ClassConstructor)
	{
		UE_LOG(LogUObject, Error, TEXT("Class %s cannot be instantiated"), *Class->GetName());
		return nullptr;
	}
	// Only a package may stand without an outer; anything else goes into the transient package.
	if (!Outer && Class != UPackage::StaticClass())
	{
		Outer = GetTransientPackage();
	}
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Outer, Class);
	}
	else if (StaticFindObjectFast(nullptr, Outer, Name))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot create %s: an object named %s already exists in %s"), *Class->GetName(), *Name.ToString(), Outer ? *Outer->GetPathName() : TEXT("(none)"));
		return nullptr;
	}

	FObjectInitializer Initializer(Class, Outer, Name, Flags);
	UObject* Object;
	{
		// The scope covers only the constructor. Code run later, such as PostInitProperties, no
		// longer finds this initializer through GetCurrent.
		FInitializerScope Scope(Initializer);
		Object = Class->ClassConstructor(Initializer);
	}
	if (!Object)
	{
		return nullptr;
	}
	// The default object itself is left out because it is the source of these values.
	if (!bDefaultObject && !Class->ContentDefaultProperties.IsEmpty())
	{
		// The native constructor gave the parent's defaults; the content class's own come from its default object.
		if (const UObject* Defaults = Class->GetDefaultObject())
		{
			for (const FProperty* Property : Class->ContentDefaultProperties)
			{
				Property->CopyCompleteValue_InContainer(Object, Defaults);
			}
		}
	}
	if (bDefaultObject && Class->HasAnyClassFlags(CLASS_Config))
	{
		Object->LoadConfig();
	}
	else if (!bDefaultObject && Class->HasAnyClassFlags(CLASS_Config))
	{
		// Config values live on the class default object (the config loader fills them there).
		if (const UObject* Defaults = Class->GetDefaultObject())
		{
			for (TFieldIterator<FProperty> It(Class); It; ++It)
			{
				if (It->HasAnyPropertyFlags(CPF_Config))
				{
					It->CopyCompleteValue_InContainer(Object, Defaults);
				}
			}
		}
		if (Class->HasAnyClassFlags(CLASS_PerObjectConfig))
		{
			// Runs after the class-wide config values were copied, so values loaded for this one
			// object win over them.
			Object->LoadConfig();
		}
	}
	Object->PostInitProperties();
	return Object;
}

// Adds the type check that the construction path lacks. A null BaseClass skips it, while a null
// Class is an error.
UObject* NewObjectOfClass(const UClass* BaseClass, UObject* Outer, const UClass* Class, FName Name, EObjectFlags Flags)
{
	if (!Class)
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: no class given"));
		return nullptr;
	}
	if (BaseClass && !Class->IsChildOf(BaseClass))
	{
		UE_LOG(LogUObject, Error, TEXT("NewObject: class %s is not a child of %s"), *Class->GetName(), *BaseClass->GetName());
		return nullptr;
	}
	return StaticConstructObject_Internal(Class, Outer, Name, Flags);
}

// Constructs a fresh object of the same class and copies the properties over it. Only the three
// flags in the mask are carried across, so a copy of a default object is an ordinary object.
// Without a name, the copy gets a generated one.
UObject* StaticDuplicateObject(const UObject* Source, UObject* Outer, FName Name)
{
	if (!IsValid(Source))
	{
		return nullptr;
	}
	UClass* Class = Source->GetClass();
	UObject* Copy = StaticConstructObject_Internal(Class, Outer, Name, Source->GetFlags() & (RF_Public | RF_Transactional | RF_Transient));
	if (!Copy)
	{
		return nullptr;
	}
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		// Properties marked this way keep the value that construction gave them.
		if (!It->HasAnyPropertyFlags(CPF_Transient | CPF_DuplicateTransient))
		{
			It->CopyCompleteValue_InContainer(Copy, Source);
		}
	}
	return Copy;
}

UObject* GetClassDefaultObject(const UClass* Class)
{
	return Class ? Class->GetDefaultObject() : nullptr;
}

// One table lookup for a direct child of InOuter; the name is taken whole, not split as a path.
// Objects already found unreachable count as absent, so nobody can pick up an object about to be
// deleted. The garbage flag alone does not hide an object.
UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool bExactClass)
{
	InitUObjectCore();
	FObjectRegistry& Registry = GetRegistry();
	auto Found = Registry.ByOuterAndName.find({ InOuter, InName.GetComparisonIndex(), InName.GetNumber() });
	if (Found == Registry.ByOuterAndName.end())
	{
		return nullptr;
	}
	UObject* Object = Found->second;
	if (FObjectItem* Item = GetItem(Object); !Item || (Item->Flags & EInternalObjectFlags::Unreachable) != EInternalObjectFlags::None)
	{
		return nullptr;
	}
	if (Class && (bExactClass ? Object->GetClass() != Class : !Object->IsA(Class)))
	{
		return nullptr;
	}
	return Object;
}

static FString StripObjectPathDecoration(const FString& Path)
{
	// Class'/Script/Module.Name' and "quoted" forms name the same object.
	FString Result = Path.TrimStartAndEnd();
	int32 Quote = INDEX_NONE;
	if (Result.FindChar(TEXT('\''), Quote))
	{
		int32 LastQuote = INDEX_NONE;
		Result.FindLastChar(TEXT('\''), LastQuote);
		// In Class'/A.B' the quotes are at 5 and 10, so four characters from 6 are kept: /A.B.
		// With a single quote both searches give the same position and the text stays as it is.
		if (LastQuote > Quote)
		{
			Result = Result.Mid(Quote + 1, LastQuote - Quote - 1);
		}
	}
	if (Result.Len() >= 2 && Result[0] == TEXT('"') && Result[Result.Len() - 1] == TEXT('"'))
	{
		Result = Result.Mid(1, Result.Len() - 2);
	}
	return Result;
}

// Descends one object per segment, with '.' and ':' treated alike: "Map:Level.Door" takes three
// lookups, each inside the object found before.
static UObject* FindByRelativePath(UObject* Start, const FString& Path)
{
	UObject* Current = Start;
	int32 Begin = 0;
	// The loop runs one step past the last character so that the final segment, which no separator
	// follows, is looked up too.
	for (int32 Index = 0; Index <= Path.Len(); ++Index)
	{
		if (Index == Path.Len() || Path[Index] == TEXT('.') || Path[Index] == TEXT(':'))
		{
			// An empty segment, as in "A..B", "A." or an empty path, makes the whole search fail.
			if (Index == Begin)
			{
				return nullptr;
			}
			Current = StaticFindObjectFast(nullptr, Current, FName(*Path.Mid(Begin, Index - Begin)));
			if (!Current)
			{
				return nullptr;
			}
			Begin = Index + 1;
		}
	}
	return Current;
}

// Takes one of three routes: relative to InOuter if given, from a package if the path starts with
// '/', otherwise a search for the short name among all objects. Pending class registrations run
// first, so newly added native types can be found.
UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass)
{
	ProcessNewlyLoadedObjects();
	if (!Name || !*Name)
	{
		return nullptr;
	}
	const FString Path = StripObjectPathDecoration(FString(Name));
	UObject* Found = nullptr;
	if (InOuter)
	{
		Found = FindByRelativePath(InOuter, Path);
	}
	else if (Path.StartsWith(TEXT("/")))
	{
		int32 Dot = INDEX_NONE;
		// The first dot ends the package name: "/Game/Map.Map:Level" looks up "/Game/Map" and then
		// "Map:Level" inside it.
		if (Path.FindChar(TEXT('.'), Dot))
		{
			UObject* Package = StaticFindObjectFast(nullptr, nullptr, FName(*Path.Left(Dot)));
			Found = Package ? FindByRelativePath(Package, Path.Mid(Dot + 1)) : nullptr;
		}
		else
		{
			Found = StaticFindObjectFast(nullptr, nullptr, FName(*Path));
		}
	}
	else
	{
		return StaticFindFirstObject(Class, *Path);
	}
	if (Found && Class && (bExactClass ? Found->GetClass() != Class : !Found->IsA(Class)))
	{
		return nullptr;
	}
	return Found;
}

// Scans the slots in order, so the cost grows with their number. If several objects share the
// name, the lowest slot wins, and as slots are reused that need not be the oldest object.
UObject* StaticFindFirstObject(const UClass* Class, const TCHAR* Name)
{
	ProcessNewlyLoadedObjects();
	const FName ShortName(Name);
	for (const FObjectItem& Item : GetRegistry().Items)
	{
		if (Item.Object && (Item.Flags & EInternalObjectFlags::Unreachable) == EInternalObjectFlags::None && Item.Object->GetFName() == ShortName && (!Class || Item.Object->IsA(Class)))
		{
			return Item.Object;
		}
	}
	return nullptr;
}

// While this is null, StaticLoadObject can only return what is already in memory.
static FContentLoaderFunction GContentLoader = nullptr;

void SetContentLoader(FContentLoaderFunction Loader)
{
	GContentLoader = Loader;
}

FContentLoaderFunction GetContentLoader()
{
	return GContentLoader;
}

// Searches memory first, so the loader is asked only when no object of the wanted class is found
// there. The loader's result is checked against Class again, because it may return something of
// another type.
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name)
{
	if (UObject* Found = StaticFindObject(Class, InOuter, Name))
	{
		return Found;
	}
	if (!Name || !*Name)
	{
		return nullptr;
	}
	FString Path = StripObjectPathDecoration(FString(Name));
	if (InOuter)
	{
		// The loader gets no outer, so a relative name is made into a full path first.
		Path = InOuter->GetPathName() + TEXT(".") + Path;
	}
	UObject* Loaded = GContentLoader ? GContentLoader(Class, Path) : nullptr;
	if (Loaded && Class && !Loaded->IsA(Class))
	{
		UE_LOG(LogUObject, Warning, TEXT("%s is a %s, not a %s"), *Path, *Loaded->GetClass()->GetName(), *Class->GetName());
		return nullptr;
	}
	if (!Loaded)
	{
		UE_LOG(LogUObject, Warning, TEXT("Failed to find object %s"), *Path);
	}
	return Loaded;
}

// Two checks are needed: the loaded object must itself be a class, and that class must derive from
// BaseClass. A null BaseClass accepts any class.
UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name)
{
	UClass* Class = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), InOuter, Name));
	if (Class && BaseClass && !Class->IsChildOf(BaseClass))
	{
		UE_LOG(LogUObject, Warning, TEXT("%s is not a child class of %s"), *Class->GetPathName(), *BaseClass->GetName());
		return nullptr;
	}
	return Class;
}

// Counts living objects, unlike GetObjectArrayNum, which also counts free slots.
int32 GetNumObjects()
{
	return (int32)GetRegistry().LiveObjects.size();
}

FGCObject::FGCObject()
{
	GetRegistry().GCObjects.push_back(this);
}

// The registry lists holders by address, so a copy has to register itself; copying the base must
// not skip that.
FGCObject::FGCObject(const FGCObject&)
	: FGCObject()
{
}

FGCObject::~FGCObject()
{
	std::vector<FGCObject*>& Objects = GetRegistry().GCObjects;
	Objects.erase(std::remove(Objects.begin(), Objects.end(), this), Objects.end());
}

// Visits only the properties on the struct's reference link. The collector receives the stored
// values themselves and may set a reference to null in the container.
void FReferenceCollector::AddPropertyReferences(const UStruct* Struct, void* Container, const UObject* ReferencingObject)
{
	if (!Struct || !Container)
	{
		return;
	}
	for (FProperty* Property : Struct->GetReferenceLink())
	{
		Property->VisitReferences(Property->ContainerPtrToValuePtr(Container), *this, ReferencingObject);
	}
}

namespace UE::CoreUObject::Private
{
	// State of a slot during one collection. Garbage is decided before marking starts and never
	// changes to Marked, so references cannot rescue such an object.
	enum class EMark : uint8
	{
		Unmarked,
		Marked,
		Garbage,
	};

	// Turns each reported reference into a mark and a worklist entry, and clears those that point
	// to freed or garbage objects. It borrows both vectors from CollectGarbage and must not
	// outlive them.
	class FMarkingCollector final : public FReferenceCollector
	{
	public:
		FMarkingCollector(std::vector<EMark>& InMarks, std::vector<UObject*>& InWorklist)
			: Marks(InMarks), Worklist(InWorklist)
		{
		}

		void AddReferencedObject(UObject*& Object, const UObject* ReferencingObject) override
		{
			if (!Object)
			{
				return;
			}
			// Has to come before the index is read, because that read goes through the pointer and
			// the object may be freed.
			if (!IsLiveObject(Object))
			{
				// Already freed: a reference reflection saw but nobody cleared. Clearing it is the only safe reading.
				Object = nullptr;
				return;
			}
			const int32 Index = FObjectAccess::GetIndex(Object);
			// Slots added after the collection began have no mark. The sweep does not reach them
			// either, so such objects simply survive.
			if (Index >= (int32)Marks.size())
			{
				return;
			}
			if (Marks[Index] == EMark::Garbage)
			{
				// Object refers to the holder's own variable, so this nulls the holder's reference
				// before the target is deleted.
				Object = nullptr;
				return;
			}
			Mark(Object);
		}

		void Mark(UObject* Object)
		{
			const int32 Index = FObjectAccess::GetIndex(Object);
			if (Index >= 0 && Index < (int32)Marks.size() && Marks[Index] == EMark::Unmarked)
			{
				// Marking before queueing puts each object on the worklist at most once, which is
				// what ends the walk on circular references.
				Marks[Index] = EMark::Marked;
				Worklist.push_back(Object);
			}
		}

	private:
		std::vector<EMark>& Marks;
		std::vector<UObject*>& Worklist;
	};
}

static double GLastCollectionSeconds = 0.0;

// A stop-the-world mark and sweep. It excludes garbage, marks the roots, follows references until
// the worklist is empty, and then destroys the rest in three passes. KeepFlags names further
// objects to treat as roots; RF_NoFlags adds none.
void CollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	FObjectRegistry& Registry = GetRegistry();
	if (Registry.bCollecting)
	{
		return;
	}
	ProcessNewlyLoadedObjects();
	FCoreUObjectDelegates::GetPreGarbageCollectDelegate().Broadcast();
	Registry.bCollecting = true;

	// Taken after the registrations and the broadcast, so objects made by those are part of this
	// collection. The number then stays fixed, although the registry may still grow.
	const int32 NumSlots = (int32)Registry.Items.size();
	std::vector<EMark> Marks(NumSlots, EMark::Unmarked);
	// What each slot held when marking began: an object made while marking (a type linked on first use, say) may
	// take a freed slot, was never marked, and must not be swept with the unreachable ones.
	std::vector<UObject*> ObjectsAtStart(NumSlots, nullptr);
	for (int32 Index = 0; Index < NumSlots; ++Index)
	{
		ObjectsAtStart[Index] = Registry.Items[Index].Object;
	}
	std::vector<UObject*> Worklist;
	std::unordered_map<const UObject*, std::vector<UObject*>> DefaultSubobjects;

	// An object inside a garbage outer goes with it, so nothing is left with a freed outer.
	for (int32 Index = 0; Index < NumSlots; ++Index)
	{
		UObject* Object = Registry.Items[Index].Object;
		if (!Object)
		{
			continue;
		}
		// The walk starts at the object itself and goes up to its package. If A holds B and B
		// holds C, flagging A as garbage marks all three.
		for (const UObject* Outer = Object; Outer; Outer = Outer->GetOuter())
		{
			if (Outer->IsGarbage())
			{
				Marks[Index] = EMark::Garbage;
				break;
			}
		}
		// Collected per outer so that a living outer keeps its default subobjects, even if no
		// property refers to them.
		if (Object->HasAnyFlags(RF_DefaultSubObject) && Object->GetOuter())
		{
			DefaultSubobjects[Object->GetOuter()].push_back(Object);
		}
	}

	FMarkingCollector Collector(Marks, Worklist);
	for (int32 Index = 0; Index < NumSlots; ++Index)
	{
		const FObjectItem& Item = Registry.Items[Index];
		if (!Item.Object || Marks[Index] == EMark::Garbage)
		{
			continue;
		}
		const bool bRooted = (Item.Flags & EInternalObjectFlags::RootSet) != EInternalObjectFlags::None || Item.StrongReferences > 0;
		const bool bKept = Item.Object->HasAnyFlags(RF_ClassDefaultObject | RF_MarkAsNative) || (KeepFlags != RF_NoFlags && Item.Object->HasAnyFlags(KeepFlags));
		if (bRooted || bKept)
		{
			Collector.Mark(Item.Object);
		}
	}
	// Iterates over a copy, because a holder constructed during these calls would change the
	// registered list.
	for (FGCObject* GCObject : std::vector<FGCObject*>(Registry.GCObjects))
	{
		GCObject->AddReferencedObjects(Collector);
	}

	// An explicit list takes the place of recursion, so long reference chains cannot exhaust the
	// call stack.
	while (!Worklist.empty())
	{
		UObject* Object = Worklist.back();
		Worklist.pop_back();
		if (UObject* Outer = Object->GetOuter())
		{
			// An object keeps its outer alive. Outer is a local copy here, so the collector cannot
			// alter the object's own outer through it.
			Collector.AddReferencedObject(Outer, Object);
		}
		if (auto Found = DefaultSubobjects.find(Object); Found != DefaultSubobjects.end())
		{
			for (UObject* Subobject : Found->second)
			{
				UObject* Reference = Subobject;
				Collector.AddReferencedObject(Reference, Object);
			}
		}
		UClass* Class = Object->GetClass();
		if (!Class)
		{
			continue;
		}
		Collector.AddPropertyReferences(Class, Object, Object);
		// Covers references that are not reflected properties and that the walk above therefore
		// cannot see.
		if (Class->ClassAddReferencedObjects)
		{
			Class->ClassAddReferencedObjects(Object, Collector);
		}
	}

	std::vector<UObject*> Unreachable;
	for (int32 Index = 0; Index < NumSlots; ++Index)
	{
		FObjectItem& Item = Registry.Items[Index];
		// Both unmarked and garbage slots are swept. The comparison protects newcomers: if slot 5
		// was empty at the start and an object took it during marking, its mark is still Unmarked,
		// but the recorded pointer is null and the object stays.
		if (Item.Object && Item.Object == ObjectsAtStart[Index] && Marks[Index] != EMark::Marked)
		{
			// From here on the name lookups skip the object, while its memory and slot last until
			// the delete below.
			Item.Flags |= EInternalObjectFlags::Unreachable;
			Unreachable.push_back(Item.Object);
		}
	}
	// Each stage finishes for all objects before the next begins, so an object may still touch
	// another dying one in BeginDestroy or FinishDestroy. The flags ensure that neither is called
	// a second time from here.
	for (UObject* Object : Unreachable)
	{
		if (!Object->HasAnyFlags(RF_BeginDestroyed))
		{
			Object->SetFlags(RF_BeginDestroyed);
			Object->BeginDestroy();
		}
	}
	for (UObject* Object : Unreachable)
	{
		if (!Object->HasAnyFlags(RF_FinishDestroyed))
		{
			Object->SetFlags(RF_FinishDestroyed);
			Object->FinishDestroy();
		}
	}
	for (UObject* Object : Unreachable)
	{
		// The destructor gives the slot and the name back through UnregisterDestroyedObject.
		delete Object;
	}

	// Cleared before the broadcast, so a handler that starts another collection is not turned
	// away.
	Registry.bCollecting = false;
	GLastCollectionSeconds = FPlatformTime::Seconds();
	FCoreUObjectDelegates::GetPostGarbageCollect().Broadcast();
}

// The interval runs from the end of the last collection, whoever started it. With 60 seconds and a
// last collection at 100, a call at 150 returns false and one at 160 collects.
bool CollectGarbageIfDue(double IntervalSeconds)
{
	if (FPlatformTime::Seconds() - GLastCollectionSeconds < IntervalSeconds)
	{
		return false;
	}
	CollectGarbage();
	return true;
}

double GetLastGarbageCollectionTime()
{
	return GLastCollectionSeconds;
}
