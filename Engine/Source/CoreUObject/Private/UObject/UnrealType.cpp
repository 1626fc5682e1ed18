/*
 * Gives reflected properties their run-time behaviour on untyped memory: naming the C++ type,
 * resolving the enum, struct or class they refer to, and constructing, copying, comparing and
 * reference-visiting a value. LinkTypes turns registered getter functions or names into pointers
 * that the type names and struct visits read, so linking comes first; until then the names use
 * generic text such as "enum" or "UObject". Container properties own their inner properties, reach
 * the container through Ops and hand elements to the inner property. Reference visits may write to
 * the value: a dead reference is nulled, but a dead set element or map key is removed.
 */
#include "UObject/UnrealType.h"

#include "ObjectRegistry.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"

using namespace UE::CoreUObject::Private;

FFieldClass* FField::StaticClass()
{
	// A function-local static is built on the first call, so the class is ready even when another
	// file's static initializers ask for it.
	static FFieldClass Class(TEXT("Field"), nullptr);
	return &Class;
}

IMPLEMENT_FIELD_CLASS(FProperty)
IMPLEMENT_FIELD_CLASS(FNumericProperty)
IMPLEMENT_FIELD_CLASS(FInt8Property)
IMPLEMENT_FIELD_CLASS(FInt16Property)
IMPLEMENT_FIELD_CLASS(FIntProperty)
IMPLEMENT_FIELD_CLASS(FInt64Property)
IMPLEMENT_FIELD_CLASS(FUInt16Property)
IMPLEMENT_FIELD_CLASS(FUInt32Property)
IMPLEMENT_FIELD_CLASS(FUInt64Property)
IMPLEMENT_FIELD_CLASS(FFloatProperty)
IMPLEMENT_FIELD_CLASS(FDoubleProperty)
IMPLEMENT_FIELD_CLASS(FByteProperty)
IMPLEMENT_FIELD_CLASS(FBoolProperty)
IMPLEMENT_FIELD_CLASS(FStrProperty)
IMPLEMENT_FIELD_CLASS(FNameProperty)
IMPLEMENT_FIELD_CLASS(FTextProperty)
IMPLEMENT_FIELD_CLASS(FEnumProperty)
IMPLEMENT_FIELD_CLASS(FStructProperty)
IMPLEMENT_FIELD_CLASS(FObjectPropertyBase)
IMPLEMENT_FIELD_CLASS(FObjectProperty)
IMPLEMENT_FIELD_CLASS(FClassProperty)
IMPLEMENT_FIELD_CLASS(FWeakObjectProperty)
IMPLEMENT_FIELD_CLASS(FSoftObjectProperty)
IMPLEMENT_FIELD_CLASS(FSoftClassProperty)
IMPLEMENT_FIELD_CLASS(FInterfaceProperty)
IMPLEMENT_FIELD_CLASS(FArrayProperty)
IMPLEMENT_FIELD_CLASS(FSetProperty)
IMPLEMENT_FIELD_CLASS(FMapProperty)
IMPLEMENT_FIELD_CLASS(FDelegateProperty)
IMPLEMENT_FIELD_CLASS(FMulticastDelegateProperty)

template<class T>
FString TProperty_Numeric<T>::GetCPPType() const
{
	// The last branch has no test, so a T without a branch of its own would be named "double". A
	// new numeric type needs a branch here and an instantiation below.
	if constexpr (std::is_same_v<T, int8>) return TEXT("int8");
	else if constexpr (std::is_same_v<T, int16>) return TEXT("int16");
	else if constexpr (std::is_same_v<T, int32>) return TEXT("int32");
	else if constexpr (std::is_same_v<T, int64>) return TEXT("int64");
	else if constexpr (std::is_same_v<T, uint8>) return TEXT("uint8");
	else if constexpr (std::is_same_v<T, uint16>) return TEXT("uint16");
	else if constexpr (std::is_same_v<T, uint32>) return TEXT("uint32");
	else if constexpr (std::is_same_v<T, uint64>) return TEXT("uint64");
	else if constexpr (std::is_same_v<T, float>) return TEXT("float");
	else return TEXT("double");
}

