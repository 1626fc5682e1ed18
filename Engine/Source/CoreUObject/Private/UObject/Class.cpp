/*
 * Implements the run-time descriptions of structs, classes, functions and enums, and the builders
 * that create them from parameter blocks. A builder makes the type object in its package, sets its
 * super type, flags and size, and then runs a callback that adds the fields. Link flattens
 * inherited and own properties on the first query, and AddProperty makes it run again. Compare
 * steps are built just once, so a struct needs its full set of properties before it is first
 * compared. A call by name checks the object, the function and the signature before Invoke runs
 * the thunk.
 */
#include "UObject/Class.h"

#include "ObjectRegistry.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <cstring>

using namespace UE::CoreUObject::Private;

// Lets the GetMetaData functions return a reference even when the key is absent.
static const FString GEmptyString;

void FMetaDataMap::Set(FName Key, const FString& Value)
{
	// A repeated key overwrites its value, so a key occurs at most once and Find can stop at the
	// first match.
	for (TPair<FName, FString>& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			Entry.Value = Value;
			return;
		}
	}
	Entries.Add(TPair<FName, FString>(Key, Value));
}

const FString* FMetaDataMap::Find(FName Key) const
{
	for (const TPair<FName, FString>& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			// This points into Entries, so a later Set that grows the array can invalidate it.
			return &Entry.Value;
		}
	}
	return nullptr;
}

const FString& UField::GetMetaData(FName Key) const
{
	const FString* Found = MetaData.Find(Key);
	return Found ? *Found : GEmptyString;
}

const FString& FField::GetMetaData(FName Key) const
{
	const FString* Found = MetaData.Find(Key);
	return Found ? *Found : GEmptyString;
}

UStruct::~UStruct()
{
	// PropertyLink also holds pointers inherited from the super struct; those belong to the super,
	// so just the own properties are deleted.
	for (FProperty* Property : OwnProperties)
	{
		delete Property;
	}
}

bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	if (!SomeBase)
	{
		return false;
	}
	// The walk starts at this struct, so a struct counts as a child of itself.
	for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
	{
		if (Struct == SomeBase)
		{
			return true;
		}
	}
	return false;
}

void UStruct::AddProperty(FProperty* Property)
{
	Property->Owner = this;
	OwnProperties.Add(Property);
	// Forces a new Link on the next query. The flag is this struct's alone: a derived struct that
	// has already linked holds its own copy of the list, so add properties to a base before
	// anything derived from it links.
	bLinked = false;
}

void UStruct::Link() const
{
	// The bLinking test ends recursion when linking a property's types leads back to this struct.
	// Such a nested query sees the list as far as it has been filled.
	if (bLinked || bLinking)
	{
		return;
	}
	bLinking = true;
	PropertyLink.Empty();
	ReferenceLink.Empty();
	if (SuperStruct)
	{
		// The super's list is already flattened, so copying it brings in the whole chain, with
		// inherited properties ahead of own ones.
		PropertyLink = SuperStruct->GetPropertyLink();
	}
	for (FProperty* Property : OwnProperties)
	{
		Property->LinkTypes();
		PropertyLink.Add(Property);
	}
	for (FProperty* Property : PropertyLink)
	{
		// A property without an offset, such as one made by AddBitfieldProperty, has no address to
		// read a reference from and stays out of this list.
		if (Property->ContainsObjectReference() && Property->Offset_Internal != INDEX_NONE)
		{
			ReferenceLink.Add(Property);
		}
	}
	bLinking = false;
	bLinked = true;
}

const TArray<FProperty*>& UStruct::GetPropertyLink() const
{
	Link();
	return PropertyLink;
}

const TArray<FProperty*>& UStruct::GetReferenceLink() const
{
	Link();
	return ReferenceLink;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	for (FProperty* Property : GetPropertyLink())
	{
		if (Property->GetFName() == InName)
		{
			return Property;
		}
	}
	return nullptr;
}

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		// Elements lie Ops.Size bytes apart: with a size of 24, index 2 starts at byte 48.
		// Destroying and copying use the same stride.
		Ops.Construct(static_cast<uint8*>(Dest) + Index * Ops.Size);
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		Ops.Destruct(static_cast<uint8*>(Dest) + Index * Ops.Size);
	}
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		Ops.Copy(static_cast<uint8*>(Dest) + Index * Ops.Size, static_cast<const uint8*>(Src) + Index * Ops.Size);
	}
}

