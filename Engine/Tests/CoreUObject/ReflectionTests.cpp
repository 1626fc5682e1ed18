/*
 * Checks the reflection data of the test types and the operations built on it. The tests look up
 * structs, classes, enums and functions, compare their names, kinds and flags with the
 * declarations, then read, write, compare, copy and call through them and check the plain C++
 * members for the effect. PropertyNames and MakeRecord are shared helpers; the tests keep no state
 * in common, so they can run in any order. ASSERT is used where a later line would dereference or
 * index the checked result.
 */
#include "ReflectionTestTypes.h"

#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Returns names in iteration order, which the order test relies on. Inherited properties are
	// included unless the caller passes ExcludeSuper.
	TArray<FString> PropertyNames(const UStruct* Struct, EFieldIteratorFlags::SuperClassFlags Super = EFieldIteratorFlags::IncludeSuper)
	{
		TArray<FString> Names;
		for (TFieldIterator<FProperty> It(Struct, Super); It; ++It)
		{
			Names.Add(It->GetName());
		}
		return Names;
	}

	// Gives a new record with the same values on each call, so two results compare equal without
	// sharing storage. Tests depend on the exact contents: two tags, an outline of two points
	// under "Outer", and an FTestOtherRecord with Height 250 in Extra. Owner stays null and
	// bVisible keeps its default of 1.
	FTestDerivedRecord MakeRecord()
	{
		FTestDerivedRecord Record;
		Record.Name = TEXT("Wall");
		Record.Location = FVector(1.0, 2.0, 3.0);
		Record.Inner.Count = 2;
		Record.Inner.Tags = { TEXT("a"), TEXT("b") };
		Record.Outlines.Add(TEXT("Outer"), { FVector2D(0.0, 0.0), FVector2D(1.0, 0.0) });
		Record.Labels.Add(FName(TEXT("Load")));
		FTestOtherRecord Extra;
		Extra.Height = 250.0;
		Record.Extra = FInstancedStruct::Make(Extra);
		Record.Shape = ETestShape::Triangle;
		return Record;
	}
}

TEST(Reflection, PropertiesIterateInDeclarationOrderBaseFirst)
{
	const TArray<FString> Record = PropertyNames(FTestDerivedRecord::StaticStruct());
	const TArray<FString> Expected = { TEXT("Name"), TEXT("Location"), TEXT("Inner"), TEXT("Outlines"), TEXT("Labels"), TEXT("Extra"), TEXT("Shape"), TEXT("bVisible"), TEXT("Owner") };
	EXPECT_EQ(Record, Expected);
	// Leaving out the base removes Name and Location, so 9 names become 7.
	EXPECT_EQ(PropertyNames(FTestDerivedRecord::StaticStruct(), EFieldIteratorFlags::ExcludeSuper).Num(), Expected.Num() - 2);

	const TArray<FString> Object = PropertyNames(UTestDerivedObject::StaticClass());
	// The loop below reads indices 0 to 5, so a shorter list has to stop the test here.
	ASSERT_GE(Object.Num(), 6);
	// Five properties of UTestBaseObject, then the first of UTestDerivedObject. The abstract class
	// between them declares none.
	const TArray<FString> BaseFirst = { TEXT("Health"), TEXT("Speed"), TEXT("Friend"), TEXT("OnValueChanged"), TEXT("OnSignal"), TEXT("ConfigValue") };
	for (int32 Index = 0; Index < BaseFirst.Num(); ++Index)
	{
		EXPECT_EQ(Object[Index], BaseFirst[Index]) << "at " << Index;
	}
	EXPECT_EQ(Object.Last(), TEXT("OnReplace"));
}

