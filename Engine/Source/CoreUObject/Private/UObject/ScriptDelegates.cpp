/*
 * Holds script delegates as a weak object pointer plus a function name, and resolves that name by
 * reflection on each call. A checked bind and a later call both compare a signature id, because
 * parameters travel as untyped memory. A single delegate goes from ProcessDelegate to
 * InvokeFunction, while a multicast delegate walks a copy of its invocation list and sends each
 * entry down the same path. Dead targets are tolerated: calls skip them, and Add and RemoveAll
 * drop their entries. Object matching for removal goes through the object registry, so that it
 * still works while the target is being collected.
 */
#include "UObject/ScriptDelegates.h"

#include "ObjectRegistry.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UFunctionDelegateInstance.h"

#include <cstring>

namespace UE::CoreUObject::Private
{
	// Keeps what follows the last "::" and then trims both ends: "&UDoor::OnOpen)" becomes
	// "OnOpen)" and then "OnOpen". Text without "::" only loses its leading '&' and spaces and its
	// trailing spaces and ')'. The pointer must not be null, since it is read at once.
	FName FunctionNameFromQualified(const char* QualifiedName)
	{
		const char* Name = QualifiedName;
		for (const char* Cursor = QualifiedName; *Cursor; ++Cursor)
		{
			if (Cursor[0] == ':' && Cursor[1] == ':')
			{
				Name = Cursor + 2;
			}
		}
		while (*Name == '&' || *Name == ' ')
		{
			++Name;
		}
		std::string Trimmed(Name);
		while (!Trimmed.empty() && (Trimmed.back() == ' ' || Trimmed.back() == ')'))
		{
			Trimmed.pop_back();
		}
		return FName(Trimmed.c_str());
	}

	// Returns the function only if it exists and has exactly this signature id. The ids are
	// compared as addresses, so both sides must take theirs from the same place. Every failure
	// gives null, but a null object is the one case that is not logged.
	UFunction* FindFunctionForBinding(UObject* Object, FName FunctionName, const void* SignatureId)
	{
		if (!Object)
		{
			return nullptr;
		}
		UFunction* Function = Object->FindFunction(FunctionName);
		if (!Function)
		{
			UE_LOG(LogUObject, Error, TEXT("Cannot bind %s: %s has no reflected function of that name"), *FunctionName.ToString(), *Object->GetName());
			return nullptr;
		}
		if (Function->GetSignatureId() != SignatureId)
		{
			UE_LOG(LogUObject, Error, TEXT("Cannot bind %s::%s: its parameters differ from the delegate's"), *Object->GetClass()->GetName(), *FunctionName.ToString());
			return nullptr;
		}
		return Function;
	}

	bool InvokeFunction(UObject* Object, FName FunctionName, const void* SignatureId, void* Parms, void* ReturnValue)
	{
		if (!IsValid(Object))
		{
			return false;
		}
		// The lookup is repeated on each call because a delegate stores a name, not a function
		// pointer. The signature is compared again as well, since BindUFunction stores names
		// without checking them and Parms must match the layout the function expects.
		UFunction* Function = Object->FindFunction(FunctionName);
		if (!Function || Function->GetSignatureId() != SignatureId)
		{
			UE_LOG(LogUObject, Warning, TEXT("Delegate target %s::%s is missing or has another signature"), *Object->GetClass()->GetName(), *FunctionName.ToString());
			return false;
		}
		return Function->Invoke(Object, Parms, ReturnValue);
	}
}

using namespace UE::CoreUObject::Private;

void FScriptDelegate::BindUFunction(UObject* InObject, const FName& InFunctionName)
{
	Object = InObject;
	// A null object also clears the name, so the delegate compares and reports as unbound instead
	// of keeping half a binding.
	FunctionName = InObject ? InFunctionName : FName();
}

// Validates before storing. A failed bind also discards whatever was bound earlier, so after false
// the delegate is never left pointing at its old target.
bool FScriptDelegate::BindChecked(UObject* InObject, const FName& InFunctionName, const void* SignatureId)
{
	if (!InObject || !FindFunctionForBinding(InObject, InFunctionName, SignatureId))
	{
		Unbind();
		return false;
	}
	BindUFunction(InObject, InFunctionName);
	return true;
}

void FScriptDelegate::Unbind()
{
	Object.Reset();
	FunctionName = FName();
}

// Says only that there is a name and a valid object. Whether the object has a function of that
// name is found out when the delegate is called.
bool FScriptDelegate::IsBound() const
{
	return !FunctionName.IsNone() && Object.IsValid();
}

bool FScriptDelegate::IsBoundToObject(const void* InUserObject) const
{
	return InUserObject && Object.Get() == InUserObject;
}

namespace
{
	/** The weak pointer's object while it is still in memory, even when the collector is about to destroy it. */
	UObject* GetEvenIfUnreachable(const FWeakObjectPtr& Weak)
	{
		const UE::CoreUObject::Private::FObjectRegistry& Registry = UE::CoreUObject::Private::GetRegistry();
		const int32 Index = Weak.GetObjectIndex();
		if (Index < 0 || Index >= (int32)Registry.Items.size())
		{
			return nullptr;
		}
		const UE::CoreUObject::Private::FObjectItem& Item = Registry.Items[Index];
		// The serial number tells a reused slot from the original one. If the pointer was made for
		// slot 7 with serial 40 and the slot now holds serial 95, the numbers differ and the
		// result is null, not the newcomer.
		return Item.SerialNumber == Weak.GetSerialNumber() ? Item.Object : nullptr;
	}
}