// The template's member is defined in this source file, so other files can link only against the
// types instantiated in this list.
template class TProperty_Numeric<int8>;
template class TProperty_Numeric<int16>;
template class TProperty_Numeric<int32>;
template class TProperty_Numeric<int64>;
template class TProperty_Numeric<uint8>;
template class TProperty_Numeric<uint16>;
template class TProperty_Numeric<uint32>;
template class TProperty_Numeric<uint64>;
template class TProperty_Numeric<float>;
template class TProperty_Numeric<double>;

// The getter runs only while Enum is null, so a repeated call changes nothing once it is resolved.
// A plain byte has no EnumFunc and keeps a null Enum.
void FByteProperty::LinkTypes()
{
	if (!Enum && EnumFunc)
	{
		Enum = EnumFunc();
	}
}

FString FByteProperty::GetCPPType() const
{
	// An enum named EColor gives "TEnumAsByte<EColor>"; without an enum the property is a plain
	// number.
	return Enum ? FString(TEXT("TEnumAsByte<")) + Enum->GetName() + TEXT(">") : FString(TEXT("uint8"));
}

bool FBoolProperty::GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex) const
{
	// A bitfield has no address, so its getter takes the whole container instead of a value
	// pointer. ArrayIndex plays no part there, as C++ has no arrays of bitfields.
	return BitGetter ? BitGetter(Container) : GetPropertyValue(ContainerPtrToValuePtr(Container, ArrayIndex));
}

void FBoolProperty::SetPropertyValue_InContainer(void* Container, bool bValue, int32 ArrayIndex) const
{
	if (BitSetter)
	{
		BitSetter(Container, bValue);
	}
	else
	{
		SetPropertyValue(ContainerPtrToValuePtr(Container, ArrayIndex), bValue);
	}
}

// Goes through the two accessors above instead of copying memory: a byte copy would also overwrite
// neighbouring bitfields that share the byte.
void FBoolProperty::CopyCompleteValue_InContainer(void* Dest, const void* Src) const
{
	SetPropertyValue_InContainer(Dest, GetPropertyValue_InContainer(Src));
}

bool FBoolProperty::Identical_InContainer(const void* A, const void* B, uint32 PortFlags) const
{
	return GetPropertyValue_InContainer(A) == GetPropertyValue_InContainer(B);
}

// Only the display strings are compared, so texts that show the same words are identical whatever
// else they carry, while "Start" and "start" differ.
bool FTextProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	return GetPropertyValue(A).ToString().Equals(GetPropertyValue(B).ToString(), ESearchCase::CaseSensitive);
}

FEnumProperty::~FEnumProperty()
{
	// The property owns UnderlyingProp, so nothing else may delete it.
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType() const
{
	return Enum ? Enum->CppType : FString(TEXT("enum"));
}

void FEnumProperty::LinkTypes()
{
	if (!Enum && EnumFunc)
	{
		Enum = EnumFunc();
	}
}

FString FStructProperty::GetCPPType() const
{
	return Struct ? Struct->GetStructCPPName() : FString(TEXT("struct"));
}

void FStructProperty::LinkTypes()
{
	if (!Struct && StructFunc)
	{
		Struct = StructFunc();
	}
}

// May answer true for a struct that turns out to hold nothing, which costs one empty visit. A
// wrong false would make callers such as the map visit skip live references.
bool FStructProperty::ContainsObjectReference() const
{
	if (!Struct)
	{
		return false;
	}
	// The reference link is still being built while the struct is linking, so its count cannot
	// settle the answer yet.
	if (Struct->GetCppStructOps().AddStructReferencedObjects || Struct->IsLinking())
	{
		// A struct that holds itself (through a container) is treated as holding references: the visit finds out.
		return true;
	}
	return Struct->GetReferenceLink().Num() > 0;
}

void FStructProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	// Struct is used without a test, so LinkTypes must have resolved it. ContainsObjectReference
	// answers false while it is null, which keeps callers that ask first away from here.
	Struct->AddReferencedObjects(Value, Collector, Referencer);
}

