/*
 * Exercises CreateContentClass, which makes a class at run time from a parent, a package path, a
 * name and property overrides given as text. The tests follow such classes through their defaults,
 * instances, casts, lookups by path and garbage collection, then through a second level of content
 * class and a table of refused arguments. MakeDoorClass supplies the usual class, and the native
 * parent comes from the reflection test types. A recurring check is that overrides reach the new
 * class and its children but not the native parent.
 */
#include "ReflectionTestTypes.h"

#include "UObject/ContentClass.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
	// Content classes live for the process, so every test names its own.
	UClass* MakeDoorClass(const TCHAR* Name, UClass* Parent = UTestDerivedObject::StaticClass())
	{
		// Builds both names from one: BP_Door becomes package /Game/ContentClassTests/BP_Door and
		// class BP_Door_C. The overrides differ from the native values, Health 100 and Shape
		// Circle, so a test can tell which defaults an instance received.
		FString Error;
		UClass* Class = CreateContentClass(Parent, FString(TEXT("/Game/ContentClassTests/")) + Name, FName(*(FString(Name) + TEXT("_C"))),
			{ { FName(TEXT("Health")), TEXT("250") }, { FName(TEXT("Shape")), TEXT("Triangle") } }, Error);
		// Reports the reason but still returns the null, so callers that go on to use the class
		// assert on the result first.
		EXPECT_NE(Class, nullptr) << TCHAR_TO_UTF8(*Error);
		return Class;
	}
}

TEST(ContentClass, InstancesTakeTheOverriddenDefaultsAndKeepTheRest)
{
	UClass* Class = MakeDoorClass(TEXT("BP_Door"));
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(Class->GetSuperClass(), UTestDerivedObject::StaticClass());
	EXPECT_EQ(Class->GetPathName(), TEXT("/Game/ContentClassTests/BP_Door.BP_Door_C"));
	// The authoritative class is the native ancestor and not the content class itself;
	// AContentParentPassesItsDefaultsOn expects the same answer two levels down.
	EXPECT_EQ(Class->GetAuthoritativeClass(), UTestDerivedObject::StaticClass());
	EXPECT_NE(Class->FindPropertyByName(FName(TEXT("Ratio"))), nullptr) << "the parent's properties are the class's";

	const UTestDerivedObject* Defaults = GetDefault<UTestDerivedObject>(Class);
	ASSERT_NE(Defaults, nullptr);
	// The class needs a default object of its own. If it shared the parent's, writing the
	// overrides would change native instances as well.
	EXPECT_NE(static_cast<const UObject*>(Defaults), UTestDerivedObject::StaticClass()->GetDefaultObject());
	EXPECT_EQ(Defaults->Health, 250);
	EXPECT_EQ(GetDefault<UTestDerivedObject>()->Health, 100) << "the parent's defaults stay as they were";

	UTestDerivedObject* Door = NewObject<UTestDerivedObject>(nullptr, Class);
	ASSERT_NE(Door, nullptr);
	EXPECT_EQ(Door->GetClass(), Class);
	EXPECT_EQ(Door->Health, 250);
	EXPECT_EQ(Door->Shape, ETestShape::Triangle);
	// Neither ConfigValue nor Speed is overridden, so both must arrive with the parent's values.
	EXPECT_EQ(Door->ConfigValue, TEXT("Default"));
	EXPECT_FLOAT_EQ(Door->Speed, 1.5f);
	EXPECT_TRUE(Door->GetName().StartsWith(TEXT("BP_Door_C_")));

	UTestDerivedObject* Plain = NewObject<UTestDerivedObject>();
	EXPECT_EQ(Plain->Health, 100) << "native instances are untouched";
	EXPECT_EQ(Plain->Shape, ETestShape::Circle);
}

