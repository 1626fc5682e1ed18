/*
 * Checks how FJsonObjectConverter turns reflected structs and objects into JSON and back. Tests
 * follow two paths: some fill a struct, often with MakeItem or MakeEveryKind, write it and inspect
 * the resulting tree or text; others feed JSON literals to a struct and check the result and the
 * members. Table-driven tests generally build a fresh target for each row and print the row's JSON
 * on failure. Where a test needs a UObject, TStrongObjectPtr holds it so that garbage collection
 * cannot take it before the test ends.
 */
#include "JsonConverterTestTypes.h"

#include "JsonObjectConverter.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The result of Deserialize is not looked at, so a caller has to check the returned pointer before
// using it.
TSharedPtr<FJsonObject> Parse(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
	return Object;
}

// Joins the keys with commas in the order in which the object iterates them, so a single
// comparison covers which members exist, how they are spelled and how they are ordered.
FString Keys(const FJsonObject& Object)
{
	FString Result;
	for (const auto& Pair : Object.Values)
	{
		Result += Result.IsEmpty() ? Pair.Key : TEXT(",") + Pair.Key;
	}
	return Result;
}

// Gives the members values that differ from their defaults, except MetadataVersion, which stays at
// 1. A member lost on the way through JSON therefore shows up as a default when read back.
FJsonTestItem MakeItem()
{
	FJsonTestItem Item;
	Item.Id = TEXT("1042");
	Item.Name = TEXT("Oak Chair");
	Item.SnapTo = TEXT("wall");
	// 149.5 and 45.25 are exact in binary, so the tests can compare them with == even after
	// widening from float to double.
	Item.Price = 149.5f;
	Item.PhysicalSizeXCm = 45.25f;
	// The second tag carries a character outside ASCII, a space and punctuation through the writer
	// and the reader.
	Item.Tags = {TEXT("chair"), TEXT("Fast Quality \u00B7 ~1 Min")};
	Item.Favorite = true;
	Item.Company.Name = TEXT("Woodworks");
	Item.Company.Code = TEXT("WW");
	FJsonTestVariant Variant;
	Variant.NodeIndex = 2;
	Variant.MaterialIndex = 1;
	Variant.MaterialIds = {TEXT("77"), TEXT("78")};
	Item.Variants.Add(Variant);
	return Item;
}

// Moves the members away from their defaults so that a round trip cannot succeed by leaving one
// untouched. Target may be null. Only the pointer is stored, so the caller must keep the object
// alive for as long as the struct or its JSON is used.
FJsonTestEveryKind MakeEveryKind(UObject* Target)
{
	FJsonTestEveryKind Value;
	Value.Int8Value = -100;
	Value.Int16Value = -30000;
	Value.Int32Value = -2000000000;
	// This is 2^53, the end of the range in which a double holds every integer exactly, so the
	// value survives even if it passes through JSON's number type as a double.
	Value.Int64Value = 9007199254740992LL;
	Value.ByteValue = 250;
	Value.UInt16Value = 65000;
	Value.UInt32Value = 4000000000u;
	// 2^60 lies far beyond 2^53 but is still exact in a double, because a power of two needs only
	// one significant bit.
	Value.UInt64Value = 1ULL << 60;
	// 0.1 has no exact binary form, so comparing with == after the round trip demands that enough
	// digits are written to restore the same float.
	Value.FloatValue = 0.1f;
	Value.DoubleValue = -1234.5678;
	Value.bNative = true;
	Value.bPacked = 1;
	// Quotes, a line break and a letter outside ASCII make the writer escape and the reader
	// unescape.
	Value.Text = TEXT("line \"one\"\nH\u0131z\u0131r");
	Value.Label = FName(TEXT("Kitchen"));
	Value.Caption = FText::FromString(TEXT("Caption"));
	Value.Shape = EJsonTestShape::Circle;
	Value.Legacy = JTL_Second;
	Value.Location = FVector(1.5, -2.0, 300.0);
	Value.Tint = FLinearColor(0.25f, 0.5f, 0.75f, 1.0f);
	Value.Swatch = FColor(10, 20, 30, 40);
	Value.Guid = FGuid(0x01234567u, 0x89ABCDEFu, 0xDEADBEEFu, 0x00C0FFEEu);
	Value.When = FDateTime(2026, 1, 26, 14, 5, 33);
	Value.Duration = FTimespan(1, 2, 3);
	Value.AssetPath = FSoftObjectPath(TEXT("/Game/Models/Chair.Chair"));
	Value.Target = Target;
	Value.Numbers = {3, -1, 0};
	Value.Names = {FName(TEXT("Floor")), FName(TEXT("Wall_2"))};
	FJsonTestCompany Company;
	Company.Name = TEXT("A");
	Company.Code = TEXT("B");
	// The second element is default-constructed, so an element with empty strings must keep its
	// place in the array.
	Value.Companies = {Company, FJsonTestCompany()};
	Value.Keywords.Add(TEXT("oak"));
	Value.Keywords.Add(TEXT("Chair"));
	Value.Counts.Add(TEXT("Sofa"), 2);
	Value.Counts.Add(TEXT("Lamp"), 5);
	Value.ById.Add(7, TEXT("seven"));
	Value.ById.Add(-3, TEXT("minus three"));
	Value.ByShape.Add(EJsonTestShape::Triangle, 1.5f);
	Value.ByName.Add(FName(TEXT("Main")), Company);
	// A value other than 0 is needed here: the round-trip test reads back 0 and so proves that
	// this member never reached the text.
	Value.Scratch = 99;
	return Value;
}
} // namespace

