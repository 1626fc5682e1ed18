/*
 * Holds a UObject together with the address of one of its native interfaces. The untyped base
 * stores whatever two pointers it is given, while the template works out the interface address
 * from the object, or the object from the interface, so that the pair matches. Equality, hashing
 * and the bool test look at the object alone, and calls go through the interface address.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

/** An object and its native interface part, kept together; compares and hashes by the object. */
class FScriptInterface
{
public:
	FScriptInterface() = default;
	FScriptInterface(UObject* InObject, void* InInterface)
		: ObjectPointer(InObject), InterfacePointer(InInterface)
	{
	}

	UObject* GetObject() const { return ObjectPointer; }
	TObjectPtr<UObject>& GetObjectRef() { return ObjectPointer; }
	/* A null object hides the stored address, so clearing the object through GetObjectRef is
	   enough to make this return null. */
	void* GetInterface() const { return ObjectPointer ? InterfacePointer : nullptr; }
	/* Leaves InterfacePointer as it was: after changing the object here, call SetInterface too, or
	   the old object's address is handed out. */
	void SetObject(UObject* InObject) { ObjectPointer = InObject; }
	void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
	explicit operator bool() const { return ObjectPointer != nullptr; }
	bool operator==(const FScriptInterface& Other) const { return ObjectPointer == Other.ObjectPointer; }
	friend uint32 GetTypeHash(const FScriptInterface& Value) { return GetTypeHash(Value.ObjectPointer); }

protected:
	TObjectPtr<UObject> ObjectPointer;
	void* InterfacePointer = nullptr;
};

template<class InterfaceType>
class TScriptInterface : public FScriptInterface
{
public:
	TScriptInterface() = default;
	TScriptInterface(std::nullptr_t) {}
	/** From an object: the interface part is set when the object's class implements the interface. */
	template<class U>
		requires std::is_convertible_v<U*, const UObject*>
	TScriptInterface(U* Source)
	{
		SetObject(Source);
	}
	template<class U>
		requires std::is_convertible_v<U*, const UObject*>
	TScriptInterface(const TObjectPtr<U>& Source)
	{
		SetObject(Source.Get());
	}
	/** From the interface part of an object. */
	TScriptInterface(InterfaceType* Source)
	{
		if (Source)
		{
			ObjectPointer = Source->_getUObject();
			InterfacePointer = Source;
		}
	}

	/* Hides the base SetObject, which updates one pointer only. Through an FScriptInterface
	   reference the base version runs, since neither is virtual. */
	void SetObject(UObject* InObject)
	{
		ObjectPointer = InObject;
		InterfacePointer = InObject ? InObject->GetInterfaceAddress(InterfaceType::UClassType::StaticClass()) : nullptr;
	}

	InterfaceType* GetInterface() const { return static_cast<InterfaceType*>(FScriptInterface::GetInterface()); }
	InterfaceType* operator->() const { return GetInterface(); }
	InterfaceType& operator*() const { return *GetInterface(); }
	bool operator==(const TScriptInterface& Other) const { return ObjectPointer == Other.ObjectPointer; }
	bool operator==(const UObject* Other) const { return ObjectPointer == Other; }
	bool operator==(std::nullptr_t) const { return ObjectPointer == nullptr; }
	explicit operator bool() const { return ObjectPointer != nullptr; }
	friend uint32 GetTypeHash(const TScriptInterface& Value) { return GetTypeHash(Value.ObjectPointer); }
};