// Tries an already set class, then the getter, then the name, so the name is used only when there
// is no getter. The look-up drops the one-letter prefix: "AActor" is searched for as "Actor".
void FObjectPropertyBase::LinkTypes()
{
	if (PropertyClass)
	{
		return;
	}
	if (PropertyClassFunc)
	{
		PropertyClass = PropertyClassFunc();
	}
	else if (!PropertyClassName.IsEmpty())
	{
		// Declared but not defined where the property was registered: find the class by its name without prefix.
		PropertyClass = Cast<UClass>(StaticFindFirstObject(UClass::StaticClass(), *PropertyClassName.Mid(1)));
	}
	// Guarantees a non-null PropertyClass after linking. The fallback also counts as resolved, so
	// a later call returns at the top and does not search again.
	if (!PropertyClass)
	{
		PropertyClass = UObject::StaticClass();
	}
}

// Puts the prefix back that the stored name lacks, so a class named Actor with prefix A gives
// "AActor".
static FString ClassCppName(const UClass* Class)
{
	return Class ? Class->GetPrefixCPP() + Class->GetName() : FString(TEXT("UObject"));
}

FString FObjectProperty::GetCPPType() const
{
	// For AActor this gives "TObjectPtr<AActor>" or "AActor*", depending on how the member was
	// declared.
	return bObjectPtr ? FString(TEXT("TObjectPtr<")) + ClassCppName(PropertyClass) + TEXT(">") : ClassCppName(PropertyClass) + TEXT("*");
}

void FObjectProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	// The slot is passed by reference so that the collector can null it in place. This treats a
	// TObjectPtr member as a raw pointer, so the two must share one layout.
	Collector.AddReferencedObject(*static_cast<UObject**>(Value), Referencer);
}

// Null is not garbage. IsLiveObject must be asked first, because the pointer may outlive its
// object and IsValid is meant for objects that still exist.
bool FObjectProperty::RefersToGarbage(const void* Value) const
{
	const UObject* Object = GetObjectPropertyValue(Value);
	return Object && (!IsLiveObject(Object) || !IsValid(Object));
}

FString FClassProperty::GetCPPType() const
{
	return bSubclassOf ? FString(TEXT("TSubclassOf<")) + ClassCppName(MetaClass) + TEXT(">") : FString(TEXT("UClass*"));
}

// PropertyClass is resolved by the base call, while MetaClass is the class named in TSubclassOf. A
// MetaClass that stays null is printed as UObject.
void FClassProperty::LinkTypes()
{
	FObjectProperty::LinkTypes();
	if (!MetaClass && MetaClassFunc)
	{
		MetaClass = MetaClassFunc();
	}
}

FString FWeakObjectProperty::GetCPPType() const
{
	return FString(TEXT("TWeakObjectPtr<")) + ClassCppName(PropertyClass) + TEXT(">");
}

// Dest is raw memory and the object is constructed in place without allocating. CopySingleValue
// assigns to an existing object, so this has to run before it, and DestroyValue before the memory
// is released.
void FWeakObjectProperty::InitializeValue(void* Dest) const
{
	new (Dest) FWeakObjectPtr();
}

void FWeakObjectProperty::DestroyValue(void* Dest) const
{
	static_cast<FWeakObjectPtr*>(Dest)->~FWeakObjectPtr();
}

void FWeakObjectProperty::CopySingleValue(void* Dest, const void* Src) const
{
	*static_cast<FWeakObjectPtr*>(Dest) = *static_cast<const FWeakObjectPtr*>(Src);
}

bool FWeakObjectProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	return *static_cast<const FWeakObjectPtr*>(A) == *static_cast<const FWeakObjectPtr*>(B);
}

UObject* FWeakObjectProperty::GetObjectPropertyValue(const void* A) const
{
	// Get returns null for an object that is gone or marked as garbage, so a caller cannot tell
	// those cases from an unset pointer.
	return static_cast<const FWeakObjectPtr*>(A)->Get();
}

void FWeakObjectProperty::SetObjectPropertyValue(void* A, UObject* Value) const
{
	*static_cast<FWeakObjectPtr*>(A) = Value;
}