// Tries the renaming on bare strings first and then through a whole struct, which shows that
// written keys follow the same rule and keep the declaration order.
TEST(JsonObjectConverter, StandardizeCaseLowersTheFirstLetterAndSpellsIdAsTheEngineDoes)
{
	struct FCase
	{
		const TCHAR* In;
		const TCHAR* Out;
	};
	const FCase Cases[] = {
		{TEXT("MetadataVersion"), TEXT("metadataVersion")},
		{TEXT("PhysicalSizeXCm"), TEXT("physicalSizeXCm")},
		// The first letter goes down before "ID" is replaced, so a lone "ID" becomes "iD".
		{TEXT("ID"), TEXT("iD")},
		{TEXT("MaterialInstanceID"), TEXT("materialInstanceId")},
		{TEXT("ModelIDs"), TEXT("modelIds")},
		{TEXT("URL"), TEXT("uRL")},
		{TEXT("bIsVisible"), TEXT("bIsVisible")},
		{TEXT("IDCard"), TEXT("iDCard")},
		{TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FJsonObjectConverter::StandardizeCase(Case.In), FString(Case.Out)) << FString(Case.In);
	}

	FJsonTestNames Names;
	TSharedPtr<FJsonObject> Json = FJsonObjectConverter::UStructToJsonObject(Names);
	ASSERT_TRUE(Json.IsValid());
	// FString's == ignores case, so the spelling of the keys has to be checked through Equals with
	// CaseSensitive.
	EXPECT_TRUE(Keys(*Json).Equals(TEXT("itemId,materialInstanceId,modelIds,uRL,bIsVisible,lowerStart"), ESearchCase::CaseSensitive)) << Keys(*Json);

	// The two zeros are the check and skip flags and the null is the export callback, all at their
	// defaults; only the conversion flag differs from the call above.
	TSharedPtr<FJsonObject> AsDeclared = FJsonObjectConverter::UStructToJsonObject(Names, 0, 0, nullptr, EJsonObjectConversionFlags::SkipStandardizeCase);
	ASSERT_TRUE(AsDeclared.IsValid());
	EXPECT_TRUE(Keys(*AsDeclared).Equals(TEXT("ItemID,MaterialInstanceID,ModelIDs,URL,bIsVisible,lowerStart"), ESearchCase::CaseSensitive)) << Keys(*AsDeclared);
}

// Writes the same item indented and condensed, inspects the parsed tree for key order and JSON
// types, then reads the indented text back into a default item.
TEST(JsonObjectConverter, ItemRecordIsWrittenWithLowerCamelMembersAndJsonTypes)
{
	FString Text;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(MakeItem(), Text));
	// The indented form is expected to use a bare \n, one tab per level and a space after the
	// colon. The id stays a quoted string although it consists of digits.
	EXPECT_TRUE(Text.StartsWith(TEXT("{\n\t\"metadataVersion\": 1,\n\t\"id\": \"1042\","), ESearchCase::CaseSensitive)) << Text;

	TSharedPtr<FJsonObject> Json = Parse(Text);
	ASSERT_TRUE(Json.IsValid());
	EXPECT_TRUE(Keys(*Json).Equals(TEXT("metadataVersion,id,name,snapTo,price,physicalSizeXCm,tags,favorite,company,variants"), ESearchCase::CaseSensitive)) << Keys(*Json);
	EXPECT_TRUE(Json->HasTypedField<EJson::Number>(TEXT("price")));
	EXPECT_EQ(Json->GetNumberField(TEXT("physicalSizeXCm")), 45.25);
	EXPECT_TRUE(Json->HasTypedField<EJson::Boolean>(TEXT("favorite")));
	TArray<FString> Tags;
	ASSERT_TRUE(Json->TryGetStringArrayField(TEXT("tags"), Tags));
	EXPECT_EQ(Tags.Num(), 2);
	EXPECT_EQ(Json->GetObjectField(TEXT("company"))->GetStringField(TEXT("code")), TEXT("WW"));
	const TArray<TSharedPtr<FJsonValue>>& Variants = Json->GetArrayField(TEXT("variants"));
	// A fatal assertion, because the next line indexes element 0 and would stop the whole run on
	// an empty array.
	ASSERT_EQ(Variants.Num(), 1);
	TSharedPtr<FJsonObject> Variant = Variants[0]->AsObject();
	EXPECT_TRUE(Keys(*Variant).Equals(TEXT("nodeIndex,materialIndex,materialIds"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Variant->GetIntegerField(TEXT("nodeIndex")), 2);

	FString Condensed;
	// The final false turns indentation off; the arguments before it are the check flags, skip
	// flags, starting indent and export callback at their defaults.
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(MakeItem(), Condensed, 0, 0, 0, nullptr, false));
	EXPECT_FALSE(Condensed.Contains(TEXT("\n")));
	EXPECT_TRUE(Condensed.StartsWith(TEXT("{\"metadataVersion\":1,\"id\":\"1042\""), ESearchCase::CaseSensitive)) << Condensed;

	FJsonTestItem Back;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Text, &Back));
	EXPECT_EQ(Back.Tags, MakeItem().Tags);
	EXPECT_EQ(Back.Variants[0].MaterialIds, MakeItem().Variants[0].MaterialIds);
	EXPECT_EQ(Back.Price, 149.5f);
	EXPECT_TRUE(Back.Favorite);
}

