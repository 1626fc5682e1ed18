#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class FGCObject;

namespace UE::CoreUObject::Private
{
	struct FObjectItem
	{
		UObject* Object = nullptr;
		int32 SerialNumber = 0;
		EInternalObjectFlags Flags = EInternalObjectFlags::None;
		int32 StrongReferences = 0;
	};

	struct FOuterAndName
	{
		const UObject* Outer;
		uint32 ComparisonIndex;
		int32 Number;
		bool operator==(const FOuterAndName& Other) const = default;
	};

	struct FOuterAndNameHash
	{
		size_t operator()(const FOuterAndName& Key) const
		{
			return std::hash<const void*>()(Key.Outer) ^ (size_t(Key.ComparisonIndex) * 0x9E3779B97F4A7C15ull) ^ size_t(Key.Number);
		}
	};

	/** Every object's slot, the name index and the non-object roots. Lives for the whole program. */
	struct FObjectRegistry
	{
		std::vector<FObjectItem> Items;
		std::vector<int32> FreeSlots;
		int32 NextSerialNumber = 1;
		std::unordered_map<FOuterAndName, UObject*, FOuterAndNameHash> ByOuterAndName;
		std::unordered_set<const UObject*> LiveObjects;
		std::vector<FGCObject*> GCObjects;
		std::vector<void (*)()> PendingRegistrations;
		bool bCollecting = false;
	};

	FObjectRegistry& GetRegistry();

	/** Makes the core classes and packages; idempotent. */
	void InitUObjectCore();
	/** Runs the queued registrations of generated types. */
	void ProcessNewlyLoadedObjects();

	struct FObjectAccess
	{
		static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
		static void SetOuter(UObject* Object, UObject* Outer) { Object->OuterPrivate = Outer; }
		static void SetName(UObject* Object, FName Name) { Object->NamePrivate = Name; }
		static int32 GetIndex(const UObject* Object) { return Object->InternalIndex; }
		static void SetIndex(UObject* Object, int32 Index) { Object->InternalIndex = Index; }
	};

	void RegisterObjectName(UObject* Object);
	void UnregisterObjectName(UObject* Object);
	FObjectItem* GetItem(const UObject* Object);
	bool IsLiveObject(const UObject* Object);

	/** Creates a core type object before NewObject can work: the caller sets class and outer as they come. */
	UObject* ConstructIntrinsic(UObject* (*Construct)(), UClass* Class, UObject* Outer, FName Name, bool bRegisterName);

	UPackage* FindOrCreateScriptPackage(const TCHAR* PackageName);
}