TEST(ContentClass, IsAChildOfItsParentForCastsAndQueries)
{
	UClass* Class = MakeDoorClass(TEXT("BP_Window"));
	ASSERT_NE(Class, nullptr);
	EXPECT_TRUE(Class->IsChildOf(UTestDerivedObject::StaticClass()));
	EXPECT_TRUE(Class->IsChildOf<UTestBaseObject>());
	EXPECT_FALSE(UTestDerivedObject::StaticClass()->IsChildOf(Class));
	EXPECT_TRUE(Class->ImplementsInterface(UTestInteractable::StaticClass()));
	// Tests both flags at once: the class must be neither native, although its parent is, nor
	// abstract.
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Native | CLASS_Abstract));

	// UObject as the required base admits this class, whereas UPackage at the end of the test
	// refuses it and gives null.
	UObject* Window = NewObjectOfClass(UObject::StaticClass(), nullptr, Class, NAME_None, RF_NoFlags);
	ASSERT_NE(Window, nullptr);
	EXPECT_TRUE(Window->IsA(Class));
	EXPECT_NE(Cast<UTestBaseObject>(Window), nullptr);
	EXPECT_NE(Cast<UTestDerivedObject>(Window), nullptr);
	EXPECT_FALSE(NewObject<UTestDerivedObject>()->IsA(Class));
	EXPECT_EQ(NewObject<UPackage>(nullptr, Class), nullptr) << "a class that is not a child of the base is refused";
}

TEST(ContentClass, AContentParentPassesItsDefaultsOn)
{
	UClass* Base = MakeDoorClass(TEXT("BP_Cabinet"));
	ASSERT_NE(Base, nullptr);
	FString Error;
	// Overrides Health a second time, adds Ratio and leaves Shape alone. The nearest override
	// wins, so Health is 300 and not 250, and Shape falls back to the content parent rather than
	// to the native class.
	UClass* Tall = CreateContentClass(Base, TEXT("/Game/ContentClassTests/BP_TallCabinet"), FName(TEXT("BP_TallCabinet_C")), { { FName(TEXT("Ratio")), TEXT("2.5") }, { FName(TEXT("Health")), TEXT("300") } }, Error);
	ASSERT_NE(Tall, nullptr) << TCHAR_TO_UTF8(*Error);
	EXPECT_TRUE(Tall->IsChildOf(Base));
	EXPECT_EQ(Tall->GetAuthoritativeClass(), UTestDerivedObject::StaticClass());

	UTestDerivedObject* Cabinet = NewObject<UTestDerivedObject>(nullptr, Tall);
	ASSERT_NE(Cabinet, nullptr);
	EXPECT_EQ(Cabinet->Health, 300);
	EXPECT_EQ(Cabinet->Shape, ETestShape::Triangle) << "inherited from the content parent";
	EXPECT_DOUBLE_EQ(Cabinet->Ratio, 2.5);
}

TEST(ContentClass, LoadsByItsPathAndOutlivesCollection)
{
	UClass* Class = MakeDoorClass(TEXT("BP_Shelf"));
	ASSERT_NE(Class, nullptr);
	const TCHAR* Path = TEXT("/Game/ContentClassTests/BP_Shelf.BP_Shelf_C");
	// The required base may be any ancestor of the class. The three successful loads in this test
	// must return the very same class, not a copy.
	EXPECT_EQ(StaticLoadClass(UTestBaseObject::StaticClass(), nullptr, Path), Class);
	EXPECT_EQ(LoadClass<UObject>(nullptr, Path), Class);
	EXPECT_EQ(StaticLoadClass(UPackage::StaticClass(), nullptr, Path), nullptr) << "the base class is checked";
	EXPECT_EQ(TSoftClassPtr<UTestDerivedObject>(FSoftObjectPath(Path)).LoadSynchronous(), Class);

	// Only this weak pointer refers to the instance, so the collection must free it. The test
	// holds no strong reference to the class either, yet the class has to survive.
	TWeakObjectPtr<UTestDerivedObject> Loose(NewObject<UTestDerivedObject>(nullptr, Class));
	CollectGarbage();
	EXPECT_FALSE(Loose.IsValid());
	EXPECT_EQ(FindObject<UClass>(nullptr, Path), Class);
	// Passing false asks for the default object without creating one, so a non-null result shows
	// that the existing one survived the collection.
	ASSERT_NE(Class->GetDefaultObject(false), nullptr);
	EXPECT_EQ(GetDefault<UTestDerivedObject>(Class)->Health, 250);
	UTestDerivedObject* After = NewObject<UTestDerivedObject>(nullptr, Class);
	ASSERT_NE(After, nullptr);
	EXPECT_EQ(After->Shape, ETestShape::Triangle);
}