// Four stages depend on one another: write the filled struct, check the JSON form of selected
// members, read the text into a default struct, and write that struct again to compare the two
// texts.
TEST(JsonObjectConverter, EveryPropertyKindRoundTripsAndIsWrittenInTheEngineForm)
{
	// The fixed name in the transient package gives the object a path that can be written as a
	// string and looked up again on reading. The strong pointer must outlive the read, or the path
	// would have nothing to resolve to.
	TStrongObjectPtr<UJsonTestObject> Target(NewObject<UJsonTestObject>(GetTransientPackage(), TEXT("JsonTarget")));
	const FJsonTestEveryKind Source = MakeEveryKind(Target.Get());

	TSharedPtr<FJsonObject> Json = FJsonObjectConverter::UStructToJsonObject(Source);
	ASSERT_TRUE(Json.IsValid());
	EXPECT_FALSE(Json->HasField(TEXT("scratch"))) << "transient members are left out";
	EXPECT_EQ(Json->GetStringField(TEXT("shape")), TEXT("Circle"));
	EXPECT_EQ(Json->GetStringField(TEXT("legacy")), TEXT("JTL_Second"));
	EXPECT_EQ(Json->GetStringField(TEXT("label")), TEXT("Kitchen"));
	EXPECT_TRUE(Json->HasTypedField<EJson::Boolean>(TEXT("bPacked")));
	EXPECT_TRUE(Keys(*Json->GetObjectField(TEXT("location"))).Equals(TEXT("x,y,z"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Keys(*Json->GetObjectField(TEXT("tint"))).Equals(TEXT("r,g,b,a"), ESearchCase::CaseSensitive));
	// The expected strings come from the values' own ToString, so these checks follow the engine's
	// default text form instead of repeating it as a literal.
	EXPECT_EQ(Json->GetStringField(TEXT("guid")), Source.Guid.ToString());
	EXPECT_EQ(Json->GetStringField(TEXT("when")), Source.When.ToString());
	EXPECT_EQ(Json->GetStringField(TEXT("duration")), Source.Duration.ToString());
	EXPECT_EQ(Json->GetStringField(TEXT("assetPath")), TEXT("/Game/Models/Chair.Chair"));
	EXPECT_EQ(Json->GetStringField(TEXT("target")), Target->GetPathName());
	TArray<FString> Names;
	ASSERT_TRUE(Json->TryGetStringArrayField(TEXT("names"), Names));
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Floor"), TEXT("Wall_2")}));
	EXPECT_EQ(Json->GetArrayField(TEXT("keywords")).Num(), 2);
	EXPECT_EQ(Json->GetObjectField(TEXT("counts"))->GetIntegerField(TEXT("Lamp")), 5);
	// JSON keys are strings, so the integer key -3 is written as its decimal text.
	EXPECT_EQ(Json->GetObjectField(TEXT("byId"))->GetStringField(TEXT("-3")), TEXT("minus three"));
	// Enum and name keys are standardised like member names, as the engine writes them.
	EXPECT_TRUE(Keys(*Json->GetObjectField(TEXT("byShape"))).Equals(TEXT("triangle"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Keys(*Json->GetObjectField(TEXT("byName"))).Equals(TEXT("main"), ESearchCase::CaseSensitive));
	double UInt64Number = 0.0;
	ASSERT_TRUE(Json->TryGetNumberField(TEXT("uInt64Value"), UInt64Number));
	EXPECT_EQ(UInt64Number, 1152921504606846976.0);

	FString Text;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(Source, Text));
	FJsonTestEveryKind Back;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Text, &Back)) << Text;
	EXPECT_EQ(Back.Int8Value, Source.Int8Value);
	EXPECT_EQ(Back.Int16Value, Source.Int16Value);
	EXPECT_EQ(Back.Int32Value, Source.Int32Value);
	EXPECT_EQ(Back.Int64Value, Source.Int64Value);
	EXPECT_EQ(Back.ByteValue, Source.ByteValue);
	EXPECT_EQ(Back.UInt16Value, Source.UInt16Value);
	EXPECT_EQ(Back.UInt32Value, Source.UInt32Value);
	EXPECT_EQ(Back.UInt64Value, Source.UInt64Value);
	EXPECT_EQ(Back.FloatValue, Source.FloatValue);
	EXPECT_EQ(Back.DoubleValue, Source.DoubleValue);
	EXPECT_TRUE(Back.bNative);
	EXPECT_EQ(Back.bPacked, 1);
	EXPECT_TRUE(Back.Text.Equals(Source.Text, ESearchCase::CaseSensitive));
	// Comparing two FNames ignores case, so the text is compared instead to see that the capital K
	// survived.
	EXPECT_TRUE(Back.Label.ToString().Equals(TEXT("Kitchen"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Back.Caption.ToString(), TEXT("Caption"));
	EXPECT_EQ(Back.Shape, EJsonTestShape::Circle);
	EXPECT_EQ(Back.Legacy, JTL_Second);
	EXPECT_EQ(Back.Location, Source.Location);
	EXPECT_EQ(Back.Tint, Source.Tint);
	EXPECT_EQ(Back.Swatch, Source.Swatch);
	EXPECT_EQ(Back.Guid, Source.Guid);
	EXPECT_EQ(Back.When, Source.When);
	EXPECT_EQ(Back.Duration, Source.Duration);
	EXPECT_EQ(Back.AssetPath, Source.AssetPath);
	// Compares addresses: the path must lead back to the very same object, not to a copy with
	// equal contents.
	EXPECT_EQ(Back.Target.Get(), Target.Get());
	EXPECT_EQ(Back.Numbers, Source.Numbers);
	EXPECT_EQ(Back.Names, Source.Names);
	ASSERT_EQ(Back.Companies.Num(), 2);
	EXPECT_EQ(Back.Companies[0].Code, TEXT("B"));
	EXPECT_EQ(Back.Keywords.Num(), 2);
	EXPECT_TRUE(Back.Keywords.Contains(TEXT("oak")));
	EXPECT_EQ(Back.Counts.FindRef(TEXT("Sofa")), 2);
	EXPECT_EQ(Back.ById.FindRef(-3), TEXT("minus three"));
	EXPECT_EQ(Back.ByShape.FindRef(EJsonTestShape::Triangle), 1.5f);
	// The key was written as "main", yet looking up Main finds it because FName ignores case. The
	// assertion is fatal since the next line dereferences the result.
	ASSERT_NE(Back.ByName.Find(FName(TEXT("Main"))), nullptr);
	EXPECT_EQ(Back.ByName.Find(FName(TEXT("Main")))->Name, TEXT("A"));
	// Source held 99; the member was not in the text, so Back keeps its default.
	EXPECT_EQ(Back.Scratch, 0);

	// A second write of what was read gives the same text.
	FString Again;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(Back, Again));
	EXPECT_TRUE(Again.Equals(Text, ESearchCase::CaseSensitive));
}

// Of the two flag arguments, the first names flags a member must have to be included and the
// second names flags that exclude it.
TEST(JsonObjectConverter, SkipAndCheckFlagsChooseTheMembers)
{
	FJsonTestEveryKind Value;
	Value.Scratch = 5;
	// With skip flags of 0 transient members are left out, as the round-trip test shows. Naming
	// CPF_Deprecated alone replaces that default, so scratch is written.
	TSharedPtr<FJsonObject> WithTransient = FJsonObjectConverter::UStructToJsonObject(Value, 0, CPF_Deprecated);
	ASSERT_TRUE(WithTransient.IsValid());
	EXPECT_EQ(WithTransient->GetIntegerField(TEXT("scratch")), 5);

	// CPF_Transient is now required as well, which leaves Scratch as the only member that
	// qualifies.
	TSharedPtr<FJsonObject> OnlyTransient = FJsonObjectConverter::UStructToJsonObject(Value, CPF_Transient, CPF_Deprecated);
	ASSERT_TRUE(OnlyTransient.IsValid());
	EXPECT_TRUE(Keys(*OnlyTransient).Equals(TEXT("scratch"))) << Keys(*OnlyTransient);

	FJsonTestEveryKind Read;
	// The skip flags work on reading too: the 8 for scratch is passed over without failing the
	// call, while int32Value is still taken.
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(TEXT("{\"scratch\": 8, \"int32Value\": 3}"), &Read, 0, CPF_Transient));
	EXPECT_EQ(Read.Scratch, 0);
	EXPECT_EQ(Read.Int32Value, 3);
}

// Reading lays the JSON over what the struct already holds. Name is set beforehand and absent from
// the text, so it must stay "kept"; SnapTo likewise keeps its default.
TEST(JsonObjectConverter, ReadingMatchesNamesIgnoringCaseAndKeepsWhatIsMissing)
{
	FJsonTestItem Item;
	Item.Name = TEXT("kept");
	// Besides keys in odd case, the text has unknown members of several types at the top level and
	// one, zip, inside company. None of them may fail the call, and neither may the null price.
	const TCHAR* Json = TEXT("{\"METADATAVERSION\": 3, \"physicalsizexcm\": 12.5, \"Id\": \"A1\", \"unknown\": {\"deep\": [1, 2]},")
		TEXT(" \"extra\": \"x\", \"price\": null, \"COMPANY\": {\"NAME\": \"Acme\", \"zip\": 1}}");
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Json, &Item));
	EXPECT_EQ(Item.MetadataVersion, 3);
	EXPECT_EQ(Item.PhysicalSizeXCm, 12.5f);
	EXPECT_EQ(Item.Id, TEXT("A1"));
	EXPECT_EQ(Item.Name, TEXT("kept"));
	EXPECT_EQ(Item.SnapTo, TEXT("floor"));
	EXPECT_EQ(Item.Price, 0.0f);
	EXPECT_EQ(Item.Company.Name, TEXT("Acme"));
	EXPECT_TRUE(Item.Company.Code.IsEmpty());

	FJsonTestItem Strict;
	FText Reason;
	// The fifth argument turns on strict mode. The text supplies only id, so the other members are
	// missing, which must fail the call and fill Reason.
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(TEXT("{\"id\": \"A1\"}"), &Strict, 0, 0, true, &Reason));
	EXPECT_FALSE(Reason.IsEmpty());
}