// Ties each listed member to a property class and, where one is given, to the C++ type as spelled
// in the declaration. The checks after the table cover casts and the properties nested inside
// containers.
TEST(Reflection, EveryPropertyKindHasItsEngineClass)
{
	struct FKindCase
	{
		const TCHAR* Name;
		FFieldClass* Kind;
		// Null means the type text is not checked, as in the two delegate rows.
		const TCHAR* CppType;
	};
	// Some rows look alike but differ in one column. Friend and RawPointer have the same property
	// class, and the type text tells TObjectPtr from a raw pointer. Shape is an enum property,
	// while Legacy is a byte property because TEnumAsByte wraps it. bBits reports bool although it
	// is declared as a one-bit uint8.
	const FKindCase Cases[] = {
		{ TEXT("Health"), FIntProperty::StaticClass(), TEXT("int32") },
		{ TEXT("Speed"), FFloatProperty::StaticClass(), TEXT("float") },
		{ TEXT("Friend"), FObjectProperty::StaticClass(), TEXT("TObjectPtr<UObject>") },
		{ TEXT("OnValueChanged"), FMulticastDelegateProperty::StaticClass(), nullptr },
		{ TEXT("ConfigValue"), FStrProperty::StaticClass(), TEXT("FString") },
		{ TEXT("Record"), FStructProperty::StaticClass(), TEXT("FTestDerivedRecord") },
		{ TEXT("Children"), FArrayProperty::StaticClass(), TEXT("TArray<TObjectPtr<UTestBaseObject>>") },
		{ TEXT("Named"), FMapProperty::StaticClass(), TEXT("TMap<FString, TObjectPtr<UObject>>") },
		{ TEXT("Bag"), FSetProperty::StaticClass(), TEXT("TSet<TObjectPtr<UObject>>") },
		{ TEXT("RawPointer"), FObjectProperty::StaticClass(), TEXT("UTestBaseObject*") },
		{ TEXT("Weak"), FWeakObjectProperty::StaticClass(), TEXT("TWeakObjectPtr<UTestBaseObject>") },
		{ TEXT("Soft"), FSoftObjectProperty::StaticClass(), TEXT("TSoftObjectPtr<UTestBaseObject>") },
		{ TEXT("SoftClass"), FSoftClassProperty::StaticClass(), TEXT("TSoftClassPtr<UTestBaseObject>") },
		{ TEXT("ChildClass"), FClassProperty::StaticClass(), TEXT("TSubclassOf<UTestBaseObject>") },
		{ TEXT("Interactable"), FInterfaceProperty::StaticClass(), TEXT("TScriptInterface<ITestInteractable>") },
		{ TEXT("Payload"), FStructProperty::StaticClass(), TEXT("FInstancedStruct") },
		{ TEXT("Tag"), FNameProperty::StaticClass(), TEXT("FName") },
		{ TEXT("Label"), FTextProperty::StaticClass(), TEXT("FText") },
		{ TEXT("Big"), FInt64Property::StaticClass(), TEXT("int64") },
		{ TEXT("Mask"), FUInt32Property::StaticClass(), TEXT("uint32") },
		{ TEXT("Ratio"), FDoubleProperty::StaticClass(), TEXT("double") },
		{ TEXT("bFlag"), FBoolProperty::StaticClass(), TEXT("bool") },
		{ TEXT("bBits"), FBoolProperty::StaticClass(), TEXT("bool") },
		{ TEXT("Shape"), FEnumProperty::StaticClass(), TEXT("ETestShape") },
		{ TEXT("Legacy"), FByteProperty::StaticClass(), TEXT("TEnumAsByte<ETestLegacy>") },
		{ TEXT("OnReplace"), FDelegateProperty::StaticClass(), nullptr },
	};
	for (const FKindCase& Case : Cases)
	{
		FProperty* Property = FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), Case.Name);
		ASSERT_NE(Property, nullptr) << FStringToUTF8(Case.Name);
		// IsA also accepts classes derived from Kind, so the type text below is the narrower
		// check.
		EXPECT_TRUE(Property->IsA(Case.Kind)) << FStringToUTF8(Case.Name) << " is a " << FStringToUTF8(Property->GetClass()->GetName());
		if (Case.CppType)
		{
			EXPECT_EQ(Property->GetCPPType(), Case.CppType) << FStringToUTF8(Case.Name);
		}
	}
	// A cast to a base class of the property kind succeeds, and a cast to an unrelated kind gives
	// null.
	EXPECT_NE(CastField<FNumericProperty>(FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("Health"))), nullptr);
	EXPECT_EQ(CastField<FStrProperty>(FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("Health"))), nullptr);
	// The property exists but is a float, so a lookup for an int property finds nothing. A null
	// result can therefore mean a wrong kind as well as a wrong name.
	EXPECT_EQ(FindFProperty<FIntProperty>(UTestDerivedObject::StaticClass(), TEXT("Speed")), nullptr);
	FArrayProperty* Children = FindFProperty<FArrayProperty>(UTestDerivedObject::StaticClass(), TEXT("Children"));
	ASSERT_NE(Children, nullptr);
	// Inner describes one element of the array, with its own property class and target class.
	FObjectProperty* Inner = CastField<FObjectProperty>(Children->Inner);
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(Inner->PropertyClass, UTestBaseObject::StaticClass());
	FMapProperty* Outlines = FindFProperty<FMapProperty>(FTestDerivedRecord::StaticStruct(), TEXT("Outlines"));
	ASSERT_NE(Outlines, nullptr);
	EXPECT_EQ(Outlines->GetCPPType(), TEXT("TMap<FString, TArray<FVector2D>>"));
	EXPECT_EQ(CastField<FEnumProperty>(FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("Shape")))->GetEnum(), StaticEnum<ETestShape>());
}