bool FScriptDelegate::IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const
{
	// An object being collected unbinds itself in BeginDestroy, when it is already unreachable.
	return InUserObject && GetEvenIfUnreachable(Object) == InUserObject;
}

// Tells the multicast list which entries it may drop: those without a function name and those
// whose object can no longer be obtained.
bool FScriptDelegate::IsCompactable() const
{
	return FunctionName.IsNone() || !Object.Get(true);
}

UObject* FScriptDelegate::GetUObject() const
{
	return Object.Get();
}

FString FScriptDelegate::ToString() const
{
	UObject* Target = Object.Get();
	return Target ? Target->GetPathName() + TEXT(".") + FunctionName.ToString() : FString(TEXT("<Unbound>"));
}

// False means that nothing was called, or that the function's own Invoke returned false.
// ReturnValue may be null, as it is for multicast calls.
bool FScriptDelegate::ProcessDelegate(void* Parms, void* ReturnValue, const void* SignatureId) const
{
	UObject* Target = Object.Get();
	if (!Target || FunctionName.IsNone())
	{
		return false;
	}
	return InvokeFunction(Target, FunctionName, SignatureId, Parms, ReturnValue);
}

bool FMulticastScriptDelegate::IsBound() const
{
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (Delegate.IsBound())
		{
			return true;
		}
	}
	return false;
}

bool FMulticastScriptDelegate::Contains(const FScriptDelegate& Delegate) const
{
	return InvocationList.Contains(Delegate);
}

// Matches by object and name, even for an object already flagged unreachable, so the answer agrees
// with what Remove would take out.
bool FMulticastScriptDelegate::Contains(const UObject* InObject, FName InFunctionName) const
{
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (Delegate.GetFunctionName() == InFunctionName && Delegate.IsBoundToObjectEvenIfUnreachable(InObject))
		{
			return true;
		}
	}
	return false;
}

// Does not look for duplicates: adding the same delegate twice makes it run twice per broadcast.
// AddUnique is the variant that checks first.
void FMulticastScriptDelegate::Add(const FScriptDelegate& Delegate)
{
	// Entries whose objects are gone make room first, so long-lived lists stay short.
	InvocationList.RemoveAll([](const FScriptDelegate& Entry) { return Entry.IsCompactable(); });
	InvocationList.Add(Delegate);
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& Delegate)
{
	if (!Contains(Delegate))
	{
		Add(Delegate);
	}
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& Delegate)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& Entry) { return Entry == Delegate; });
}

void FMulticastScriptDelegate::Remove(const UObject* InObject, FName InFunctionName)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& Entry) { return Entry.GetFunctionName() == InFunctionName && Entry.IsBoundToObjectEvenIfUnreachable(InObject); });
}

// Drops every function bound to this object and, in the same pass, entries that are dead for other
// reasons.
void FMulticastScriptDelegate::RemoveAll(const void* UserObject)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& Entry) { return Entry.IsBoundToObjectEvenIfUnreachable(UserObject) || Entry.IsCompactable(); });
}

TArray<UObject*> FMulticastScriptDelegate::GetAllObjects() const
{
	TArray<UObject*> Objects;
	for (const FScriptDelegate& Delegate : InvocationList)
	{
		if (UObject* Object = Delegate.GetUObject())
		{
			// An object bound with several functions is listed once.
			Objects.AddUnique(Object);
		}
	}
	return Objects;
}

// Order counts: lists holding A, B and B, A are unequal although they call the same functions.
bool FMulticastScriptDelegate::operator==(const FMulticastScriptDelegate& Other) const
{
	if (InvocationList.Num() != Other.InvocationList.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < InvocationList.Num(); ++Index)
	{
		if (InvocationList[Index] != Other.InvocationList[Index])
		{
			return false;
		}
	}
	return true;
}

bool FMulticastScriptDelegate::CheckSignature(UObject* InObject, FName InFunctionName, const void* SignatureId) const
{
	return InObject && FindFunctionForBinding(InObject, InFunctionName, SignatureId) != nullptr;
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Parms, const void* SignatureId) const
{
	// A copy, so handlers may bind, unbind or destroy while it runs; an entry removed meanwhile is still called
	// only if it is still in the live list.
	const TArray<FScriptDelegate> Snapshot = InvocationList;
	for (const FScriptDelegate& Delegate : Snapshot)
	{
		// Both tests are repeated per entry because an earlier handler may have destroyed this
		// target or removed its entry. Entries added during the broadcast are not in the copy and
		// first run at the next one.
		if (!Delegate.IsBound() || !InvocationList.Contains(Delegate))
		{
			continue;
		}
		Delegate.ProcessDelegate(Parms, nullptr, SignatureId);
	}
}