// Each row sets a single member from a JSON value of another type or form. The remaining columns
// hold the defaults (1, 0, empty and false), so a row also shows that the neighbouring members
// were left alone.
TEST(JsonObjectConverter, ValuesConvertWhereTheEngineConvertsThem)
{
	struct FCase
	{
		const TCHAR* Json;
		int32 MetadataVersion;
		float Price;
		const TCHAR* Name;
		bool bFavorite;
	};
	// Fractions are cut toward zero, not rounded down: 3.9 gives 3 and -3.9 gives -3. Numeric text
	// may have spaces around it, as in " -7 ", or an exponent, as in "1e3", which gives 1000.
	const FCase Cases[] = {
		{TEXT("{\"metadataVersion\": \"42\"}"), 42, 0.0f, TEXT(""), false},
		{TEXT("{\"metadataVersion\": \" -7 \"}"), -7, 0.0f, TEXT(""), false},
		{TEXT("{\"metadataVersion\": 3.9}"), 3, 0.0f, TEXT(""), false},
		{TEXT("{\"metadataVersion\": -3.9}"), -3, 0.0f, TEXT(""), false},
		{TEXT("{\"metadataVersion\": \"1e3\"}"), 1000, 0.0f, TEXT(""), false},
		{TEXT("{\"metadataVersion\": true}"), 1, 0.0f, TEXT(""), false},
		{TEXT("{\"price\": \"2.5\"}"), 1, 2.5f, TEXT(""), false},
		{TEXT("{\"name\": 12}"), 1, 0.0f, TEXT("12"), false},
		{TEXT("{\"name\": true}"), 1, 0.0f, TEXT("true"), false},
		{TEXT("{\"favorite\": 1}"), 1, 0.0f, TEXT(""), true},
		{TEXT("{\"favorite\": \"TRUE\"}"), 1, 0.0f, TEXT(""), true},
	};
	for (const FCase& Case : Cases)
	{
		// Built anew for each row, since values from the previous row would otherwise stay in
		// members the next text does not mention.
		FJsonTestItem Item;
		ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Case.Json, &Item)) << FString(Case.Json);
		EXPECT_EQ(Item.MetadataVersion, Case.MetadataVersion) << FString(Case.Json);
		EXPECT_EQ(Item.Price, Case.Price) << FString(Case.Json);
		EXPECT_EQ(Item.Name, FString(Case.Name)) << FString(Case.Json);
		EXPECT_EQ(Item.Favorite, Case.bFavorite) << FString(Case.Json);
	}
}