TEST(Reflection, FlagsAndMetadataComeFromTheSpecifiers)
{
	const UClass* Class = UTestDerivedObject::StaticClass();
	FProperty* Health = FindFProperty<FProperty>(Class, TEXT("Health"));
	// EditAnywhere gives CPF_Edit and BlueprintReadWrite gives CPF_BlueprintVisible; the line
	// below makes sure the read-only flag is not set along with them.
	EXPECT_TRUE(Health->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
	EXPECT_FALSE(Health->HasAnyPropertyFlags(CPF_BlueprintReadOnly | CPF_Transient));
	EXPECT_EQ(Health->GetMetaData(TEXT("Category")), TEXT("Test"));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("Speed"))->HasAnyPropertyFlags(CPF_Transient));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("ConfigValue"))->HasAnyPropertyFlags(CPF_Config));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("Record"))->HasAnyPropertyFlags(CPF_SaveGame));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("OnValueChanged"))->HasAnyPropertyFlags(CPF_BlueprintAssignable));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("BoundChild"))->HasMetaData(TEXT("BindWidget")));
	// The required and the optional binding use separate keys, and one must not imply the other.
	EXPECT_FALSE(FindFProperty<FProperty>(Class, TEXT("BoundChild"))->HasMetaData(TEXT("BindWidgetOptional")));
	EXPECT_TRUE(FindFProperty<FProperty>(Class, TEXT("OptionalChild"))->HasMetaData(TEXT("BindWidgetOptional")));
	FProperty* Fade = FindFProperty<FProperty>(Class, TEXT("FadeAnimation"));
	EXPECT_TRUE(Fade->HasMetaData(TEXT("BindWidgetAnim")));
	EXPECT_TRUE(Fade->HasAnyPropertyFlags(CPF_Transient));
	// Compares the whole flag word, so any flag besides SaveGame would fail here.
	EXPECT_EQ(FindFProperty<FProperty>(FTestBaseRecord::StaticStruct(), TEXT("Name"))->GetPropertyFlags(), CPF_SaveGame);
	// Metadata is asked for by enumerator index, and index 0 is Square.
	EXPECT_EQ(StaticEnum<ETestShape>()->GetMetaData(TEXT("DisplayName"), 0), TEXT("Square Shape"));
}

