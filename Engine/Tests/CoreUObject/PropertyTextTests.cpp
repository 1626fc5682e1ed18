/*
 * Checks how reflected property values turn into text and back. One test compares exported text
 * literally, one sends the values of a filled object through text into a second object, one feeds
 * text that must be refused, and one covers looser spellings that import accepts. Properties are
 * found by name or by iterating UTestDerivedObject, so the tests depend on the member names, types
 * and defaults declared for that class.
 */
#include "ReflectionTestTypes.h"

#include "Misc/Guid.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Name must be a property of Owner or of a super of it, because the lookup result is
	// dereferenced at once. Container is the start of the object or struct holding the property,
	// not the address of the value.
	FString Export(const UStruct* Owner, const TCHAR* Name, const void* Container)
	{
		FString Text;
		FindFProperty<FProperty>(Owner, Name)->ExportText_InContainer(Text, Container);
		return Text;
	}

	// The property returns a null pointer for refused text, which becomes false here. The same
	// rule for Name and Container applies as in Export.
	bool Import(const UStruct* Owner, const TCHAR* Name, void* Container, const TCHAR* Text)
	{
		return FindFProperty<FProperty>(Owner, Name)->ImportText_InContainer(Text, Container) != nullptr;
	}
}

TEST(PropertyText, ValuesExportInTheEngineTextForm)
{
	TStrongObjectPtr<UTestDerivedObject> Object(NewObject<UTestDerivedObject>());
	const UClass* Class = UTestDerivedObject::StaticClass();
	// The fixed name and package matter: they form the path /Engine/Transient.Buddy expected
	// below.
	UTestBaseObject* Friend = NewObject<UTestBaseObject>(GetTransientPackage(), TEXT("Buddy"));
	TStrongObjectPtr<UTestBaseObject> KeepFriend(Friend);
	Object->Health = -12;
	// A float cannot hold 0.1 exactly, so the expected "0.1" requires a short decimal form and not
	// the digits of the stored value.
	Object->Speed = 0.1f;
	Object->Ratio = 2.0;
	Object->bFlag = true;
	// A string exported on its own keeps its inner quotes unescaped and gets none around it, while
	// a string inside a struct, such as Name in Record, is quoted.
	Object->ConfigValue = TEXT("Say \"hi\"");
	Object->Shape = ETestShape::Triangle;
	Object->Legacy = TL_Second;
	Object->Friend = Friend;
	Object->ChildClass = UTestDerivedObject::StaticClass();
	Object->Soft = TSoftObjectPtr<UTestBaseObject>(FSoftObjectPath(TEXT("/Game/Props/Chair.Chair")));
	Object->Record.Name = TEXT("Wall");
	Object->Record.Location = FVector(1.0, 2.5, -3.0);
	Object->Record.Inner.Tags = { TEXT("a"), TEXT("b,c") };
	Object->Record.Outlines.Add(TEXT("Outer"), { FVector2D(0.0, 1.0) });

	struct FExportCase
	{
		const TCHAR* Property;
		const TCHAR* Expected;
	};
	// bBits, RawPointer and Children were not assigned above, so their rows pin the text of a
	// cleared bit, a null pointer and an empty array. Enum values are written without the enum's
	// name.
	const FExportCase Cases[] = {
		{ TEXT("Health"), TEXT("-12") },
		{ TEXT("Speed"), TEXT("0.1") },
		{ TEXT("Ratio"), TEXT("2.0") },
		{ TEXT("bFlag"), TEXT("True") },
		{ TEXT("bBits"), TEXT("False") },
		{ TEXT("ConfigValue"), TEXT("Say \"hi\"") },
		{ TEXT("Shape"), TEXT("Triangle") },
		{ TEXT("Legacy"), TEXT("TL_Second") },
		{ TEXT("Friend"), TEXT("/Engine/Transient.Buddy") },
		{ TEXT("RawPointer"), TEXT("None") },
		{ TEXT("ChildClass"), TEXT("/Script/CoreUObjectTests.TestDerivedObject") },
		{ TEXT("Soft"), TEXT("/Game/Props/Chair.Chair") },
		{ TEXT("Children"), TEXT("()") },
	};
	for (const FExportCase& Case : Cases)
	{
		EXPECT_EQ(Export(Class, Case.Property, Object.Get()), Case.Expected) << FStringToUTF8(Case.Property);
	}
	// Both sides are cut to 64 characters, so this compares the opening of the record: the
	// inherited fields first, then the start of Inner.
	EXPECT_EQ(Export(Class, TEXT("Record"), Object.Get()).Left(64), FString(TEXT("(Name=\"Wall\",Location=(X=1.0,Y=2.5,Z=-3.0),Inner=(Count=0,Tags=(\"a\",\"b,c\"))")).Left(64));
	// Four levels of parentheses nest here: the map, one key and value pair, the array that is the
	// value, and the point inside it.
	EXPECT_TRUE(Export(Class, TEXT("Record"), Object.Get()).Contains(TEXT("Outlines=((\"Outer\", ((X=0.0,Y=1.0))))")));
}