// Places bad values at the top level, in a nested struct, in array elements and in structs inside
// arrays. A failure at any of these depths must reach the outermost call and leave a reason. What
// the item holds after a failed read is not checked.
TEST(JsonObjectConverter, AMemberThatCannotBeConvertedFailsTheWholeCall)
{
	// 1e20 and 99999999999 are well-formed numbers but lie above the int32 maximum of 2147483647.
	// In ["ok", [1]] the first element is fine, and the second alone must sink the call.
	const TCHAR* Cases[] = {
		TEXT("{\"price\": \"abc\"}"),
		TEXT("{\"price\": [1]}"),
		TEXT("{\"price\": {}}"),
		TEXT("{\"metadataVersion\": \"12abc\"}"),
		TEXT("{\"metadataVersion\": 1e20}"),
		TEXT("{\"metadataVersion\": \"99999999999\"}"),
		TEXT("{\"name\": {}}"),
		TEXT("{\"name\": [\"a\"]}"),
		TEXT("{\"favorite\": \"maybe\"}"),
		TEXT("{\"favorite\": []}"),
		TEXT("{\"tags\": \"chair\"}"),
		TEXT("{\"tags\": [{}]}"),
		TEXT("{\"tags\": [\"ok\", [1]]}"),
		TEXT("{\"company\": \"Acme\"}"),
		TEXT("{\"company\": 5}"),
		TEXT("{\"company\": {\"name\": []}}"),
		TEXT("{\"variants\": {}}"),
		TEXT("{\"variants\": [5]}"),
		TEXT("{\"variants\": [{\"nodeIndex\": \"x\"}]}"),
		TEXT("{\"variants\": [{\"materialIds\": [null, {}]}]}"),
	};
	for (const TCHAR* Case : Cases)
	{
		FJsonTestItem Item;
		FText Reason;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(Case, &Item, 0, 0, false, &Reason)) << FString(Case);
		EXPECT_FALSE(Reason.IsEmpty()) << FString(Case);
	}
}

// Probes both sides of the limits: for int8, 127 and -128 are accepted while 128 and -129 are
// refused rather than wrapped or clamped.
TEST(JsonObjectConverter, IntegersMustFitTheirType)
{
	struct FCase
	{
		const TCHAR* Json;
		bool bAccepted;
	};
	// The byte row with -0.5 passes because the fraction is dropped first, leaving 0, whereas -1
	// stays out of range. The 64-bit limits are quoted because a double cannot hold them:
	// 9223372036854775807 would round up to 2^63, one past the int64 maximum. 1e300 fits a double
	// but exceeds the float maximum of about 3.4e38.
	const FCase Cases[] = {
		{TEXT("{\"int8Value\": 127}"), true},
		{TEXT("{\"int8Value\": -128}"), true},
		{TEXT("{\"int8Value\": 128}"), false},
		{TEXT("{\"int8Value\": -129}"), false},
		{TEXT("{\"byteValue\": 255}"), true},
		{TEXT("{\"byteValue\": 256}"), false},
		{TEXT("{\"byteValue\": -1}"), false},
		{TEXT("{\"byteValue\": -0.5}"), true},
		{TEXT("{\"uInt32Value\": 4294967295}"), true},
		{TEXT("{\"uInt32Value\": -1}"), false},
		{TEXT("{\"int32Value\": 2147483648}"), false},
		{TEXT("{\"int64Value\": \"9223372036854775807\"}"), true},
		{TEXT("{\"int64Value\": \"-9223372036854775808\"}"), true},
		{TEXT("{\"int64Value\": \"9223372036854775808\"}"), false},
		{TEXT("{\"int64Value\": 1e19}"), false},
		{TEXT("{\"uInt64Value\": \"18446744073709551615\"}"), true},
		{TEXT("{\"uInt64Value\": \"18446744073709551616\"}"), false},
		{TEXT("{\"uInt64Value\": 1e300}"), false},
		{TEXT("{\"floatValue\": 1e300}"), false},
		{TEXT("{\"doubleValue\": 1e300}"), true},
	};
	for (const FCase& Case : Cases)
	{
		FJsonTestEveryKind Value;
		EXPECT_EQ(FJsonObjectConverter::JsonObjectStringToUStruct(Case.Json, &Value), Case.bAccepted) << FString(Case.Json);
	}

	// The table checks only acceptance, so the 64-bit extremes are read once more to show that
	// they arrive without losing a digit.
	FJsonTestEveryKind Exact;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(TEXT("{\"int64Value\": \"-9223372036854775808\", \"uInt64Value\": \"18446744073709551615\", \"int8Value\": -128}"), &Exact));
	EXPECT_EQ(Exact.Int64Value, INT64_MIN);
	EXPECT_EQ(Exact.UInt64Value, UINT64_MAX);
	EXPECT_EQ(Exact.Int8Value, -128);
}