namespace
{
// Runs are short (a few numbers between two strings): eight bytes at a time, without a call into the library.
FORCEINLINE bool BytesEqual(const uint8* A, const uint8* B, int32 Size)
{
	int32 At = 0;
	for (; At + 8 <= Size; At += 8)
	{
		uint64 WordA;
		uint64 WordB;
		// Copying into a local word avoids unaligned reads. A size of 13 takes one 8-byte step
		// here and leaves 5 bytes for the loop below.
		std::memcpy(&WordA, A + At, 8);
		std::memcpy(&WordB, B + At, 8);
		if (WordA != WordB)
		{
			return false;
		}
	}
	for (; At < Size; ++At)
	{
		if (A[At] != B[At])
		{
			return false;
		}
	}
	return true;
}
} // namespace

bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	// Two null pointers are equal by this test, so the next one rejects the case where just one is
	// null.
	if (A == B)
	{
		return true;
	}
	if (!A || !B)
	{
		return false;
	}
	// A type's own comparison replaces the property walk entirely.
	if (Ops.Identical)
	{
		return Ops.Identical(A, B, PortFlags);
	}
	for (const FCompareStep& Step : GetCompareSteps())
	{
		// Equal bytes settle a run at once, but different bytes prove nothing yet: 0.0 and -0.0
		// differ in bytes although they compare equal as numbers. The properties of the run then
		// decide one by one. A step without a byte range goes straight to them.
		if (Step.Size > 0 && BytesEqual(static_cast<const uint8*>(A) + Step.Offset, static_cast<const uint8*>(B) + Step.Offset, Step.Size))
		{
			continue;
		}
		for (const FProperty* Property : Step.Properties)
		{
			if (!Property->Identical_InContainer(A, B, PortFlags))
			{
				return false;
			}
		}
	}
	return true;
}

namespace
{
/** Whether equal bytes mean an identical value: the field holds no pointer, string or container. */
bool ComparesAsBytes(const FProperty* Property)
{
	if (CastField<FNumericProperty>(Property) || CastField<FEnumProperty>(Property))
	{
		return true;
	}
	if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
	{
		// A bitfield bool shares its byte with its neighbours, so the byte says nothing certain
		// about this one field.
		return Bool->IsNativeBool();
	}
	if (const FStructProperty* Nested = CastField<FStructProperty>(Property))
	{
		// A nested type with its own comparison may treat different bytes as equal or equal bytes
		// as different, so it has to be asked.
		if (!Nested->Struct || Nested->Struct->GetCppStructOps().Identical)
		{
			return false;
		}
		for (const FProperty* Inner : Nested->Struct->GetPropertyLink())
		{
			if (!ComparesAsBytes(Inner))
			{
				return false;
			}
		}
		// With no properties there is nothing to vouch for the bytes, so an empty list answers
		// false. Padding inside a nested struct does no harm: if it differs, the comparison falls
		// back to the properties.
		return !Nested->Struct->GetPropertyLink().IsEmpty();
	}
	return false;
}
} // namespace

const TArray<UScriptStruct::FCompareStep>& UScriptStruct::GetCompareSteps() const
{
	// Threads that compare at the same time wait here until one of them has built the list. It is
	// not rebuilt afterwards, even if AddProperty is called.
	std::call_once(CompareStepsOnce, [this]
				   {
		for (FProperty* Property : GetPropertyLink())
		{
			if (!ComparesAsBytes(Property))
			{
				FCompareStep& Step = CompareSteps.AddDefaulted_GetRef();
				Step.Properties.Add(Property);
				continue;
			}
			const int32 Offset = Property->GetOffset_ForInternal();
			// Adjacent byte fields join one run; a gap (padding) starts a new one.
			if (!CompareSteps.IsEmpty() && CompareSteps.Last().Size > 0 && CompareSteps.Last().Offset + CompareSteps.Last().Size == Offset)
			{
				// Two 4-byte fields at offsets 0 and 4 make one run of 8 bytes, and a 1-byte field
				// at 8 extends it to 9. A field at 12 then starts a new run, because 9 is not 12.
				CompareSteps.Last().Size += Property->GetSize();
				CompareSteps.Last().Properties.Add(Property);
				continue;
			}
			FCompareStep& Step = CompareSteps.AddDefaulted_GetRef();
			Step.Offset = Offset;
			Step.Size = Property->GetSize();
			Step.Properties.Add(Property);
		} });
	return CompareSteps;
}

