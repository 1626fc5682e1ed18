/*
 * Refers to objects and classes by path, so a reference can be held, compared and hashed before
 * its target is loaded. FSoftObjectPtr keeps the path and a weak pointer side by side; the two
 * templates wrap it and narrow the result, by Cast for objects and by a base-class test for
 * classes. Get may return null for a path that is set, and LoadSynchronous is the call that can
 * load the target.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtrTemplates.h"

/** A path plus the object once it is found; does not keep the object alive. */
struct FSoftObjectPtr
{
	FSoftObjectPtr() = default;
	FSoftObjectPtr(const FSoftObjectPath& InPath)
		: Path(InPath)
	{
	}
	FSoftObjectPtr(const UObject* Object)
		: Path(Object), Weak(Object)
	{
	}

	UObject* Get() const;
	const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
	FString ToString() const { return Path.ToString(); }
	bool IsNull() const { return Path.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	/* A path is set but Get finds no object; an empty pointer is neither valid nor pending. */
	bool IsPending() const { return !IsNull() && !IsValid(); }
	void Reset()
	{
		Path.Reset();
		Weak.Reset();
	}
	UObject* LoadSynchronous() const;
	/* Compares paths alone, so a pointer that has found its object equals one that has not. The
	   hash uses the path too, which keeps the two equal as map keys. */
	bool operator==(const FSoftObjectPtr& Other) const { return Path == Other.Path; }
	friend uint32 GetTypeHash(const FSoftObjectPtr& Ptr) { return GetTypeHash(Ptr.Path); }

private:
	FSoftObjectPath Path;
	/* Mutable, so that const members such as Get may store the object here. */
	mutable FWeakObjectPtr Weak;
};

template<class T>
struct TSoftObjectPtr
{
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& Path)
		: Soft(Path)
	{
	}
	TSoftObjectPtr(const T* Object)
		: Soft(static_cast<const UObject*>(Object))
	{
	}
	template<class U>
		requires std::is_convertible_v<U*, T*>
	TSoftObjectPtr(const TObjectPtr<U>& Object)
		: Soft(static_cast<const UObject*>(Object.Get()))
	{
	}

	/* Null when the object is not in memory, and also when it is there but is not a T. */
	T* Get() const { return Cast<T>(Soft.Get()); }
	T* operator->() const { return Get(); }
	/** Resolves through the content loader when the object is not in memory yet. */
	T* LoadSynchronous() const { return Cast<T>(Soft.LoadSynchronous()); }
	bool IsNull() const { return Soft.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	/* Asks the untyped pointer: with a loaded object that is not a T, this is false and so is
	   IsValid. */
	bool IsPending() const { return Soft.IsPending(); }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Soft.Reset(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Soft.ToSoftObjectPath(); }
	FString ToString() const { return Soft.ToString(); }
	FString GetAssetName() const { return Soft.ToSoftObjectPath().GetAssetName(); }
	FString GetLongPackageName() const { return Soft.ToSoftObjectPath().GetLongPackageName(); }
	bool operator==(const TSoftObjectPtr& Other) const { return Soft == Other.Soft; }
	friend uint32 GetTypeHash(const TSoftObjectPtr& Ptr) { return GetTypeHash(Ptr.Soft); }

private:
	FSoftObjectPtr Soft;
};

template<class T>
struct TSoftClassPtr
{
	TSoftClassPtr() = default;
	TSoftClassPtr(std::nullptr_t) {}
	TSoftClassPtr(const FSoftObjectPath& Path)
		: Soft(Path)
	{
	}
	TSoftClassPtr(const UClass* Class)
		: Soft(static_cast<const UObject*>(Class))
	{
	}

	UClass* Get() const { return Checked(Cast<UClass>(Soft.Get())); }
	UClass* LoadSynchronous() const { return Checked(Cast<UClass>(Soft.LoadSynchronous())); }
	bool IsNull() const { return Soft.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }
	bool IsPending() const { return Soft.IsPending(); }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Soft.Reset(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Soft.ToSoftObjectPath(); }
	FString ToString() const { return Soft.ToString(); }
	FString GetAssetName() const { return Soft.ToSoftObjectPath().GetAssetName(); }
	bool operator==(const TSoftClassPtr& Other) const { return Soft == Other.Soft; }
	friend uint32 GetTypeHash(const TSoftClassPtr& Ptr) { return GetTypeHash(Ptr.Soft); }

private:
	/* Accepts T's own class and classes derived from it. A loaded class outside that family reads
	   as null, just like one that is not loaded. */
	static UClass* Checked(UClass* Class) { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
	FSoftObjectPtr Soft;
};