// Writes go through the property and are then read from the C++ member, which proves that offset
// and type agree with the real layout.
TEST(Reflection, TypedAccessReadsAndWritesTheMembers)
{
	UTestDerivedObject* Object = NewObject<UTestDerivedObject>();
	const UClass* Class = Object->GetClass();

	FIntProperty* Health = FindFProperty<FIntProperty>(Class, TEXT("Health"));
	EXPECT_EQ(Health->GetPropertyValue_InContainer(Object), 100);
	Health->SetPropertyValue_InContainer(Object, 42);
	EXPECT_EQ(Object->Health, 42);
	// The container is the object; the result is the address of the member inside it.
	EXPECT_EQ(Health->ContainerPtrToValuePtr<int32>(Object), &Object->Health);

	FStrProperty* Config = FindFProperty<FStrProperty>(Class, TEXT("ConfigValue"));
	Config->SetPropertyValue_InContainer(Object, TEXT("Changed"));
	EXPECT_EQ(Object->ConfigValue, TEXT("Changed"));

	FBoolProperty* Bits = FindFProperty<FBoolProperty>(Class, TEXT("bBits"));
	// A bit-field shares its byte with other bits, so it has to be read and written through a mask
	// and not as a whole bool.
	EXPECT_FALSE(Bits->IsNativeBool());
	Bits->SetPropertyValue_InContainer(Object, true);
	EXPECT_TRUE(Object->bBits);
	EXPECT_TRUE(Bits->GetPropertyValue_InContainer(Object));
	FBoolProperty* Flag = FindFProperty<FBoolProperty>(Class, TEXT("bFlag"));
	Flag->SetPropertyValue_InContainer(Object, true);
	EXPECT_TRUE(Object->bFlag);

	FObjectProperty* Friend = FindFProperty<FObjectProperty>(Class, TEXT("Friend"));
	UObject* Other = NewObject<UObject>();
	Friend->SetObjectPropertyValue_InContainer(Object, Other);
	EXPECT_EQ(Object->Friend, Other);

	FStructProperty* Record = FindFProperty<FStructProperty>(Class, TEXT("Record"));
	FTestDerivedRecord* RecordValue = Record->ContainerPtrToValuePtr<FTestDerivedRecord>(Object);
	EXPECT_EQ(RecordValue, &Object->Record);
	FProperty* Count = FindFProperty<FProperty>(FTestInnerData::StaticStruct(), TEXT("Count"));
	// Count belongs to FTestInnerData, so its offset is relative to that struct. The container
	// must be the Inner value; passing Object would write to some other place in the object.
	CastField<FIntProperty>(Count)->SetPropertyValue_InContainer(&RecordValue->Inner, 9);
	EXPECT_EQ(Object->Record.Inner.Count, 9);

	FArrayProperty* Children = FindFProperty<FArrayProperty>(Class, TEXT("Children"));
	// The helper works on the address of the array itself, hence the step from object to value
	// first.
	FScriptArrayHelper Helper(Children, Children->ContainerPtrToValuePtr<void>(Object));
	// The new element is initialized, which for an object pointer means null.
	Helper.AddValue();
	EXPECT_EQ(Object->Children.Num(), 1);
	EXPECT_EQ(Object->Children[0], nullptr);
}