void UScriptStruct::AddReferencedObjects(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const
{
	// Reflected properties are visited first; the optional native hook then reports what the type
	// handles itself.
	Collector.AddPropertyReferences(this, Value, Referencer);
	if (Ops.AddStructReferencedObjects)
	{
		Ops.AddStructReferencedObjects(Value, Collector);
	}
}

bool UFunction::Invoke(UObject* Object, void* Parms, void* ReturnValue) const
{
	if (!Thunk)
	{
		return false;
	}
	// A static function needs no object, so null is accepted for it. For the others the object
	// must be of the class that owns the function, because the thunk receives it as an untyped
	// UObject.
	if (!HasAnyFunctionFlags(FUNC_Static))
	{
		const UClass* Owner = Cast<UClass>(GetOuter());
		if (!Object || (Owner && !Object->IsA(Owner)))
		{
			UE_LOG(LogUObject, Warning, TEXT("Function %s called on an object that is not a %s"), *GetName(), Owner ? *Owner->GetName() : TEXT("?"));
			return false;
		}
	}
	Thunk(Object, Parms, ReturnValue);
	return true;
}

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	// Created on first request and then kept. The result is null when creation is not asked for or
	// the class has no constructor, so callers must be ready for that.
	if (!ClassDefaultObject && bCreateIfNeeded && ClassConstructor)
	{
		UClass* MutableThis = const_cast<UClass*>(this);
		// The default object sits beside its class in the same outer: a class named Foo gets
		// Default__Foo.
		ClassDefaultObject = StaticConstructObject_Internal(MutableThis, GetOuter(), FName(*(FString(TEXT("Default__")) + GetName())), RF_ClassDefaultObject | RF_Public | RF_ArchetypeObject);
	}
	return ClassDefaultObject;
}

bool UClass::ImplementsInterface(const UClass* SomeInterface) const
{
	if (!SomeInterface || !SomeInterface->HasAnyClassFlags(CLASS_Interface))
	{
		return false;
	}
	// Interfaces listed on a parent class count too, so the whole super chain is searched.
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		// An interface class implements itself and the interfaces it derives from.
		if (Class->IsChildOf(SomeInterface) && Class->HasAnyClassFlags(CLASS_Interface))
		{
			return true;
		}
		for (const FImplementedInterface& Interface : Class->Interfaces)
		{
			const UClass* Implemented = Interface.GetInterfaceClass();
			if (Implemented && Implemented->IsChildOf(SomeInterface))
			{
				return true;
			}
		}
	}
	return false;
}

UFunction* UClass::FindFunctionByName(FName InName) const
{
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		// The search goes from the most derived class upwards, so a function in a subclass hides
		// one of the same name in a parent.
		if (UFunction* const* Found = Class->FunctionMap.Find(InName))
		{
			return *Found;
		}
	}
	return nullptr;
}

void UClass::AddFunction(UFunction* Function)
{
	OwnFunctions.Add(Function);
	// Adding a second function with the same name replaces the first in name lookup.
	FunctionMap.Add(Function->GetFName(), Function);
}

FString UClass::GetPrefixCPP() const
{
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		// The package is checked as well as the name, so a class called Actor in another package
		// does not give its children the A prefix.
		if (Class->GetName() == TEXT("Actor") && Class->GetOuter() && Class->GetOuter()->GetName() == TEXT("/Script/Engine"))
		{
			return TEXT("A");
		}
	}
	return TEXT("U");
}