// Every TSoftObjectPtr<T> and TSoftClassPtr<T> is an FSoftObjectPtr underneath.
static_assert(sizeof(TSoftObjectPtr<UObject>) == sizeof(FSoftObjectPtr));

FString FSoftObjectProperty::GetCPPType() const
{
	return FString(TEXT("TSoftObjectPtr<")) + ClassCppName(PropertyClass) + TEXT(">");
}

void FSoftObjectProperty::InitializeValue(void* Dest) const
{
	new (Dest) FSoftObjectPtr();
}

void FSoftObjectProperty::DestroyValue(void* Dest) const
{
	static_cast<FSoftObjectPtr*>(Dest)->~FSoftObjectPtr();
}

void FSoftObjectProperty::CopySingleValue(void* Dest, const void* Src) const
{
	*static_cast<FSoftObjectPtr*>(Dest) = *static_cast<const FSoftObjectPtr*>(Src);
}

bool FSoftObjectProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	return *static_cast<const FSoftObjectPtr*>(A) == *static_cast<const FSoftObjectPtr*>(B);
}

FString FSoftClassProperty::GetCPPType() const
{
	return FString(TEXT("TSoftClassPtr<")) + ClassCppName(MetaClass) + TEXT(">");
}

void FSoftClassProperty::LinkTypes()
{
	FSoftObjectProperty::LinkTypes();
	if (!MetaClass && MetaClassFunc)
	{
		MetaClass = MetaClassFunc();
	}
}

FString FInterfaceProperty::GetCPPType() const
{
	return FString(TEXT("TScriptInterface<I")) + (InterfaceClass ? InterfaceClass->GetName() : FString(TEXT("Interface"))) + TEXT(">");
}

void FInterfaceProperty::InitializeValue(void* Dest) const
{
	new (Dest) FScriptInterface();
}

void FInterfaceProperty::DestroyValue(void* Dest) const
{
	static_cast<FScriptInterface*>(Dest)->~FScriptInterface();
}

void FInterfaceProperty::CopySingleValue(void* Dest, const void* Src) const
{
	*static_cast<FScriptInterface*>(Dest) = *static_cast<const FScriptInterface*>(Src);
}

bool FInterfaceProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	return *static_cast<const FScriptInterface*>(A) == *static_cast<const FScriptInterface*>(B);
}

void FInterfaceProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
	UObject* Object = Interface.GetObject();
	// The collector gets a local copy of the pointer, so a reference it clears has to be written
	// back below. Object and interface address are cleared together, or the address would point
	// into a dead object.
	Collector.AddReferencedObject(Object, Referencer);
	if (!Object)
	{
		Interface.SetObject(nullptr);
		Interface.SetInterface(nullptr);
	}
}

bool FInterfaceProperty::RefersToGarbage(const void* Value) const
{
	const UObject* Object = static_cast<const FScriptInterface*>(Value)->GetObject();
	return Object && (!IsLiveObject(Object) || !IsValid(Object));
}

void FInterfaceProperty::LinkTypes()
{
	if (!InterfaceClass && InterfaceClassFunc)
	{
		InterfaceClass = InterfaceClassFunc();
	}
}

FArrayProperty::~FArrayProperty()
{
	delete Inner;
}

FString FArrayProperty::GetCPPType() const
{
	// The inner property supplies the element name, so an array of object pointers gives
	// "TArray<TObjectPtr<AActor>>".
	return FString(TEXT("TArray<")) + Inner->GetCPPType() + TEXT(">");
}

// Order matters: elements are compared index by index, so [1, 2] and [2, 1] differ. The
// const_casts only satisfy the signature of GetElement; neither array is changed.
bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	const int32 Num = Ops.Num(A);
	if (Num != Ops.Num(B))
	{
		return false;
	}
	for (int32 Index = 0; Index < Num; ++Index)
	{
		if (!Inner->Identical(Ops.GetElement(const_cast<void*>(A), Index), Ops.GetElement(const_cast<void*>(B), Index), PortFlags))
		{
			return false;
		}
	}
	return true;
}