// Starts from two equal records, then applies one small change at a time and expects the
// comparison to notice it, however deep it lies.
TEST(Reflection, StructIdentityComparesEveryReflectedFieldDeeply)
{
	const UScriptStruct* Struct = FTestDerivedRecord::StaticStruct();
	const FTestDerivedRecord Base = MakeRecord();
	FTestDerivedRecord Same = MakeRecord();
	EXPECT_TRUE(Struct->CompareScriptStruct(&Base, &Same));

	struct FChangeCase
	{
		const char* What;
		// A plain function pointer is enough because none of the lambdas captures anything.
		void (*Change)(FTestDerivedRecord&);
	};
	// Each row touches a different level. Changing "Wall" to "wall" requires string fields to be
	// compared with case. In the map row the second point goes from Y 0.0 to 0.5 while key and
	// array length stay the same. The three instanced struct rows change a value, the held type,
	// and whether anything is held at all.
	const FChangeCase Changes[] = {
		{ "base field", [](FTestDerivedRecord& R) { R.Name = TEXT("Floor"); } },
		{ "base field case only", [](FTestDerivedRecord& R) { R.Name = TEXT("wall"); } },
		{ "core struct field", [](FTestDerivedRecord& R) { R.Location.Z = 4.0; } },
		{ "nested struct field", [](FTestDerivedRecord& R) { R.Inner.Count = 3; } },
		{ "array in nested struct", [](FTestDerivedRecord& R) { R.Inner.Tags[1] = TEXT("c"); } },
		{ "array length", [](FTestDerivedRecord& R) { R.Inner.Tags.Add(TEXT("c")); } },
		{ "array inside map value", [](FTestDerivedRecord& R) { R.Outlines[TEXT("Outer")][1].Y = 0.5; } },
		{ "map key", [](FTestDerivedRecord& R) { R.Outlines.Add(TEXT("Hole"), {}); } },
		{ "set element", [](FTestDerivedRecord& R) { R.Labels.Add(FName(TEXT("Bearing"))); } },
		{ "instanced struct field", [](FTestDerivedRecord& R) { R.Extra.GetMutable<FTestOtherRecord>().Height = 1.0; } },
		{ "instanced struct type", [](FTestDerivedRecord& R) { R.Extra = FInstancedStruct::Make(FTestBaseRecord()); } },
		{ "instanced struct emptied", [](FTestDerivedRecord& R) { R.Extra.Reset(); } },
		{ "enum", [](FTestDerivedRecord& R) { R.Shape = ETestShape::Circle; } },
		{ "bit-field", [](FTestDerivedRecord& R) { R.bVisible = 0; } },
	};
	for (const FChangeCase& Case : Changes)
	{
		// A fresh record for each case keeps earlier changes from adding up and hiding a
		// difference that is missed.
		FTestDerivedRecord Changed = MakeRecord();
		Case.Change(Changed);
		EXPECT_FALSE(Struct->CompareScriptStruct(&Base, &Changed)) << Case.What;
		// Equality of instanced structs has to reach the same verdict as the direct comparison.
		EXPECT_FALSE(FInstancedStruct::Make(Base) == FInstancedStruct::Make(Changed)) << Case.What;
	}

	FTestOtherRecord Other;
	Other.Name = Base.Name;
	Other.Location = Base.Location;
	// The cast makes the instance hold just the base part. Both sides then agree in Name and
	// Location, so the struct type alone makes them unequal.
	EXPECT_FALSE(FInstancedStruct::Make(static_cast<const FTestBaseRecord&>(Base)) == FInstancedStruct::Make(Other)) << "same base fields, different struct type";
	EXPECT_TRUE(FInstancedStruct() == FInstancedStruct());
}

// Covers the parent chain and size of a struct, then copies one through its reflection data. The
// copy is changed afterwards to show that the source has storage of its own.
TEST(Reflection, StructCopyAndDerivation)
{
	const UScriptStruct* Struct = FTestDerivedRecord::StaticStruct();
	EXPECT_TRUE(Struct->IsChildOf(FTestBaseRecord::StaticStruct()));
	EXPECT_TRUE(Struct->IsChildOf<FTestBaseRecord>());
	// The two records are siblings; sharing a base does not make one a child of the other.
	EXPECT_FALSE(FTestOtherRecord::StaticStruct()->IsChildOf(Struct));
	EXPECT_EQ(Struct->GetSuperStruct(), FTestBaseRecord::StaticStruct());
	EXPECT_EQ(Struct->GetStructureSize(), (int32)sizeof(FTestDerivedRecord));
	EXPECT_EQ(TBaseStructure<FVector>::Get()->GetName(), TEXT("Vector"));
	EXPECT_EQ(PropertyNames(TBaseStructure<FVector>::Get()), (TArray<FString>{ TEXT("X"), TEXT("Y"), TEXT("Z") }));

	const FTestDerivedRecord Source = MakeRecord();
	FTestDerivedRecord Copy;
	// Copy is already constructed when it is written to, so the call assigns over live members and
	// does not fill raw memory.
	Struct->CopyScriptStruct(&Copy, &Source);
	EXPECT_TRUE(Struct->CompareScriptStruct(&Source, &Copy));
	Copy.Extra.GetMutable<FTestOtherRecord>().Height = 5.0;
	EXPECT_EQ(Source.Extra.Get<FTestOtherRecord>().Height, 250.0) << "the instanced struct was copied, not shared";
}