TEST(ContentClass, BadParentsPropertiesAndValuesGiveNullAndLeaveNothing)
{
	// Occupies the path that the "name taken" row tries to use again.
	MakeDoorClass(TEXT("BP_Taken"));
	struct FCase
	{
		const char* Label;
		UClass* Parent;
		const TCHAR* Package;
		const TCHAR* Name;
		const TCHAR* Property;
		const TCHAR* Value;
		// False where the name already belongs to an existing class, since looking it up then
		// rightly finds that class.
		bool bNameStaysFree;
	};
	// Each row breaks one condition and keeps the other arguments valid, so a failure points to
	// its label. Value text has to be consumed whole: "12 monkeys" begins with a good number and
	// "(Count=3" lacks only its closing bracket, yet both are refused.
	const FCase Cases[] = {
		{ "no parent", nullptr, TEXT("/Game/ContentClassTests/BP_Orphan"), TEXT("BP_Orphan_C"), TEXT("Health"), TEXT("1"), true },
		{ "interface parent", UTestInteractable::StaticClass(), TEXT("/Game/ContentClassTests/BP_Iface"), TEXT("BP_Iface_C"), TEXT("Health"), TEXT("1"), true },
		{ "type object parent", UClass::StaticClass(), TEXT("/Game/ContentClassTests/BP_Meta"), TEXT("BP_Meta_C"), TEXT("Health"), TEXT("1"), true },
		{ "unknown property", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Unknown"), TEXT("BP_Unknown_C"), TEXT("Wheels"), TEXT("4"), true },
		{ "not a number", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Word"), TEXT("BP_Word_C"), TEXT("Health"), TEXT("lots"), true },
		{ "trailing text", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Tail"), TEXT("BP_Tail_C"), TEXT("Health"), TEXT("12 monkeys"), true },
		{ "unknown enumerator", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Hexagon"), TEXT("BP_Hexagon_C"), TEXT("Shape"), TEXT("Hexagon"), true },
		{ "unclosed struct", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Record"), TEXT("BP_Record_C"), TEXT("Record"), TEXT("(Count=3"), true },
		{ "relative package", UTestDerivedObject::StaticClass(), TEXT("Game/ContentClassTests/BP_Rel"), TEXT("BP_Rel_C"), TEXT("Health"), TEXT("1"), true },
		{ "name taken", UTestDerivedObject::StaticClass(), TEXT("/Game/ContentClassTests/BP_Taken"), TEXT("BP_Taken_C"), TEXT("Health"), TEXT("1"), false },
	};
	for (const FCase& Case : Cases)
	{
		FString Error;
		UClass* Class = CreateContentClass(Case.Parent, Case.Package, FName(Case.Name), { { FName(Case.Property), Case.Value } }, Error);
		EXPECT_EQ(Class, nullptr) << Case.Label;
		EXPECT_FALSE(Error.IsEmpty()) << Case.Label;
		if (Case.bNameStaysFree)
		{
			const FString Path = FString(Case.Package) + TEXT(".") + Case.Name;
			// A refused attempt must not leave a partly built class behind under its path, where
			// later lookups could find it and a new attempt could find the name taken.
			EXPECT_EQ(StaticFindObject(nullptr, nullptr, *Path), nullptr) << Case.Label;
		}
	}
	// The refused row asked for Health 1, so reading 250 shows that the earlier class was not
	// overwritten.
	UClass* Taken = FindObject<UClass>(nullptr, TEXT("/Game/ContentClassTests/BP_Taken.BP_Taken_C"));
	ASSERT_NE(Taken, nullptr);
	EXPECT_EQ(GetDefault<UTestDerivedObject>(Taken)->Health, 250) << "a refused duplicate leaves the first class as it was";
}