// Elements keep their index. A cleared reference stays behind as a null element, unlike in sets,
// where it would break the hashing.
void FArrayProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	const int32 Num = Ops.Num(Value);
	for (int32 Index = 0; Index < Num; ++Index)
	{
		Inner->VisitReferences(Ops.GetElement(Value, Index), Collector, Referencer);
	}
}

FSetProperty::~FSetProperty()
{
	delete ElementProp;
}

FString FSetProperty::GetCPPType() const
{
	return FString(TEXT("TSet<")) + ElementProp->GetCPPType() + TEXT(">");
}

// Elements are unique, so equal counts plus finding each element of A in B is enough. {1, 2} and
// {2, 1} are identical; {1, 2} and {1, 3} fail when 2 is not found.
bool FSetProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (Ops.Num(A) != Ops.Num(B))
	{
		return false;
	}
	bool bIdentical = true;
	// The callback cannot stop the iteration, so once a mismatch is found the flag turns the
	// remaining calls into no-ops.
	Ops.ForEach(const_cast<void*>(A), [&](void* Element, void*) {
		if (bIdentical && !Ops.Find(const_cast<void*>(B), Element))
		{
			bIdentical = false;
		}
	});
	return bIdentical;
}

void FSetProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	// Elements are hashed: one that goes away leaves the set instead of becoming a null element.
	Ops.RemoveIf(Value, [this](const void* Element) { return ElementProp->RefersToGarbage(Element); });
	Ops.ForEach(Value, [&](void* Element, void*) {
		// An element that still refers to garbage is not visited, because nulling it in place
		// would leave it filed under its old hash.
		if (ElementProp->RefersToGarbage(Element))
		{
			return;
		}
		// Marking never changes a live element, so its hash stays right.
		ElementProp->VisitReferences(Element, Collector, Referencer);
	});
}

FMapProperty::~FMapProperty()
{
	delete KeyProp;
	delete ValueProp;
}

FString FMapProperty::GetCPPType() const
{
	return FString(TEXT("TMap<")) + KeyProp->GetCPPType() + TEXT(", ") + ValueProp->GetCPPType() + TEXT(">");
}

bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (Ops.Num(A) != Ops.Num(B))
	{
		return false;
	}
	// Copies of one map hold their keys in the same order: the pair at the same place is tried before a look-up.
	TArray<TPair<void*, void*>, TInlineAllocator<8>> Others;
	// Collects pointers into B in its iteration order, without heap use up to eight pairs. They
	// stay valid because B is not changed during the comparison.
	Ops.ForEach(const_cast<void*>(B), [&Others](void* Key, void* Value)
				{ Others.Add(TPair<void*, void*>(Key, Value)); });
	bool bIdentical = true;
	int32 Place = 0;
	Ops.ForEach(const_cast<void*>(A), [&](void* Key, void* Value) {
		if (!bIdentical)
		{
			return;
		}
		// With A = {a:1, b:2} and B = {b:2, a:1}, the keys at place 0 differ, so a is found by
		// look-up and its values are compared. A key missing from B gives null and ends in a
		// mismatch.
		void* Other = Others.IsValidIndex(Place) && KeyProp->Identical(Key, Others[Place].Key, PortFlags) ? Others[Place].Value : Ops.Find(const_cast<void*>(B), Key);
		// Advances after a look-up too, so one key out of place does not shift the pairs that
		// follow.
		++Place;
		if (!Other || !ValueProp->Identical(Value, Other, PortFlags))
		{
			bIdentical = false;
		}
	});
	return bIdentical;
}

// A dead key takes its whole pair with it, since keys are hashed. A dead value is only cleared by
// its own visit, and the pair stays.
void FMapProperty::VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	if (KeyProp->ContainsObjectReference())
	{
		Ops.RemoveIf(Value, [this](const void* Key) { return KeyProp->RefersToGarbage(Key); });
	}
	Ops.ForEach(Value, [&](void* Key, void* MapValue) {
		if (KeyProp->ContainsObjectReference())
		{
			KeyProp->VisitReferences(Key, Collector, Referencer);
		}
		if (ValueProp->ContainsObjectReference())
		{
			ValueProp->VisitReferences(MapValue, Collector, Referencer);
		}
	});
}