// Follows one value through creation, typed access, copy, move and reinitialization.
TEST(Reflection, InstancedStructsKeepTheirTypeAndCopyDeeply)
{
	FInstancedStruct Empty;
	EXPECT_FALSE(Empty.IsValid());
	EXPECT_EQ(Empty.GetScriptStruct(), nullptr);
	// Asking an empty instance for a pointer gives null, so GetPtr can serve as a test for content
	// and type.
	EXPECT_EQ(Empty.GetPtr<FTestBaseRecord>(), nullptr);

	FTestDerivedRecord Record = MakeRecord();
	FInstancedStruct Value = FInstancedStruct::Make(Record);
	EXPECT_TRUE(Value.IsValid());
	EXPECT_EQ(Value.GetScriptStruct(), FTestDerivedRecord::StaticStruct());
	EXPECT_NE(Value.GetPtr<FTestBaseRecord>(), nullptr) << "a derived record is a base record";
	EXPECT_EQ(Value.GetPtr<FTestBaseRecord>()->Name, TEXT("Wall"));
	// The held struct shares a base with the requested type but does not derive from it, so the
	// answer is null.
	EXPECT_EQ(Value.GetPtr<FTestOtherRecord>(), nullptr);
	EXPECT_EQ(Value.Get<FTestDerivedRecord>().Inner.Tags.Num(), 2);

	FInstancedStruct Copy = Value;
	EXPECT_TRUE(Copy == Value);
	// The copy grows from two tags to three while the original stays at two, so the nested array
	// was copied too.
	Copy.GetMutable<FTestDerivedRecord>().Inner.Tags.Add(TEXT("z"));
	EXPECT_FALSE(Copy == Value);
	EXPECT_EQ(Value.Get<FTestDerivedRecord>().Inner.Tags.Num(), 2);

	FInstancedStruct Moved = MoveTemp(Copy);
	// A move leaves the source empty, and its three tags arrive in Moved.
	EXPECT_FALSE(Copy.IsValid());
	EXPECT_EQ(Moved.Get<FTestDerivedRecord>().Inner.Tags.Num(), 3);

	FInstancedStruct Initialized;
	// Without a source value the struct gets its defaults, here a Height of 0.
	Initialized.InitializeAs(FTestOtherRecord::StaticStruct());
	EXPECT_EQ(Initialized.Get<FTestOtherRecord>().Height, 0.0);
	// Initializing again replaces the held struct, even with one of an unrelated type.
	Initialized.InitializeAs<FTestInnerData>();
	EXPECT_EQ(Initialized.GetScriptStruct(), FTestInnerData::StaticStruct());
	// A null struct type empties the instance.
	Initialized.InitializeAs(nullptr);
	EXPECT_FALSE(Initialized.IsValid());

	// Self-assignment through a nested value keeps it intact.
	FInstancedStruct Outer = FInstancedStruct::Make(Record);
	// Extra lives in memory that Outer owns. The temporary copies it before the assignment
	// replaces the record, so Height is still 250 afterwards.
	Outer = FInstancedStruct(Outer.Get<FTestDerivedRecord>().Extra);
	EXPECT_EQ(Outer.Get<FTestOtherRecord>().Height, 250.0);
}