// Takes over the entries and makes sure that the list has an entry ending in _MAX. The enum must
// already have its name, since the added entry is built from it.
void UEnum::SetEntries(TArray<FEntry>&& InEntries, ECppForm InForm)
{
	Entries = MoveTemp(InEntries);
	CppForm = InForm;
	const FString MaxName = GetName() + TEXT("_MAX");
	bool bHasMax = false;
	int64 MaxValue = 0;
	for (const FEntry& Entry : Entries)
	{
		// The first entry seeds the maximum, which keeps all-negative enums right: values -5 and
		// -3 give -3, not 0.
		MaxValue = Entries.Num() && &Entry == &Entries[0] ? Entry.Value : (Entry.Value > MaxValue ? Entry.Value : MaxValue);
		FString Short = Entry.Name.ToString();
		int32 Colon = INDEX_NONE;
		if (Short.FindLastChar(TEXT(':'), Colon))
		{
			Short = Short.Mid(Colon + 1);
		}
		if (Short.EndsWith(TEXT("_MAX")))
		{
			bHasMax = true;
		}
	}
	if (!bHasMax)
	{
		FEntry Max;
		// For an enum called EColor this is EColor::EColor_MAX in the EnumClass form and
		// EColor_MAX otherwise.
		Max.Name = FName(*(CppForm == ECppForm::EnumClass ? GetName() + TEXT("::") + MaxName : MaxName));
		// Values 0, 1 and 2 give 3; an enum without entries gets 0.
		Max.Value = Entries.Num() ? MaxValue + 1 : 0;
		Max.MetaData.Set(FName(TEXT("Hidden")), FString());
		Entries.Add(MoveTemp(Max));
	}
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	// Failed lookups return INDEX_NONE, which is not a valid index, so GetNameByValue can chain
	// the two calls without a check of its own.
	return Entries.IsValidIndex(Index) ? Entries[Index].Name : NAME_None;
}

FName UEnum::GetNameByValue(int64 Value) const
{
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Entries.IsValidIndex(Index))
	{
		return FString();
	}
	FString Name = Entries[Index].Name.ToString();
	int32 Colon = INDEX_NONE;
	// EColor::Red becomes Red, whereas names of a Regular enum are returned whole.
	if (CppForm != ECppForm::Regular && Name.FindLastChar(TEXT(':'), Colon))
	{
		return Name.Mid(Colon + 1);
	}
	return Name;
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	return GetNameStringByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	// The failure result is -1, which an entry may also hold as its real value. Check the index
	// where the difference matters.
	return Entries.IsValidIndex(Index) ? Entries[Index].Value : static_cast<int64>(INDEX_NONE);
}

int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		// When several entries share a value, the first one in order wins, and so does its name.
		if (Entries[Index].Value == Value)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
	const FString Wanted = InName.ToString();
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		// Both the stored name and the short form match, so EColor::Red and Red find the same
		// entry in a scoped enum.
		if (Entries[Index].Name == InName || GetNameStringByIndex(Index) == Wanted)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int64 UEnum::GetValueByName(FName InName) const
{
	const int32 Index = GetIndexByName(InName);
	return Index == INDEX_NONE ? static_cast<int64>(INDEX_NONE) : Entries[Index].Value;
}

int64 UEnum::GetValueByNameString(const FString& InName) const
{
	return GetValueByName(FName(*InName));
}

bool UEnum::IsValidEnumValue(int64 Value) const
{
	return GetIndexByValue(Value) != INDEX_NONE;
}

// The entry added by SetEntries is included: an enum declared with 0, 1 and 2 reports 3. Without
// entries the result is 0.
int64 UEnum::GetMaxEnumValue() const
{
	int64 Max = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Index == 0 || Entries[Index].Value > Max)
		{
			Max = Entries[Index].Value;
		}
	}
	return Max;
}

FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	if (!Entries.IsValidIndex(Index))
	{
		return FText::GetEmpty();
	}
	// An entry without a DisplayName falls back to its short name.
	if (const FString* DisplayName = Entries[Index].MetaData.Find(FName(TEXT("DisplayName"))))
	{
		return FText::FromString(*DisplayName);
	}
	return FText::FromString(GetNameStringByIndex(Index));
}

FText UEnum::GetDisplayNameTextByValue(int64 Value) const
{
	return GetDisplayNameTextByIndex(GetIndexByValue(Value));
}

FString UEnum::GetMetaData(const TCHAR* Key, int32 Index) const
{
	// INDEX_NONE asks for the metadata of the enum itself; another index outside the list yields
	// an empty string, not the enum's data.
	if (Index == INDEX_NONE)
	{
		return UField::GetMetaData(FName(Key));
	}
	if (!Entries.IsValidIndex(Index))
	{
		return FString();
	}
	const FString* Found = Entries[Index].MetaData.Find(FName(Key));
	return Found ? *Found : FString();
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 Index) const
{
	if (Index == INDEX_NONE)
	{
		return UField::HasMetaData(FName(Key));
	}
	return Entries.IsValidIndex(Index) && Entries[Index].MetaData.Contains(FName(Key));
}