TEST(PropertyText, EveryExportedValueImportsBackIdentically)
{
	TStrongObjectPtr<UTestDerivedObject> Source(NewObject<UTestDerivedObject>());
	// Starts from the class defaults, so a value that Source changed matches only if the import
	// really wrote it.
	TStrongObjectPtr<UTestDerivedObject> Target(NewObject<UTestDerivedObject>());
	TStrongObjectPtr<UTestBaseObject> Friend(NewObject<UTestBaseObject>());
	Source->Health = 7;
	// Lies below the int32 minimum of -2147483648, so a 32-bit path through the text would lose
	// it.
	Source->Big = -9000000000;
	Source->Mask = 0xFFFFFFFFu;
	// One third has no finite decimal form; the text must carry enough digits for the very same
	// float to come back.
	Source->Speed = 1.0f / 3.0f;
	Source->Ratio = 1e-9;
	Source->bBits = 1;
	Source->Tag = FName(TEXT("Kitchen"));
	Source->Label = FText::FromString(TEXT("Mutfak, üst"));
	Source->ConfigValue = TEXT("line\nbreak and \\ slash");
	Source->Shape = ETestShape::Square;
	Source->Friend = Friend.Get();
	Source->Children = { Friend.Get(), nullptr };
	Source->Named.Add(TEXT("A"), Friend.Get());
	Source->Bag.Add(Friend.Get());
	Source->ChildClass = UTestBaseObject::StaticClass();
	Source->SoftClass = TSoftClassPtr<UTestBaseObject>(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.TestBaseObject")));
	// The parentheses sit inside a quoted string and must not be taken for the end of the record.
	Source->Record.Name = TEXT("Arch (curved)");
	Source->Record.Inner.Tags = { TEXT(""), TEXT("x") };
	Source->Record.Outlines.Add(TEXT("Hole"), { FVector2D(0.25, -1.0), FVector2D(3.0, 4.0) });
	Source->Record.Labels.Add(FName(TEXT("Load")));
	Source->Record.Shape = ETestShape::Circle;
	// The default is 1, so the import has to clear the bit in Target, not just leave it alone.
	Source->Record.bVisible = 0;

	for (TFieldIterator<FProperty> It(UTestDerivedObject::StaticClass()); It; ++It)
	{
		// These properties stay out of the round trip. A property added to UTestDerivedObject is
		// picked up by the loop without further change, so it needs a text form that reads back
		// equal or an entry in this condition.
		if (It->IsA<FDelegateProperty>() || It->GetFName() == FName(TEXT("Payload")) || It->GetFName() == FName(TEXT("Payloads")) || It->GetFName() == FName(TEXT("Interactable")))
		{
			continue;
		}
		FString Text;
		It->ExportText_InContainer(Text, Source.Get());
		EXPECT_NE(It->ImportText_InContainer(*Text, Target.Get()), nullptr) << FStringToUTF8(It->GetName()) << " = " << FStringToUTF8(Text);
		EXPECT_TRUE(It->Identical_InContainer(Source.Get(), Target.Get())) << FStringToUTF8(It->GetName()) << " = " << FStringToUTF8(Text);
	}
}

TEST(PropertyText, MalformedTextIsRefusedAndLeavesNoCrash)
{
	TStrongObjectPtr<UTestDerivedObject> Object(NewObject<UTestDerivedObject>());
	const UClass* Class = UTestDerivedObject::StaticClass();
	struct FBadCase
	{
		const TCHAR* Property;
		const TCHAR* Text;
	};
	// Several rows sit just past a limit. 99999999999 exceeds the int32 maximum of 2147483647, 300
	// does not fit the byte behind Legacy, and 1 falls in the gap between Square (0) and Circle
	// (4). The ChildClass row names a class that does not derive from UTestBaseObject, and the
	// RawPointer row names a class where an instance is needed.
	const FBadCase Cases[] = {
		{ TEXT("Health"), TEXT("twelve") },
		{ TEXT("Health"), TEXT("12abc") },
		{ TEXT("Health"), TEXT("99999999999") },
		{ TEXT("Health"), TEXT("") },
		{ TEXT("Speed"), TEXT("1.5.2") },
		{ TEXT("bFlag"), TEXT("maybe") },
		{ TEXT("Shape"), TEXT("Hexagon") },
		{ TEXT("Shape"), TEXT("1") },
		{ TEXT("Legacy"), TEXT("300") },
		{ TEXT("Record"), TEXT("Name=\"x\"") },
		{ TEXT("Record"), TEXT("(Name=\"unterminated)") },
		{ TEXT("Record"), TEXT("(Name=\"x\"") },
		{ TEXT("Record"), TEXT("(Location=(X=abc))") },
		{ TEXT("Record"), TEXT("(Inner=(Tags=(\"a\",\"b\"") },
		{ TEXT("Children"), TEXT("(/Script/Nowhere.Nothing)") },
		{ TEXT("Children"), TEXT("1,2") },
		{ TEXT("Named"), TEXT("((\"A\" None))") },
		{ TEXT("ChildClass"), TEXT("/Script/CoreUObject.Object") },
		{ TEXT("RawPointer"), TEXT("/Script/CoreUObjectTests.TestBaseObject") },
	};
	for (const FBadCase& Case : Cases)
	{
		EXPECT_FALSE(Import(Class, Case.Property, Object.Get(), Case.Text)) << FStringToUTF8(Case.Property) << " = " << FStringToUTF8(Case.Text);
	}
	// 100 is the class default. Storing the leading digits of "12abc" before looking at the rest
	// would leave 12 here.
	EXPECT_EQ(Object->Health, 100) << "a refused number changes nothing";
}

TEST(PropertyText, ImportAcceptsTheFormsConfigFilesUse)
{
	TStrongObjectPtr<UTestDerivedObject> Object(NewObject<UTestDerivedObject>());
	const UClass* Class = UTestDerivedObject::StaticClass();
	EXPECT_TRUE(Import(Class, TEXT("Shape"), Object.Get(), TEXT("ETestShape::Circle")));
	EXPECT_EQ(Object->Shape, ETestShape::Circle);
	EXPECT_TRUE(Import(Class, TEXT("bFlag"), Object.Get(), TEXT("true")));
	EXPECT_TRUE(Object->bFlag);
	EXPECT_TRUE(Import(Class, TEXT("Mask"), Object.Get(), TEXT("0x10")));
	EXPECT_EQ(Object->Mask, 16u);
	EXPECT_TRUE(Import(Class, TEXT("Speed"), Object.Get(), TEXT(" 2.5f ")));
	EXPECT_EQ(Object->Speed, 2.5f);
	// The three arguments are namespace, key and source string; the label shows the last one.
	EXPECT_TRUE(Import(Class, TEXT("Label"), Object.Get(), TEXT("NSLOCTEXT(\"UI\", \"Save\", \"Kaydet\")")));
	EXPECT_EQ(Object->Label.ToString(), TEXT("Kaydet"));
	EXPECT_TRUE(Import(Class, TEXT("ChildClass"), Object.Get(), TEXT("Class'/Script/CoreUObjectTests.TestDerivedObject'")));
	EXPECT_EQ(Object->ChildClass.Get(), UTestDerivedObject::StaticClass());
	// The unknown field has to be skipped together with its nested parentheses, or Location after
	// it would not be reached.
	EXPECT_TRUE(Import(Class, TEXT("Record"), Object.Get(), TEXT("( Name = \"Door\" , Unknown=(1,(2)), Location=(Z=5.0) )")));
	EXPECT_EQ(Object->Record.Name, TEXT("Door"));
	EXPECT_EQ(Object->Record.Location.Z, 5.0);
	EXPECT_EQ(Object->Record.Location.X, 0.0) << "fields not named keep their value";

	FGuid Guid(1u, 2u, 3u, 0xABCDEFu);
	FString GuidText;
	FProperty* GuidProperty = FindFProperty<FProperty>(TBaseStructure<FGuid>::Get(), TEXT("A"));
	ASSERT_NE(GuidProperty, nullptr);
	// A property built by hand, with no owner, handles a bare FGuid. The Direct calls take the
	// address of the value itself, so no offset into a container is needed.
	FStructProperty Wrapper;
	Wrapper.Struct = TBaseStructure<FGuid>::Get();
	Wrapper.ElementSize = sizeof(FGuid);
	Wrapper.ExportTextItem_Direct(GuidText, &Guid);
	// A guid is written in its own string form and not as a list of its fields A to D.
	EXPECT_EQ(GuidText, Guid.ToString());
	FGuid Parsed;
	EXPECT_NE(Wrapper.ImportText_Direct(*GuidText, &Parsed), nullptr);
	EXPECT_EQ(Parsed, Guid);
	EXPECT_EQ(Wrapper.ImportText_Direct(TEXT("not-a-guid"), &Parsed), nullptr);
}