// Uses three enum styles, since they form names differently: a scoped enum, an enum inside a
// namespace and a plain one.
TEST(Reflection, EnumsKnowNamesValuesAndDisplayNames)
{
	const UEnum* Enum = StaticEnum<ETestShape>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_EQ(Enum->NumEnums(), 4) << "three enumerators and the generated _MAX";
	EXPECT_EQ(Enum->GetNameByIndex(3), FName(TEXT("ETestShape::ETestShape_MAX")));
	// One more than the highest enumerator: Triangle is 5, so the generated entry is 6. It is not
	// the number of enumerators.
	EXPECT_EQ(Enum->GetValueByIndex(3), 6);
	EXPECT_EQ(Enum->GetNameStringByValue((int64)ETestShape::Circle), TEXT("Circle"));
	EXPECT_EQ(Enum->GetNameByValue((int64)ETestShape::Triangle), FName(TEXT("ETestShape::Triangle")));
	// Both the short name and the name qualified with the enum are accepted.
	EXPECT_EQ(Enum->GetValueByName(FName(TEXT("Triangle"))), 5);
	EXPECT_EQ(Enum->GetValueByName(FName(TEXT("ETestShape::Circle"))), 4);
	// An unknown name gives INDEX_NONE, which is -1, so an enumerator with that value could not be
	// told from a failure.
	EXPECT_EQ(Enum->GetValueByNameString(TEXT("Hexagon")), INDEX_NONE);
	EXPECT_EQ(UEnum::GetValueAsString(ETestShape::Circle), TEXT("ETestShape::Circle"));
	EXPECT_EQ(UEnum::GetDisplayValueAsText(ETestShape::Square).ToString(), TEXT("Square Shape"));
	// Circle has no DisplayName, so its own name is used.
	EXPECT_EQ(Enum->GetDisplayNameTextByValue((int64)ETestShape::Circle).ToString(), TEXT("Circle"));
	EXPECT_TRUE(Enum->IsValidEnumValue(4));
	// 1 lies between Square and Circle: inside the range, yet not an enumerator.
	EXPECT_FALSE(Enum->IsValidEnumValue(1));

	const UEnum* Commit = StaticEnum<ETestCommit::Type>();
	EXPECT_EQ(Commit->GetName(), TEXT("ETestCommit"));
	EXPECT_EQ(Commit->GetNameByValue(ETestCommit::OnEnter), FName(TEXT("ETestCommit::OnEnter")));
	EXPECT_EQ(Commit->GetNameStringByValue(ETestCommit::OnEnter), TEXT("OnEnter"));
	EXPECT_EQ(Commit->GetDisplayNameTextByValue(ETestCommit::OnEnter).ToString(), TEXT("Enter"));
	FEnumProperty* Plain = FindFProperty<FEnumProperty>(UTestDerivedObject::StaticClass(), TEXT("Plain"));
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetEnum(), nullptr) << "an enum without UENUM has no UEnum";
	// The size and signedness remain known through the underlying property even without a UEnum.
	EXPECT_TRUE(Plain->GetUnderlyingProperty()->IsA<FUInt16Property>());
	EXPECT_EQ(CastField<FByteProperty>(FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("Commit")))->Enum, Commit);

	const UEnum* Legacy = StaticEnum<ETestLegacy>();
	EXPECT_EQ(Legacy->GetNameStringByValue(TL_Second), TEXT("TL_Second"));
	// Index 2 follows the two enumerators. Names of a plain enum carry no "ETestLegacy::" prefix,
	// unlike those of the scoped enum above.
	EXPECT_EQ(Legacy->GetNameByIndex(2), FName(TEXT("ETestLegacy_MAX")));
}