namespace UE::CoreUObject::Private
{
	bool CallFunctionByNameImpl(UObject* Object, FName FunctionName, const void* SignatureId, void* Parms, void* ReturnValue)
	{
		// The object has to be checked first, because the function lookup and the later messages
		// all use it.
		if (!IsValid(Object))
		{
			UE_LOG(LogUObject, Warning, TEXT("Cannot call %s: the object is gone"), *FunctionName.ToString());
			return false;
		}
		UFunction* Function = Object->FindFunction(FunctionName);
		if (!Function)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s has no reflected function %s"), *Object->GetName(), *FunctionName.ToString());
			return false;
		}
		// Parms and ReturnValue are untyped, so this comparison is what ties the caller's argument
		// layout to the one the thunk reads. It must come before Invoke.
		if (Function->GetSignatureId() != SignatureId)
		{
			UE_LOG(LogUObject, Error, TEXT("%s::%s was called with arguments of another signature; the call is refused"), *Object->GetClass()->GetName(), *FunctionName.ToString());
			return false;
		}
		return Function->Invoke(Object, Parms, ReturnValue);
	}
}

namespace UECodeGen_Private
{
	void ApplyMetaData(FMetaDataMap& Map, FMetaDataParams MetaData)
	{
		for (const FMetaDataPairParam& Pair : MetaData)
		{
			// When a key appears twice in the parameters, the later pair wins.
			Map.Set(FName(Pair.Key), FString(Pair.Value));
		}
	}

	void ApplyMetaData(FField& Field, FMetaDataParams MetaData)
	{
		for (const FMetaDataPairParam& Pair : MetaData)
		{
			Field.SetMetaData(FName(Pair.Key), FString(Pair.Value));
		}
	}

	static UObject* NewTypeObject(UObject* (*Construct)(), UClass* Class, UPackage* Package, const TCHAR* Name)
	{
		FName TypeName(Name);
		// The search is not limited to a class, so a type also clashes with an object of another
		// kind in the package. The newcomer gets a unique name, and both objects remain.
		if (StaticFindObjectFast(nullptr, Package, TypeName))
		{
			UE_LOG(LogUObject, Error, TEXT("Two reflected types are called %s in %s"), Name, *Package->GetName());
			TypeName = MakeUniqueObjectName(Package, Class, TypeName);
		}
		return ConstructIntrinsic(Construct, Class, Package, TypeName, true);
	}

	UClass* ConstructUClass(const FClassParams& Params, int32 Size, int32 Alignment, UClass::FAddReferencedObjects AddReferencedObjects)
	{
		InitUObjectCore();
		// Calling this function obtains the super class first, so its flags and config name can be
		// read below.
		UClass* Super = Params.SuperClassFunc ? Params.SuperClassFunc() : nullptr;
		UPackage* Package = FindOrCreateScriptPackage(Params.PackageName);
		UClass* Class = static_cast<UClass*>(NewTypeObject([]() -> UObject* { return new UClass(); }, UClass::StaticClass(), Package, Params.Name));
		Class->SetSuperStruct(Super);
		// Just these flags pass from parent to child; the rest have to be given in the child's own
		// parameters.
		constexpr EClassFlags Inherited = CLASS_Transient | CLASS_Optional | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig | CLASS_NotPlaceable | CLASS_Const | CLASS_Deprecated | CLASS_DefaultToInstanced | CLASS_GlobalUserConfig | CLASS_ProjectUserConfig;
		Class->ClassFlags = Params.ClassFlags | (Super ? (Super->ClassFlags & Inherited) : CLASS_None);
		if (Super && Super->HasAnyClassFlags(CLASS_Interface) && !(Params.ClassFlags & CLASS_Interface))
		{
			Class->ClassFlags &= ~CLASS_Interface;
		}
		// An own config name wins, then the parent's; a root class without one gets an empty name.
		Class->ClassConfigName = Params.ConfigName ? FName(Params.ConfigName) : (Super ? Super->ClassConfigName : FName());
		Class->ClassConstructor = Params.Construct;
		Class->ClassAddReferencedObjects = AddReferencedObjects;
		Class->SetPropertiesSize(Size, Alignment);
		ApplyMetaData(Class->GetMetaDataMap(), Params.MetaData);
		// Runs last, so the callback sees a class with its super, flags, size and metadata already
		// set.
		if (Params.Fields)
		{
			Params.Fields(Class);
		}
		return Class;
	}