// Covers an enum class and an older unscoped enum held in TEnumAsByte, then the case of a stored
// value that matches no enumerator.
TEST(JsonObjectConverter, EnumsReadFromTheirNameOrNumber)
{
	struct FCase
	{
		const TCHAR* Json;
		bool bAccepted;
		EJsonTestShape Shape;
		EJsonTestLegacy Legacy;
	};
	// Names match without regard to case and may carry the enum's scope. Numbers select by value
	// after the fraction is dropped, so 5 is Triangle and 4.7 becomes 4, Circle. The quoted "4" is
	// refused because text is looked up as a name, 300 does not fit the uint8 underneath, and
	// "Second" lacks the prefix that belongs to JTL_Second.
	const FCase Cases[] = {
		{TEXT("{\"shape\": \"Circle\"}"), true, EJsonTestShape::Circle, JTL_First},
		{TEXT("{\"shape\": \"circle\"}"), true, EJsonTestShape::Circle, JTL_First},
		{TEXT("{\"shape\": \"EJsonTestShape::Triangle\"}"), true, EJsonTestShape::Triangle, JTL_First},
		{TEXT("{\"shape\": 5}"), true, EJsonTestShape::Triangle, JTL_First},
		{TEXT("{\"shape\": 4.7}"), true, EJsonTestShape::Circle, JTL_First},
		{TEXT("{\"legacy\": \"JTL_Second\"}"), true, EJsonTestShape::Square, JTL_Second},
		{TEXT("{\"legacy\": 1}"), true, EJsonTestShape::Square, JTL_Second},
		{TEXT("{\"shape\": \"Hexagon\"}"), false, EJsonTestShape::Square, JTL_First},
		{TEXT("{\"shape\": \"4\"}"), false, EJsonTestShape::Square, JTL_First},
		{TEXT("{\"shape\": 300}"), false, EJsonTestShape::Square, JTL_First},
		{TEXT("{\"shape\": true}"), false, EJsonTestShape::Square, JTL_First},
		{TEXT("{\"legacy\": \"Second\"}"), false, EJsonTestShape::Square, JTL_First},
	};
	for (const FCase& Case : Cases)
	{
		FJsonTestEveryKind Value;
		ASSERT_EQ(FJsonObjectConverter::JsonObjectStringToUStruct(Case.Json, &Value), Case.bAccepted) << FString(Case.Json);
		// Only accepted rows have an outcome to compare; the Shape and Legacy columns of a refused
		// row are not looked at.
		if (Case.bAccepted)
		{
			EXPECT_EQ(Value.Shape, Case.Shape) << FString(Case.Json);
			EXPECT_EQ(Value.Legacy, Case.Legacy) << FString(Case.Json);
		}
	}

	// A value with no enumerator is written as its number, so that it reads back.
	FJsonTestEveryKind Odd;
	// 9 fits the underlying uint8 but is none of the declared values 0, 4 and 5.
	Odd.Shape = static_cast<EJsonTestShape>(9);
	TSharedPtr<FJsonObject> Json = FJsonObjectConverter::UStructToJsonObject(Odd);
	ASSERT_TRUE(Json.IsValid());
	EXPECT_TRUE(Json->HasTypedField<EJson::Number>(TEXT("shape")));
	FJsonTestEveryKind Back;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Json.ToSharedRef(), &Back));
	EXPECT_EQ(Back.Shape, static_cast<EJsonTestShape>(9));
}

// Starts with text whose root is an array, then turns to arrays that are members of a struct. The
// two treat null differently: as a root element it is refused, as a member element it gives a
// default struct.
TEST(JsonObjectConverter, ArraysOfStructsReadElementByElement)
{
	TArray<FJsonTestCompany> Companies;
	// The second element leaves out code and the third leaves out both members; they still count,
	// so the array must have three entries.
	ASSERT_TRUE(FJsonObjectConverter::JsonArrayStringToUStruct(TEXT("[{\"name\": \"A\", \"code\": \"1\"}, {\"NAME\": \"B\"}, {}]"), &Companies));
	ASSERT_EQ(Companies.Num(), 3);
	EXPECT_EQ(Companies[0].Code, TEXT("1"));
	EXPECT_EQ(Companies[1].Name, TEXT("B"));
	EXPECT_TRUE(Companies[2].Name.IsEmpty());

	// One bad element is enough to refuse the whole array, even after a good one. An object at the
	// root and text that is not JSON are refused as well.
	const TCHAR* Refused[] = {
		TEXT("[{\"name\": \"A\"}, 5]"),
		TEXT("[null]"),
		TEXT("[{\"name\": {}}]"),
		TEXT("{\"name\": \"A\"}"),
		TEXT("<html>"),
	};
	for (const TCHAR* Case : Refused)
	{
		TArray<FJsonTestCompany> Out;
		EXPECT_FALSE(FJsonObjectConverter::JsonArrayStringToUStruct(Case, &Out)) << FString(Case);
	}

	// What was in a member array before is replaced, and a null element is a default element.
	FJsonTestItem Item = MakeItem();
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(TEXT("{\"variants\": [null, {\"nodeIndex\": 4}], \"tags\": []}"), &Item));
	ASSERT_EQ(Item.Variants.Num(), 2);
	// MakeItem's only variant had NodeIndex 2 and two material ids, so 0 and an empty list show
	// that the old element was not reused for the null.
	EXPECT_EQ(Item.Variants[0].NodeIndex, 0);
	EXPECT_TRUE(Item.Variants[0].MaterialIds.IsEmpty());
	EXPECT_EQ(Item.Variants[1].NodeIndex, 4);
	EXPECT_TRUE(Item.Tags.IsEmpty());
}

// JSON keys are always strings, so each has to be converted to the map's key type: "7" and " -2"
// become integers, "circle" an enumerator and "main" a name.
TEST(JsonObjectConverter, MapsReadTheirKeysAsTheKeyTypesText)
{
	FJsonTestEveryKind Value;
	Value.Counts.Add(TEXT("Old"), 1);
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(
		TEXT("{\"counts\": {\"Sofa\": 2, \"Lamp\": \"3\", \"Skipped\": null}, \"byId\": {\"7\": \"seven\", \" -2\": \"minus two\"},")
			TEXT(" \"byShape\": {\"circle\": 1.5, \"EJsonTestShape::Triangle\": 2}, \"byName\": {\"main\": {\"code\": \"M\"}}}"),
		&Value));
	// Two entries remain, Sofa and Lamp: Old is gone because the map is replaced rather than
	// merged, and Skipped was never added because its value is null.
	EXPECT_EQ(Value.Counts.Num(), 2);
	EXPECT_EQ(Value.Counts.FindRef(TEXT("Lamp")), 3);
	EXPECT_EQ(Value.ById.FindRef(7), TEXT("seven"));
	EXPECT_EQ(Value.ById.FindRef(-2), TEXT("minus two"));
	EXPECT_EQ(Value.ByShape.FindRef(EJsonTestShape::Circle), 1.5f);
	EXPECT_EQ(Value.ByShape.FindRef(EJsonTestShape::Triangle), 2.0f);
	ASSERT_NE(Value.ByName.Find(FName(TEXT("Main"))), nullptr);
	EXPECT_EQ(Value.ByName.Find(FName(TEXT("Main")))->Code, TEXT("M"));

	// The rows fail for different reasons: a key that does not convert, an array where a map is
	// expected, a value that does not convert, an object where a set expects an array, and a set
	// element of the wrong type.
	const TCHAR* Refused[] = {
		TEXT("{\"byId\": {\"seven\": \"x\"}}"),
		TEXT("{\"byShape\": {\"Hexagon\": 1}}"),
		TEXT("{\"counts\": [1, 2]}"),
		TEXT("{\"counts\": {\"a\": \"many\"}}"),
		TEXT("{\"keywords\": {\"a\": 1}}"),
		TEXT("{\"keywords\": [[]]}"),
	};
	for (const TCHAR* Case : Refused)
	{
		FJsonTestEveryKind Out;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(Case, &Out)) << FString(Case);
	}
}