// Calls functions through their names and checks the effect on Health, which carries over from
// step to step: 12 after the first call, then 17. The refused calls must leave it there.
TEST(Reflection, FunctionsAreCalledByNameWithTheirParameters)
{
	UTestDerivedObject* Object = NewObject<UTestDerivedObject>();
	UFunction* SetHealth = Object->FindFunction(FName(TEXT("SetHealth")));
	ASSERT_NE(SetHealth, nullptr);
	EXPECT_TRUE(SetHealth->HasAnyFunctionFlags(FUNC_BlueprintCallable));
	EXPECT_EQ(SetHealth->NumParms(), 1);
	EXPECT_EQ(SetHealth->GetOwnProperties()[0]->GetName(), TEXT("NewHealth"));
	EXPECT_TRUE(SetHealth->GetOwnProperties()[0]->HasAnyPropertyFlags(CPF_Parm));

	// The argument is spelled as int32 because its type has to match the parameter; the float
	// further down is refused.
	EXPECT_TRUE(CallFunctionByName(Object, FName(TEXT("SetHealth")), int32(12)));
	EXPECT_EQ(Object->Health, 12);

	int32 Result = 0;
	EXPECT_TRUE(CallFunctionByNameWithResult(Object, FName(TEXT("AddToHealth")), Result, int32(5), FString(TEXT("bonus"))));
	// Health was 12 and the bonus adds 5.
	EXPECT_EQ(Result, 17);
	EXPECT_EQ(Object->LastReason, TEXT("bonus"));
	UFunction* Add = Object->FindFunction(FName(TEXT("AddToHealth")));
	ASSERT_NE(Add->GetReturnProperty(), nullptr);
	EXPECT_TRUE(Add->GetReturnProperty()->IsA<FIntProperty>());
	// Parameters are listed in declaration order, so index 1 is the second one.
	EXPECT_EQ(Add->GetOwnProperties()[1]->GetName(), TEXT("Reason"));
	EXPECT_TRUE(Add->GetOwnProperties()[1]->IsA<FStrProperty>());

	EXPECT_FALSE(CallFunctionByName(Object, FName(TEXT("SetHealth")), 1.5f)) << "wrong signature is refused";
	EXPECT_FALSE(CallFunctionByName(Object, FName(TEXT("SetHealth")))) << "missing argument is refused";
	EXPECT_EQ(Object->Health, 17);
	EXPECT_FALSE(CallFunctionByName(Object, FName(TEXT("NoSuchFunction"))));
	// Comes last because the object takes no more calls from here on. The same function and
	// argument type worked before, so the refusal below comes from the object's state.
	Object->MarkAsGarbage();
	EXPECT_FALSE(CallFunctionByName(Object, FName(TEXT("SetHealth")), int32(1)));
	EXPECT_EQ(Object->Health, 17);
	// The outer of a function is the class that declares it.
	EXPECT_EQ(UTestBaseObject::StaticClass()->FindFunctionByName(FName(TEXT("HandleValue")))->GetOuter(), UTestBaseObject::StaticClass());
}

TEST(Reflection, PropertiesKeepTheSpellingTheirDeclarationUsed)
{
	const FProperty* Upper = FTestUpperIdRecord::StaticStruct()->FindPropertyByName(TEXT("ID"));
	const FProperty* Mixed = FTestMixedIdRecord::StaticStruct()->FindPropertyByName(TEXT("Id"));
	ASSERT_NE(Upper, nullptr);
	ASSERT_NE(Mixed, nullptr);
	// The comparison has to be case sensitive, since the spelling is the very thing under test.
	EXPECT_TRUE(Upper->GetAuthoredName().Equals(TEXT("ID"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Mixed->GetAuthoredName().Equals(TEXT("Id"), ESearchCase::CaseSensitive));
	// Names compare without regard to case, so ID and Id are equal as FName. Code that needs the
	// declared spelling has to use GetAuthoredName.
	EXPECT_EQ(Upper->GetFName(), Mixed->GetFName());
}