	UScriptStruct* ConstructUScriptStruct(const FStructParams& Params, const FScriptStructOps& Ops)
	{
		InitUObjectCore();
		UScriptStruct* Super = Params.SuperStructFunc ? Params.SuperStructFunc() : nullptr;
		UPackage* Package = FindOrCreateScriptPackage(Params.PackageName);
		UScriptStruct* Struct = static_cast<UScriptStruct*>(NewTypeObject([]() -> UObject* { return new UScriptStruct(); }, UScriptStruct::StaticClass(), Package, Params.Name));
		Struct->SetSuperStruct(Super);
		Struct->StructFlags = Params.StructFlags;
		Struct->SetCppStructOps(Ops);
		// Size and alignment come from the native type's operations, so the reflected size matches
		// the stride used for arrays of this struct.
		Struct->SetPropertiesSize(Ops.Size, Ops.Alignment);
		ApplyMetaData(Struct->GetMetaDataMap(), Params.MetaData);
		if (Params.Fields)
		{
			Params.Fields(Struct);
		}
		return Struct;
	}

	UEnum* ConstructEnum(const FEnumParams& Params)
	{
		InitUObjectCore();
		UPackage* Package = FindOrCreateScriptPackage(Params.PackageName);
		UEnum* Enum = static_cast<UEnum*>(NewTypeObject([]() -> UObject* { return new UEnum(); }, UEnum::StaticClass(), Package, Params.Name));
		Enum->CppType = Params.Name;
		Enum->EnumFlags = Params.bFlags ? EEnumFlags::Flags : EEnumFlags::None;
		ApplyMetaData(Enum->GetMetaDataMap(), Params.MetaData);
		TArray<UEnum::FEntry> Entries;
		for (const FEnumEntryParam& Param : Params.Entries)
		{
			UEnum::FEntry Entry;
			Entry.Name = FName(Param.Name);
			Entry.Value = Param.Value;
			ApplyMetaData(Entry.MetaData, Param.MetaData);
			Entries.Add(MoveTemp(Entry));
		}
		// Entries go in as one finished list, because SetEntries has to see them all to work out
		// the _MAX entry.
		Enum->SetEntries(MoveTemp(Entries), Params.bScoped ? UEnum::ECppForm::EnumClass : UEnum::ECppForm::Regular);
		return Enum;
	}

	void RegisterCompiledInType(void (*Register)())
	{
		// The callback is stored and not run here, so registering builds no type yet.
		GetRegistry().PendingRegistrations.push_back(Register);
	}

	void ReportMissingInterface(const UObject* Object, const TCHAR* FunctionName)
	{
		UE_LOG(LogUObject, Warning, TEXT("Execute_%s: %s does not implement the interface"), FunctionName, Object ? *Object->GetName() : TEXT("null object"));
	}

	FString ClassNameFromPrettyFunction(const char* PrettyFunction)
	{
		// "... RawTypeName() [with T = UStaticMesh]" or "[with T = Ns::UStaticMesh; ...]"
		const std::string Text(PrettyFunction);
		// Without this marker the result is an empty string, which callers have to expect.
		const size_t Start = Text.find("T = ");
		if (Start == std::string::npos)
		{
			return FString();
		}
		size_t End = Text.find_first_of(";]", Start);
		// The 4 skips the marker itself. With the marker at 10 and the closing bracket at 25, the
		// length is 25 - 10 - 4 = 11, which fits UStaticMesh. If no end is found, the rest of the
		// text is taken.
		std::string Name = Text.substr(Start + 4, End == std::string::npos ? std::string::npos : End - Start - 4);
		const size_t Colon = Name.rfind("::");
		if (Colon != std::string::npos)
		{
			// Cutting after the last separator drops nested namespaces as well.
			Name = Name.substr(Colon + 2);
		}
		return FString(Name.c_str());
	}