// Reads engine structs and texts from forms the writer did not produce in the round-trip test: an
// ISO 8601 date, a hex colour, a vector in exported text form and a text given as an object keyed
// by language.
TEST(JsonObjectConverter, StructsAndTextsReadFromTheirOtherEngineForms)
{
	FJsonTestEveryKind Value;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(
		TEXT("{\"when\": \"2026-01-26T14:05:33Z\", \"swatch\": \"FF8000\", \"location\": \"(X=1,Y=2,Z=3)\",")
			TEXT(" \"caption\": {\"en\": \"Hello\"}, \"guid\": \"0123456789ABCDEF0123456789ABCDEF\", \"target\": \"None\"}"),
		&Value));
	EXPECT_EQ(Value.When, FDateTime(2026, 1, 26, 14, 5, 33));
	// The hex pairs give FF = 255, 80 = 128 and 00 = 0; with no fourth pair in the text, alpha is
	// expected to be 255.
	EXPECT_EQ(Value.Swatch, FColor(255, 128, 0, 255));
	EXPECT_EQ(Value.Location, FVector(1.0, 2.0, 3.0));
	EXPECT_EQ(Value.Caption.ToString(), TEXT("Hello"));
	EXPECT_TRUE(Value.Guid.IsValid());
	// The word None stands for no object and succeeds, whereas a path that leads to no object is
	// refused below.
	EXPECT_EQ(Value.Target.Get(), nullptr);

	// A vector given as a string needs the named X=, Y=, Z= form, so bare numbers are refused, and
	// so is a JSON array. The caption row has only the language xx, from which no text can be
	// picked.
	const TCHAR* Refused[] = {
		TEXT("{\"when\": \"yesterday\"}"),
		TEXT("{\"when\": 5}"),
		TEXT("{\"guid\": \"not a guid\"}"),
		TEXT("{\"location\": \"1,2,3\"}"),
		TEXT("{\"location\": [1, 2, 3]}"),
		TEXT("{\"caption\": {\"xx\": \"?\"}}"),
		TEXT("{\"caption\": [\"a\"]}"),
		TEXT("{\"target\": \"/Script/Nowhere.Nothing\"}"),
		TEXT("{\"target\": 5}"),
		TEXT("{\"duration\": \"soon\"}"),
	};
	for (const TCHAR* Case : Refused)
	{
		FJsonTestEveryKind Out;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(Case, &Out)) << FString(Case);
	}
}

// Uses the overloads that take a UStruct and an untyped pointer. The class passed must be that of
// the object, because it decides how the memory behind the pointer is read and written.
TEST(JsonObjectConverter, ObjectsConvertThroughTheirClass)
{
	TStrongObjectPtr<UJsonTestObject> Source(NewObject<UJsonTestObject>());
	Source->Health = 42;
	Source->Maker.Name = TEXT("Acme");
	FString Text;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(Source->GetClass(), Source.Get(), Text, 0, 0, 0, nullptr, false));
	// Comparing the full text shows that health and maker are the only members written and that
	// the empty code is written as "" instead of being dropped.
	EXPECT_TRUE(Text.Equals(TEXT("{\"health\":42,\"maker\":{\"name\":\"Acme\",\"code\":\"\"}}"), ESearchCase::CaseSensitive)) << Text;

	TStrongObjectPtr<UJsonTestObject> Target(NewObject<UJsonTestObject>());
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Text, Target->GetClass(), Target.Get()));
	// A new object starts at 100, so 42 can only have come from the text.
	EXPECT_EQ(Target->Health, 42);
	EXPECT_EQ(Target->Maker.Name, TEXT("Acme"));
}

// Passes as long as the reads return: first for a fixed list of odd inputs, then for 400 randomly
// damaged copies of a valid text.
TEST(JsonObjectConverter, HostileTextNeverCrashes)
{
	const TCHAR* Cases[] = {
		TEXT(""),
		TEXT("null"),
		TEXT("[]"),
		TEXT("\"text\""),
		TEXT("{"),
		TEXT("{\"companies\": [[[[[[]]]]]]}"),
		TEXT("{\"byName\": {\"\": {\"name\": 1e308}}}"),
		TEXT("{\"numbers\": [1, \"2\", null, 3.5, -0]}"),
		TEXT("{\"names\": [1, true, \"x\"]}"),
		TEXT("{\"label\": \"\"}"),
	};
	for (const TCHAR* Case : Cases)
	{
		FJsonTestEveryKind Value;
		// The result is dropped on purpose, since the list mixes inputs that may be accepted with
		// others that must be refused; only the return from the call matters here.
		FJsonObjectConverter::JsonObjectStringToUStruct(Case, &Value);
	}

	TStrongObjectPtr<UJsonTestObject> Target(NewObject<UJsonTestObject>(GetTransientPackage(), TEXT("HostileTarget")));
	FString Valid;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(MakeEveryKind(Target.Get()), Valid, 0, 0, 0, nullptr, false));
	// JSON's structural characters, plus a few that occur in numbers and literals or act as
	// spacing, so that edits can change nesting, string ends and number forms.
	const TCHAR Replacements[] = {TEXT('{'), TEXT('}'), TEXT('['), TEXT(']'), TEXT('"'), TEXT(':'), TEXT(','), TEXT('1'), TEXT('-'), TEXT('e'), TEXT('n'), TEXT(' ')};
	// The seed is fixed and the C++ standard defines this generator's output, so a failing round
	// can be repeated exactly.
	std::mt19937 Random(20261221u);
	int32 Accepted = 0;
	for (int32 Round = 0; Round < 400; ++Round)
	{
		FString Mutated = Valid;
		// The remainder is 0 to 3, which gives one to four edits per round.
		const int32 Edits = 1 + static_cast<int32>(Random() % 4);
		for (int32 Edit = 0; Edit < Edits; ++Edit)
		{
			// The index stays below Len, so the terminating null is never overwritten and the text
			// keeps its length. A replacement may equal the character already there, so a round
			// can leave the text unchanged.
			Mutated[static_cast<int32>(Random() % static_cast<uint32>(Mutated.Len()))] = Replacements[Random() % UE_ARRAY_COUNT(Replacements)];
		}
		FJsonTestEveryKind Value;
		Accepted += FJsonObjectConverter::JsonObjectStringToUStruct(Mutated, &Value) ? 1 : 0;
	}
	// Harmless edits may still read successfully, so no exact count is expected; at least one of
	// the 400 texts must be refused.
	EXPECT_LT(Accepted, 400);
}