	void AddPropertyToStruct(UStruct* Owner, FProperty* Property, const TCHAR* Name, int32 Offset, EPropertyFlags Flags, FMetaDataParams MetaData)
	{
		Property->NamePrivate = FName(Name);
		Property->AuthoredName = Name;
		Property->Offset_Internal = Offset;
		Property->PropertyFlags = Flags;
		ApplyMetaData(*Property, MetaData);
		// From here the owner holds the property and deletes it in its destructor. It is handed
		// over last, with name, offset, flags and metadata filled in.
		Owner->AddProperty(Property);
	}

	void AddBitfieldProperty(UStruct* Owner, const TCHAR* Name, bool (*Getter)(const void*), void (*Setter)(void*, bool), EPropertyFlags Flags, FMetaDataParams MetaData)
	{
		FBoolProperty* Property = new FBoolProperty();
		Property->ElementSize = 1;
		// A bitfield has no address of its own, so access goes through these two functions and the
		// offset is set to INDEX_NONE.
		Property->BitGetter = Getter;
		Property->BitSetter = Setter;
		AddPropertyToStruct(Owner, Property, Name, INDEX_NONE, Flags, MetaData);
	}

	UFunction* CreateFunction(UStruct* Owner, const TCHAR* Name, EFunctionFlags Flags, FMetaDataParams MetaData)
	{
		// The owner becomes the function's outer, which is where Invoke later looks for the class
		// to check the object against.
		UFunction* Function = static_cast<UFunction*>(ConstructIntrinsic([]() -> UObject* { return new UFunction(); }, UFunction::StaticClass(), Owner, FName(Name), true));
		Function->FunctionFlags = Flags;
		ApplyMetaData(Function->GetMetaDataMap(), MetaData);
		// An owner that is not a class has no function table, so the function is then reachable
		// just through the returned pointer or as an object in its outer.
		if (UClass* Class = Cast<UClass>(Owner))
		{
			Class->AddFunction(Function);
		}
		return Function;
	}

	void FinishFunction(UFunction* Function)
	{
		// Copies ParmsSize as it stands, so call this after the parameters are in place.
		Function->SetPropertiesSize(Function->ParmsSize, 1);
	}

	UFunction* CreateDelegateSignature(const TCHAR* PackageName, const TCHAR* Name, bool bMulticast)
	{
		UPackage* Package = FindOrCreateScriptPackage(PackageName);
		// The first signature with a given name stays. Null tells the caller that the name is
		// taken and there is nothing to fill in.
		if (StaticFindObjectFast(nullptr, Package, FName(Name)))
		{
			return nullptr;
		}
		UFunction* Function = static_cast<UFunction*>(ConstructIntrinsic([]() -> UObject* { return new UFunction(); }, UFunction::StaticClass(), Package, FName(Name), true));
		Function->FunctionFlags = FUNC_Delegate | (bMulticast ? FUNC_MulticastDelegate : FUNC_None);
		return Function;
	}

	FRegisterDelegateSignature::FRegisterDelegateSignature(const TCHAR* PackageName, const TCHAR* Name, FMakeFunc Make, std::initializer_list<const TCHAR*> ParamNames)
	{
		struct FPending
		{
			const TCHAR* PackageName;
			const TCHAR* Name;
			FMakeFunc Make;
			std::vector<const TCHAR*> ParamNames;
		};
		// Created on first use, so it works whatever order static objects are constructed in, and
		// never deleted, so it also outlasts their destruction.
		static std::vector<FPending>* Pending = new std::vector<FPending>();
		// The parameter names are copied into a vector because an initializer list's array does
		// not outlive the call. The strings themselves are kept as pointers and must stay alive
		// until the callback runs.
		Pending->push_back({ PackageName, Name, Make, std::vector<const TCHAR*>(ParamNames) });
		// Just the first item in an empty list queues the callback, which then handles all items
		// gathered by the time it runs.
		if (Pending->size() == 1)
		{
			RegisterCompiledInType([]() {
				std::vector<FPending> Items;
				// Swapping empties the shared list before any Make call. A signature registered
				// during the loop therefore cannot disturb it, and, being first in the list again,
				// queues a new callback.
				Items.swap(*Pending);
				for (const FPending& Item : Items)
				{
					Item.Make(Item.PackageName, Item.Name, Item.ParamNames);
				}
			});
		}
	}
}