// Round-trips a default and a filled struct and lets reflection compare the results, so a property
// added to the struct is covered without another assertion here.
TEST(JsonObjectConverter, DefaultAndFilledValuesReadBackIdentical)
{
	TStrongObjectPtr<UJsonTestObject> Target(NewObject<UJsonTestObject>(GetTransientPackage(), TEXT("IdenticalTarget")));
	const FJsonTestEveryKind Values[] = {FJsonTestEveryKind(), MakeEveryKind(Target.Get())};
	UScriptStruct* Struct = FJsonTestEveryKind::StaticStruct();
	for (const FJsonTestEveryKind& Source : Values)
	{
		FString Text;
		ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(Source, Text, 0, 0, 0, nullptr, false));
		// Reading over a value that differs everywhere shows that every member is written and read.
		FJsonTestEveryKind Back = MakeEveryKind(nullptr);
		// The filled source would otherwise start out with the same containers as Back. These
		// entries have to disappear, which shows that the containers are replaced and not added
		// to.
		Back.Names.Add(FName(TEXT("Extra")));
		Back.Counts.Add(TEXT("Extra"), 1);
		Back.Keywords.Add(TEXT("Extra"));
		ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Text, &Back)) << Text;
		// Scratch is not in the text, so Back still holds 99. Without this copy the comparison
		// with the default source, where it is 0, would fail.
		Back.Scratch = Source.Scratch;
		EXPECT_TRUE(Struct->CompareScriptStruct(&Source, &Back)) << Text;
	}
}

// Converts one property by itself, then a whole struct in which callbacks replace the handling of
// that property in both directions.
TEST(JsonObjectConverter, CallbacksAndSinglePropertiesConvertOnTheirOwn)
{
	FJsonTestItem Item = MakeItem();
	// Reflection looks the member up by its declared name, Price, not by the JSON key price.
	FProperty* PriceProperty = FindFProperty<FProperty>(FJsonTestItem::StaticStruct(), TEXT("Price"));
	ASSERT_NE(PriceProperty, nullptr);

	// The converter expects the address of the value, not of the struct, so ContainerPtrToValuePtr
	// adds the property's offset to the item's address.
	TSharedPtr<FJsonValue> Price = FJsonObjectConverter::UPropertyToJsonValue(PriceProperty, PriceProperty->ContainerPtrToValuePtr<void>(&Item));
	ASSERT_TRUE(Price.IsValid());
	EXPECT_EQ(Price->AsNumber(), 149.5);
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(MakeShared<FJsonValueNumber>(7.25), PriceProperty, PriceProperty->ContainerPtrToValuePtr<void>(&Item)));
	EXPECT_EQ(Item.Price, 7.25f);
	// An array cannot become a float, so the call reports false. The 725 cents expected further
	// down also show that Price still held 7.25 afterwards.
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>()), PriceProperty, PriceProperty->ContainerPtrToValuePtr<void>(&Item)));

	// Prices travel as text in cents: the callbacks take over that one member and leave the rest alone.
	FJsonObjectConverter::CustomExportCallback Export;
	// Value points at the member itself, so it may be cast to float only once the property is
	// known to be Price. For 7.25 the product is 725, written as "725 cents".
	auto ExportPrice = [PriceProperty](FProperty* Property, const void* Value) -> TSharedPtr<FJsonValue>
	{
		if (Property != PriceProperty)
		{
			// A null result means the callback did not handle the property, and the converter
			// writes it in the usual way.
			return nullptr;
		}
		return MakeShared<FJsonValueString>(FString::Printf(TEXT("%d cents"), static_cast<int32>(*static_cast<const float*>(Value) * 100.0f)));
	};
	Export.BindLambda(ExportPrice);
	TSharedPtr<FJsonObject> Json = FJsonObjectConverter::UStructToJsonObject(Item, 0, 0, &Export);
	ASSERT_TRUE(Json.IsValid());
	EXPECT_EQ(Json->GetStringField(TEXT("price")), TEXT("725 cents"));
	EXPECT_EQ(Json->GetStringField(TEXT("name")), TEXT("Oak Chair"));

	FJsonObjectConverter::CustomImportCallback Import;
	// Atoi stops at the first character that is not part of the number, so "725 cents" gives 725,
	// and dividing by 100 gives 7.25, which is exact in a float. Returning false hands the
	// property back to the normal conversion; returning true says that Value has been filled.
	auto ImportPrice = [PriceProperty](const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* Value)
	{
		if (Property != PriceProperty)
		{
			return false;
		}
		*static_cast<float*>(Value) = FCString::Atoi(*JsonValue->AsString()) / 100.0f;
		return true;
	};
	Import.BindLambda(ImportPrice);
	FJsonTestItem Back;
	// The import callback comes last, after the check and skip flags, strict mode and the failure
	// reason. Without it the read would fail, because "725 cents" is not a number that price
	// accepts.
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Json.ToSharedRef(), &Back, 0, 0, false, nullptr, &Import));
	EXPECT_EQ(Back.Price, 7.25f);
	// Name went through the same two calls but not through the callbacks' own conversion, so it
	// must arrive unchanged.
	EXPECT_EQ(Back.Name, TEXT("Oak Chair"));
}
