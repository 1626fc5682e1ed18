/*
 * Checks the JSON library from text to document and back: parsing, member order and lookup, type
 * conversions, number formatting, escapes, nesting limits and the streaming writer. Most tests
 * parse text or build a document, serialize it through Condensed or Pretty, and compare the result
 * character by character. Reader and writer failures are return values, with the reader also
 * keeping an error message and the writer reporting misuse at Close. Reading, copying, comparing
 * and writing share UE::Json::MaxNestingDepth, which several tests probe on both sides.
 */
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <cmath>

// FString's == ignores case; JSON text must match exactly.
#define EXPECT_TEXT(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

namespace
{
using FCondensedFactory = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

// Returns null when the text is refused, so callers assert IsValid before using the result.
TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
	{
		return nullptr;
	}
	return Object;
}

// A failed write is reported from in here, yet the text produced so far is still returned.
// ASSERT_TRUE would not compile in this function, because it returns without a value.
FString Condensed(const TSharedPtr<FJsonObject>& Object)
{
	FString Out;
	EXPECT_TRUE(FJsonSerializer::Serialize(Object, FCondensedFactory::Create(&Out)));
	return Out;
}

// Uses the factory's default print policy, which is the tab-indented one.
FString Pretty(const TSharedPtr<FJsonObject>& Object)
{
	FString Out;
	EXPECT_TRUE(FJsonSerializer::Serialize(Object, TJsonWriterFactory<>::Create(&Out)));
	return Out;
}

// Lists names in the map's own iteration order, so a test can check that order as well as the
// contents.
TArray<FString> KeysOf(const FJsonObject& Object)
{
	TArray<FString> Keys;
	for (const auto& Pair : Object.Values)
	{
		Keys.Add(Pair.Key);
	}
	return Keys;
}

// Holds one member for each way a value is laid out: scalars, a nested object, a filled array, an
// empty array and null. The expected texts in PrettyAndCondensedTextOfASmallObject depend on these
// members and their order.
TSharedPtr<FJsonObject> MakeSmallObject()
{
	TSharedPtr<FJsonObject> Size = MakeShared<FJsonObject>();
	Size->SetNumberField(TEXT("x"), 1.5);
	Size->SetNumberField(TEXT("y"), 2);

	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("name"), TEXT("Sofa"));
	Object->SetObjectField(TEXT("size"), Size);
	Object->SetArrayField(TEXT("tags"), {MakeShared<FJsonValueString>(TEXT("a")), MakeShared<FJsonValueString>(TEXT("b"))});
	Object->SetArrayField(TEXT("empty"), {});
	Object->SetBoolField(TEXT("flag"), true);
	Object->SetField(TEXT("none"), MakeShared<FJsonValueNull>());
	return Object;
}
} // namespace

TEST(JsonRoundTrip, ParsedDocumentWritesBackTheSameText)
{
	// The text is already in the writer's condensed form, with no spaces and the shortest numbers.
	// Anything else, such as 12.250, would parse but not come back identical.
	const FString Text = TEXT("{\"id\":7,\"name\":\"Lamp \\\"A\\\"\",\"price\":12.25,\"on\":false,\"none\":null,")
		TEXT("\"tags\":[\"x\",1,true,null,{\"k\":[]},[[]]],\"nested\":{\"deep\":{\"deeper\":-0.5}}}");
	const TSharedPtr<FJsonObject> Object = ParseObject(Text);
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TEXT(Condensed(Object), Text);

	// Pretty text reads back to an equal document.
	const TSharedPtr<FJsonObject> Again = ParseObject(Pretty(Object));
	ASSERT_TRUE(Again.IsValid());
	EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueObject(Object), FJsonValueObject(Again)));
	EXPECT_TEXT(Condensed(Again), Text);
}

TEST(JsonRoundTrip, ArraysAndScalarsAtTheRoot)
{
	TArray<TSharedPtr<FJsonValue>> Array;
	// Blanks before, between and after the elements are allowed.
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT(" [1, \"two\", {\"three\": 3}] ")), Array));
	ASSERT_EQ(Array.Num(), 3);
	EXPECT_EQ(Array[0]->AsNumber(), 1.0);
	EXPECT_TEXT(Array[1]->AsString(), TEXT("two"));
	EXPECT_EQ(Array[2]->AsObject()->GetIntegerField(TEXT("three")), 3);

	FString Out;
	ASSERT_TRUE(FJsonSerializer::Serialize(Array, FCondensedFactory::Create(&Out)));
	EXPECT_TEXT(Out, TEXT("[1,\"two\",{\"three\":3}]"));

	TSharedPtr<FJsonValue> Scalar;
	// A bare scalar is accepted because the target is a FJsonValue. The same text read into a
	// FJsonObject is refused, as the "string root" case in HostileInputIsRefused shows.
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("\"just text\"")), Scalar));
	EXPECT_EQ(Scalar->Type, EJson::String);
	FString ScalarOut;
	ASSERT_TRUE(FJsonSerializer::Serialize(Scalar, FString(), FCondensedFactory::Create(&ScalarOut)));
	EXPECT_TEXT(ScalarOut, TEXT("\"just text\""));
}

TEST(JsonObjectOrder, MembersKeepTheirFirstPosition)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("zeta"), 1);
	Object->SetNumberField(TEXT("alpha"), 2);
	Object->SetNumberField(TEXT("mid"), 3);
	Object->RemoveField(TEXT("alpha"));
	// The new member goes to the end and does not take the place freed by alpha.
	Object->SetNumberField(TEXT("last"), 4);
	EXPECT_TEXT(Condensed(Object), TEXT("{\"zeta\":1,\"mid\":3,\"last\":4}"));

	const TSharedPtr<FJsonObject> Parsed = ParseObject(TEXT("{\"b\":1,\"a\":2,\"c\":3}"));
	ASSERT_TRUE(Parsed.IsValid());
	EXPECT_EQ(KeysOf(*Parsed), (TArray<FString>{TEXT("b"), TEXT("a"), TEXT("c")}));
}

TEST(JsonObjectOrder, LookupIgnoresCaseAndReplacementStaysInPlace)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("Name"), TEXT("first"));
	Object->SetNumberField(TEXT("Size"), 1);
	Object->SetStringField(TEXT("NAME"), TEXT("second"));

	// Three sets leave two members, because Name and NAME are the same key.
	EXPECT_EQ(Object->Values.Num(), 2);
	EXPECT_TRUE(Object->HasField(TEXT("name")));
	EXPECT_TEXT(Object->GetStringField(TEXT("nAmE")), TEXT("second"));
	EXPECT_EQ(Object->GetNumberField(TEXT("SIZE")), 1.0);
	// The map replaces the whole entry, spelling included, at the old entry's place.
	EXPECT_TEXT(Condensed(Object), TEXT("{\"NAME\":\"second\",\"Size\":1}"));

	// A document that repeats a name keeps the last value at the first place.
	const TSharedPtr<FJsonObject> Parsed = ParseObject(TEXT("{\"a\":1,\"b\":2,\"A\":3}"));
	ASSERT_TRUE(Parsed.IsValid());
	EXPECT_TEXT(Condensed(Parsed), TEXT("{\"A\":3,\"b\":2}"));

	// Case-folding is ASCII only.
	Object->SetStringField(TEXT("hal\u0131"), TEXT("x"));
	// U+0131 is the dotless i, whose Unicode capital is a plain I. Full Unicode folding could
	// therefore match HALI, which ASCII folding must not.
	EXPECT_FALSE(Object->HasField(TEXT("HALI")));
}

TEST(JsonObjectGetters, DefaultsForMissingAndOtherTypes)
{
	const TSharedPtr<FJsonObject> Object = ParseObject(
		TEXT("{\"str\":\"text\",\"numstr\":\"42.5\",\"boolstr\":\"True\",\"num\":-7.75,\"big\":1e12,\"bool\":true,")
			TEXT("\"arr\":[1,2],\"obj\":{\"k\":1},\"null\":null}"));
	ASSERT_TRUE(Object.IsValid());

	// One row per field, with the result of each lenient getter. These getters do not report
	// failure; a type that cannot be converted gives an empty string, zero, false or an empty
	// container.
	struct FGetterCase
	{
		const TCHAR* Field;
		const TCHAR* String;
		double Number;
		// Fractions are cut toward zero, so -7.75 gives -7, and values out of range stop at the
		// limit, so 1e12 gives 2147483647.
		int32 Integer;
		bool bBool;
		int32 ArrayNum;
		int32 ObjectNum;
		// A member holding null counts as present, although its getters give the same defaults as
		// a missing one.
		bool bHasField;
	};
	const FGetterCase Cases[] = {
		{TEXT("missing"), TEXT(""), 0.0, 0, false, 0, 0, false},
		{TEXT("null"), TEXT(""), 0.0, 0, false, 0, 0, true},
		{TEXT("str"), TEXT("text"), 0.0, 0, false, 0, 0, true},
		{TEXT("numstr"), TEXT("42.5"), 42.5, 42, false, 0, 0, true},
		{TEXT("boolstr"), TEXT("True"), 0.0, 0, true, 0, 0, true},
		{TEXT("num"), TEXT("-7.75"), -7.75, -7, true, 0, 0, true},
		{TEXT("big"), TEXT("1000000000000"), 1e12, 2147483647, true, 0, 0, true},
		{TEXT("bool"), TEXT("true"), 1.0, 1, true, 0, 0, true},
		{TEXT("arr"), TEXT(""), 0.0, 0, false, 2, 0, true},
		{TEXT("obj"), TEXT(""), 0.0, 0, false, 0, 1, true},
	};
	for (const FGetterCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Field));
		EXPECT_EQ(Object->HasField(Case.Field), Case.bHasField);
		EXPECT_TEXT(Object->GetStringField(Case.Field), Case.String);
		EXPECT_EQ(Object->GetNumberField(Case.Field), Case.Number);
		EXPECT_EQ(Object->GetIntegerField(Case.Field), Case.Integer);
		EXPECT_EQ(Object->GetBoolField(Case.Field), Case.bBool);
		EXPECT_EQ(Object->GetArrayField(Case.Field).Num(), Case.ArrayNum);
		const TSharedPtr<FJsonObject> Inner = Object->GetObjectField(Case.Field);
		// A missing or mismatched object comes back as an empty one, not as a null pointer, which
		// is what lets the chained call below work.
		ASSERT_TRUE(Inner.IsValid());
		EXPECT_EQ(Inner->Values.Num(), Case.ObjectNum);
		// Chained reads through a missing object never fail.
		EXPECT_TEXT(Object->GetObjectField(Case.Field)->GetObjectField(TEXT("x"))->GetStringField(TEXT("y")), TEXT(""));
	}

	FString String;
	// The Try getters do report failure. They still convert where a conversion exists, so the
	// number -7.75 can be read as text, but an array cannot.
	EXPECT_FALSE(Object->TryGetStringField(TEXT("missing"), String));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("arr"), String));
	EXPECT_TRUE(Object->TryGetStringField(TEXT("num"), String));
	EXPECT_TEXT(String, TEXT("-7.75"));

	bool bFlag = false;
	EXPECT_FALSE(Object->TryGetBoolField(TEXT("str"), bFlag));
	EXPECT_TRUE(Object->TryGetBoolField(TEXT("bool"), bFlag) && bFlag);

	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	EXPECT_FALSE(Object->TryGetArrayField(TEXT("obj"), Array));
	EXPECT_TRUE(Object->TryGetArrayField(TEXT("arr"), Array));
	ASSERT_NE(Array, nullptr);
	EXPECT_EQ(Array->Num(), 2);

	const TSharedPtr<FJsonObject>* InnerPtr = nullptr;
	EXPECT_FALSE(Object->TryGetObjectField(TEXT("arr"), InnerPtr));
	// Null is not taken for an object here, although GetObjectField gives an empty one for the
	// same field.
	EXPECT_FALSE(Object->TryGetObjectField(TEXT("null"), InnerPtr));
	EXPECT_TRUE(Object->TryGetObjectField(TEXT("OBJ"), InnerPtr));
	TSharedPtr<FJsonObject> Inner;
	EXPECT_TRUE(Object->TryGetObjectField(TEXT("obj"), Inner));
	EXPECT_EQ(Inner->GetIntegerField(TEXT("K")), 1);

	TArray<FString> Strings;
	EXPECT_TRUE(Object->TryGetStringArrayField(TEXT("arr"), Strings));
	// Elements are converted one by one, so an array of numbers is a valid source of strings.
	EXPECT_EQ(Strings, (TArray<FString>{TEXT("1"), TEXT("2")}));
	EXPECT_FALSE(Object->TryGetStringArrayField(TEXT("str"), Strings));

	EXPECT_TRUE(Object->HasTypedField<EJson::Number>(TEXT("num")));
	EXPECT_FALSE(Object->HasTypedField<EJson::String>(TEXT("num")));
	// A type mismatch gives a value of type Null that can still be dereferenced, and EJson::None
	// accepts any type. TryGetField below differs: for an unknown name it returns a null pointer.
	EXPECT_EQ(Object->GetField<EJson::String>(TEXT("num"))->Type, EJson::Null);
	EXPECT_EQ(Object->GetField<EJson::None>(TEXT("num"))->Type, EJson::Number);
	EXPECT_FALSE(Object->TryGetField(TEXT("missing")).IsValid());
}

TEST(JsonNumbers, ParsedValuesAndTheirWrittenForm)
{
	struct FNumberCase
	{
		const TCHAR* Input;
		double Expected;
		const TCHAR* Written;
	};
	// Written is the shortest text that reads back to the same double. Whole numbers lose their
	// fraction and exponent, so 3.0 becomes 3 and 2.5E3 becomes 2500, while 1e17 keeps its
	// exponent.
	const FNumberCase Cases[] = {
		{TEXT("0"), 0.0, TEXT("0")},
		{TEXT("-0"), 0.0, TEXT("0")},
		{TEXT("3"), 3.0, TEXT("3")},
		{TEXT("3.0"), 3.0, TEXT("3")},
		{TEXT("-12"), -12.0, TEXT("-12")},
		{TEXT("2147483648"), 2147483648.0, TEXT("2147483648")},
		{TEXT("9007199254740992"), 9007199254740992.0, TEXT("9007199254740992")},
		{TEXT("-9007199254740991"), -9007199254740991.0, TEXT("-9007199254740991")},
		{TEXT("0.1"), 0.1, TEXT("0.1")},
		{TEXT("-0.5"), -0.5, TEXT("-0.5")},
		{TEXT("123456789.125"), 123456789.125, TEXT("123456789.125")},
		{TEXT("0.30000000000000004"), 0.30000000000000004, TEXT("0.30000000000000004")},
		{TEXT("1.5e-7"), 1.5e-7, TEXT("1.5e-07")},
		{TEXT("2.5E3"), 2500.0, TEXT("2500")},
		{TEXT("1e300"), 1e300, TEXT("1e+300")},
		{TEXT("1e17"), 1e17, TEXT("1e+17")},
	};
	for (const FNumberCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Input));
		const TSharedPtr<FJsonObject> Object = ParseObject(FString(TEXT("{\"n\":")) + Case.Input + TEXT("}"));
		ASSERT_TRUE(Object.IsValid());
		// Minus zero equals zero in this comparison, so for the "-0" row it is the written text
		// that shows the sign was dropped.
		EXPECT_EQ(Object->GetNumberField(TEXT("n")), Case.Expected);
		EXPECT_TEXT(Condensed(Object), FString(TEXT("{\"n\":")) + Case.Written + TEXT("}"));
		// The written text reads back to the very same double.
		const TSharedPtr<FJsonObject> Again = ParseObject(Condensed(Object));
		ASSERT_TRUE(Again.IsValid());
		EXPECT_EQ(Again->GetNumberField(TEXT("n")), Case.Expected);
	}
}

TEST(JsonNumbers, IntegerFormsRefuseFractionsAndOverflow)
{
	struct FFormCase
	{
		double Value;
		bool bInt32;
		bool bUInt32;
		bool bInt64;
		bool bUInt8;
		bool bFloat;
	};
	// The rows sit on the edges of each type: 255 and 256 for uint8, 2147483647 and 2147483648 for
	// int32, 4294967296 as the first value beyond uint32, and 9223372036854775808 as the first
	// beyond int64. The float column asks about range, not precision: 2147483647 is accepted
	// although float cannot hold it exactly, and 1e300 is too large.
	const FFormCase Cases[] = {
		{3.0, true, true, true, true, true},
		{-1.0, true, false, true, false, true},
		{2.5, false, false, false, false, true},
		{255.0, true, true, true, true, true},
		{256.0, true, true, true, false, true},
		{2147483647.0, true, true, true, false, true},
		{2147483648.0, false, true, true, false, true},
		{-2147483648.0, true, false, true, false, true},
		{4294967296.0, false, false, true, false, true},
		{9007199254740992.0, false, false, true, false, true},
		{9223372036854775808.0, false, false, false, false, true},
		{1e300, false, false, false, false, false},
	};
	for (const FFormCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Value);
		const FJsonValueNumber Value(Case.Value);
		int32 AsInt32 = 0;
		uint32 AsUInt32 = 0;
		int64 AsInt64 = 0;
		uint8 AsUInt8 = 0;
		float AsFloat = 0.0f;
		EXPECT_EQ(Value.TryGetNumber(AsInt32), Case.bInt32);
		EXPECT_EQ(Value.TryGetNumber(AsUInt32), Case.bUInt32);
		EXPECT_EQ(Value.TryGetNumber(AsInt64), Case.bInt64);
		EXPECT_EQ(Value.TryGetNumber(AsUInt8), Case.bUInt8);
		EXPECT_EQ(Value.TryGetNumber(AsFloat), Case.bFloat);
		// The result is compared only after a successful conversion; a refused one promises
		// nothing about the output.
		if (Case.bInt64)
		{
			EXPECT_EQ(static_cast<double>(AsInt64), Case.Value);
		}
	}

	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("n"), 2.5);
	int32 Truncated = 0;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("n"), Truncated));
	// The two forms differ on purpose for the same field: TryGetNumberField refuses 2.5, while
	// GetIntegerField cuts it to 2.
	EXPECT_EQ(Object->GetIntegerField(TEXT("n")), 2);
	Object->SetNumberField(TEXT("n"), -1e20);
	// The lowest int32 is spelled as a subtraction because 2147483648 does not fit an int before
	// the minus sign is applied.
	EXPECT_EQ(Object->GetIntegerField(TEXT("n")), -2147483647 - 1);
}

TEST(JsonNumbers, WriterKeepsEveryDigitOfLargeIntegers)
{
	FString Out;
	const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer = FCondensedFactory::Create(&Out);
	Writer->WriteObjectStart();
	// 9007199254740993 is 2^53 + 1, which no double can represent. Passing through double would
	// print a last digit of 2, so 64-bit integers must be formatted directly.
	Writer->WriteValue(TEXT("big"), static_cast<int64>(9007199254740993));
	Writer->WriteValue(TEXT("max"), static_cast<uint64>(18446744073709551615ull));
	Writer->WriteValue(TEXT("f"), 0.1f);
	Writer->WriteValue(TEXT("nan"), std::nan(""));
	Writer->WriteObjectEnd();
	ASSERT_TRUE(Writer->Close());
	// A float widens to the double nearest to it; JSON has no NaN, so it is written as null.
	EXPECT_TEXT(Out, TEXT("{\"big\":9007199254740993,\"max\":18446744073709551615,\"f\":0.10000000149011612,\"nan\":null}"));
}

TEST(JsonValues, ConversionsBetweenKinds)
{
	EXPECT_TEXT(FJsonValueNumber(3.0).AsString(), TEXT("3"));
	EXPECT_TEXT(FJsonValueNumber(0.25).AsString(), TEXT("0.25"));
	EXPECT_TEXT(FJsonValueBoolean(true).AsString(), TEXT("true"));
	EXPECT_EQ(FJsonValueString(TEXT("12.5")).AsNumber(), 12.5);
	EXPECT_EQ(FJsonValueString(TEXT("1e3")).AsNumber(), 1000.0);
	// Text has to be a number from end to end; a numeric start such as the 12 here is not used.
	// The text nan is refused as well, which keeps NaN out of documents.
	EXPECT_EQ(FJsonValueString(TEXT("12abc")).AsNumber(), 0.0);
	EXPECT_EQ(FJsonValueString(TEXT("")).AsNumber(), 0.0);
	EXPECT_EQ(FJsonValueString(TEXT("nan")).AsNumber(), 0.0);
	EXPECT_TRUE(FJsonValueString(TEXT("TRUE")).AsBool());
	EXPECT_FALSE(FJsonValueString(TEXT("yes")).AsBool());
	EXPECT_TRUE(FJsonValueNull().IsNull());
	EXPECT_TEXT(FJsonValueNull().AsString(), TEXT(""));
	EXPECT_EQ(FJsonValueNull().AsArray().Num(), 0);
	// AsObject on a null value still gives an object that can be used.
	EXPECT_TRUE(FJsonValueNull().AsObject().IsValid());

	// Strings compare as data, exactly; numbers by value.
	EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueString(TEXT("a")), FJsonValueString(TEXT("A"))));
	EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueNumber(1.0), FJsonValueNumber(1.0)));
	// Kinds must match before contents are compared, so 1 and "1" differ although they convert to
	// each other.
	EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueNumber(1.0), FJsonValueString(TEXT("1"))));
}

TEST(JsonValues, DuplicateIsDeep)
{
	const TSharedPtr<FJsonObject> Source = ParseObject(TEXT("{\"a\":{\"b\":[1,{\"c\":\"d\"}]},\"e\":null}"));
	ASSERT_TRUE(Source.IsValid());
	TSharedPtr<FJsonObject> Copy = MakeShared<FJsonObject>();
	// Duplicate has to empty its target first, or this member would remain and the texts would
	// differ.
	Copy->SetStringField(TEXT("stale"), TEXT("x"));
	FJsonObject::Duplicate(Source, Copy);
	EXPECT_TEXT(Condensed(Copy), Condensed(Source));

	// The change is made three containers down, inside an array. A copy that shared any container
	// on that path would change the source too.
	Copy->GetObjectField(TEXT("a"))->GetArrayField(TEXT("b"))[1]->AsObject()->SetStringField(TEXT("c"), TEXT("changed"));
	EXPECT_TEXT(Condensed(Source), TEXT("{\"a\":{\"b\":[1,{\"c\":\"d\"}]},\"e\":null}"));
	EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueObject(Source), FJsonValueObject(Copy)));
}

TEST(JsonValues, CyclicGraphFailsInsteadOfRecursingForever)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	// The object now holds a reference to itself, so its count cannot reach zero until the member
	// is removed at the end of the test.
	Object->SetObjectField(TEXT("self"), Object);
	FString Out;
	EXPECT_FALSE(FJsonSerializer::Serialize(Object, FCondensedFactory::Create(&Out)));
	// Even an object compared with itself gives false: there is no shortcut for equal pointers,
	// and the walk stops at the depth limit.
	EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueObject(Object), FJsonValueObject(Object)));
	Object->RemoveField(TEXT("self"));
}

TEST(JsonStrings, EscapesOnWriteAndUnicodeOnRead)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	FString Tricky = TEXT("q\"b\\n\nt\tc");
	Tricky.AppendChar(0x01);
	Tricky.AppendChar(0x1F);
	Tricky.Append(TEXT(" /\u00e9\U0001F600"));
	Object->SetStringField(TEXT("k\"ey"), Tricky);
	const FString Written = Condensed(Object);
	EXPECT_TEXT(Written, TEXT("{\"k\\\"ey\":\"q\\\"b\\\\n\\nt\\tc\\u0001\\u001f /\u00e9\U0001F600\"}"));

	const TSharedPtr<FJsonObject> Back = ParseObject(Written);
	ASSERT_TRUE(Back.IsValid());
	EXPECT_TRUE(Back->GetStringField(TEXT("k\"ey")).Equals(Tricky));

	struct FEscapeCase
	{
		const TCHAR* Json;
		const TCHAR* Expected;
	};
	// The first row joins two surrogate escapes into one character, and the second accepts hex
	// digits in either case. A null Expected marks the row that is checked unit by unit.
	const FEscapeCase Cases[] = {
		{TEXT("\"\\uD83D\\uDE00\""), TEXT("\U0001F600")},
		{TEXT("\"\\u00e9\\u00E9\""), TEXT("\u00e9\u00e9")},
		{TEXT("\"\\/\\b\\f\\r\""), TEXT("/\b\f\r")},
		{TEXT("\"\u0131\u0130 text\""), TEXT("\u0131\u0130 text")},
		{TEXT("\"\\u0000x\""), nullptr},
	};
	for (const FEscapeCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Json));
		TSharedPtr<FJsonValue> Value;
		ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Case.Json), Value));
		if (Case.Expected != nullptr)
		{
			EXPECT_TRUE(Value->AsString().Equals(Case.Expected));
		}
		else
		{
			const FString Text = Value->AsString();
			// An expected literal would end at the embedded zero character, so the length and both
			// units are checked directly.
			ASSERT_EQ(Text.Len(), 2);
			EXPECT_EQ(Text[0], 0);
			EXPECT_EQ(Text[1], TEXT('x'));
		}
	}
}

TEST(JsonInvalid, HostileInputIsRefused)
{
	// Opens 100000 arrays and closes none, so a parser that recursed without a cap could exhaust
	// the stack before reaching the end.
	FString Deep;
	for (int32 Index = 0; Index < 100000; ++Index)
	{
		Deep.AppendChar(TEXT('['));
	}
	// One object around MaxNestingDepth arrays makes one level too many. The text is otherwise
	// well formed, so depth is the sole reason to refuse it.
	FString JustTooDeep = TEXT("{\"a\":");
	for (int32 Index = 0; Index < UE::Json::MaxNestingDepth; ++Index)
	{
		JustTooDeep.Append(TEXT("["));
	}
	for (int32 Index = 0; Index < UE::Json::MaxNestingDepth; ++Index)
	{
		JustTooDeep.Append(TEXT("]"));
	}
	JustTooDeep.Append(TEXT("}"));

	struct FInvalidCase
	{
		const TCHAR* Name;
		FString Text;
	};
	const FInvalidCase Cases[] = {
		{TEXT("empty"), TEXT("")},
		{TEXT("blank"), TEXT(" \n\t ")},
		{TEXT("open brace"), TEXT("{")},
		{TEXT("truncated member"), TEXT("{\"a\":")},
		{TEXT("truncated string"), TEXT("{\"a\":\"abc")},
		{TEXT("truncated escape"), TEXT("{\"a\":\"\\u12\"}")},
		{TEXT("trailing comma"), TEXT("{\"a\":1,}")},
		{TEXT("trailing comma in array"), TEXT("{\"a\":[1,2,]}")},
		{TEXT("trailing garbage"), TEXT("{\"a\":1} x")},
		{TEXT("two documents"), TEXT("{} {}")},
		{TEXT("single quotes"), TEXT("{'a':1}")},
		{TEXT("bare name"), TEXT("{a:1}")},
		{TEXT("comment"), TEXT("{\"a\":1 /* c */}")},
		{TEXT("raw control character"), TEXT("{\"a\":\"x\ny\"}")},
		{TEXT("lone surrogate escape"), TEXT("{\"a\":\"\\uD83D\"}")},
		{TEXT("NaN"), TEXT("{\"a\":NaN}")},
		{TEXT("leading zero"), TEXT("{\"a\":01}")},
		{TEXT("overflowing number"), TEXT("{\"a\":1e400}")},
		{TEXT("HTML"), TEXT("<html><body>502 Bad Gateway</body></html>")},
		{TEXT("array root"), TEXT("[1]")},
		{TEXT("string root"), TEXT("\"s\"")},
		{TEXT("number root"), TEXT("12")},
		{TEXT("deep nesting"), Deep},
		{TEXT("just over the depth cap"), JustTooDeep},
	};
	for (const FInvalidCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Name));
		const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Case.Text);
		// Starts as a real object, so the IsValid check below proves that a failed read clears the
		// target rather than leaving it untouched.
		TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
		EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Object));
		EXPECT_FALSE(Object.IsValid());
		EXPECT_FALSE(Reader->GetErrorMessage().IsEmpty());
	}

	TArray<TSharedPtr<FJsonValue>> Array;
	// Valid JSON is still refused when its root is not the kind the target asks for.
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("{}")), Array));
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("[1,]")), Array));
	TSharedPtr<FJsonValue> Value;
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("tru")), Value));
	EXPECT_FALSE(Value.IsValid());
}

// The outermost array counts as a level too, so exactly MaxNestingDepth arrays pass. JustTooDeep
// above fails because of the object added around the same number.
TEST(JsonInvalid, NestingUpToTheCapIsAccepted)
{
	FString Text;
	for (int32 Index = 0; Index < UE::Json::MaxNestingDepth; ++Index)
	{
		Text.Append(TEXT("["));
	}
	for (int32 Index = 0; Index < UE::Json::MaxNestingDepth; ++Index)
	{
		Text.Append(TEXT("]"));
	}
	TArray<TSharedPtr<FJsonValue>> Array;
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Array));
}

namespace
{
// Containers nested Levels deep around the number 1, alternating arrays and objects ({"a":...}) from the inside.
TSharedPtr<FJsonValue> MakeNested(int32 Levels)
{
	TSharedPtr<FJsonValue> Value = MakeShared<FJsonValueNumber>(1.0);
	for (int32 Level = 0; Level < Levels; ++Level)
	{
		// Even levels wrap in an array, starting from the inside, so two levels give {"a":[1]} and
		// three give [{"a":[1]}].
		if (Level % 2 == 0)
		{
			Value = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Value});
		}
		else
		{
			TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
			Object->SetField(TEXT("a"), Value);
			Value = MakeShared<FJsonValueObject>(Object);
		}
	}
	return Value;
}

// Text form of what MakeNested builds. Both must alternate in the same order, because
// ReadCopyCompareAndWriteShareOneLimit compares the written tree with this text.
FString NestedText(int32 Levels)
{
	FString Text = TEXT("1");
	for (int32 Level = 0; Level < Levels; ++Level)
	{
		Text = Level % 2 == 0 ? TEXT("[") + Text + TEXT("]") : TEXT("{\"a\":") + Text + TEXT("}");
	}
	return Text;
}

// How many containers lead to the innermost value, and whether that value is the number 1.
int32 LevelsDown(TSharedPtr<FJsonValue> Value, bool& bEndsInOne)
{
	int32 Levels = 0;
	// Walks down in a loop rather than by recursion, so it can measure trees tens of thousands of
	// levels deep.
	for (;;)
	{
		const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value->TryGetArray(Elements) && Elements->Num() == 1)
		{
			Value = (*Elements)[0];
		}
		else if (Value->TryGetObject(Object) && Object->IsValid() && (*Object)->HasField(TEXT("a")))
		{
			Value = (*Object)->TryGetField(TEXT("a"));
		}
		else
		{
			// A copy cut off at the limit ends in something other than the number 1, which is how
			// callers tell it from a whole one.
			bEndsInOne = Value->Type == EJson::Number && Value->AsNumber() == 1.0;
			return Levels;
		}
		++Levels;
	}
}
} // namespace

TEST(JsonDepth, ReadCopyCompareAndWriteShareOneLimit)
{
	const int32 Limit = UE::Json::MaxNestingDepth;
	// Covers both kinds of outermost container and the values just below, at and just above the
	// limit.
	for (const int32 Levels : {1, 2, Limit - 1, Limit, Limit + 1})
	{
		SCOPED_TRACE(Levels);
		const bool bWithinLimit = Levels <= Limit;
		const FString Text = NestedText(Levels);
		TSharedPtr<FJsonValue> Parsed;
		EXPECT_EQ(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Parsed), bWithinLimit);

		const TSharedPtr<FJsonValue> Built = MakeNested(Levels);
		const TSharedPtr<FJsonValue> Copy = FJsonValue::Duplicate(Built);
		bool bEndsInOne = false;
		// Duplicate does not fail on a tree that is too deep. It copies as many levels as the
		// limit allows and drops what lies below.
		EXPECT_EQ(LevelsDown(Copy, bEndsInOne), bWithinLimit ? Levels : Limit);
		EXPECT_EQ(bEndsInOne, bWithinLimit) << "the copy is cut off only beyond the limit";
		// Past the limit a tree does not even equal itself, since the comparison gives up instead
		// of assuming equality.
		EXPECT_EQ(FJsonValue::CompareEqual(*Built, *Built), bWithinLimit);
		EXPECT_EQ(FJsonValue::CompareEqual(*Built, *Copy), bWithinLimit);

		FString Written;
		const bool bWritten = FJsonSerializer::Serialize(Built, FString(), FCondensedFactory::Create(&Written));
		EXPECT_EQ(bWritten, bWithinLimit);
		// Beyond the limit there is no parsed value to dereference and no complete text to
		// compare.
		if (bWithinLimit)
		{
			EXPECT_TEXT(Written, Text);
			EXPECT_TRUE(FJsonValue::CompareEqual(*Parsed, *Built));
		}
	}
}

TEST(JsonDepth, TreesFarDeeperThanTheLimitAreDestroyedWithoutRecursion)
{
	// Releasing nested values one inside another would take at least one stack frame per level,
	// and 100000 levels could overflow the stack.
	TSharedPtr<FJsonValue> Deep = MakeNested(100000);
	// A part someone else still holds survives the rest of the tree whole.
	TSharedPtr<FJsonValue> Part = Deep;
	for (int32 Level = 0; Level < 50000; ++Level)
	{
		const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		const TSharedPtr<FJsonObject>* Object = nullptr;
		// The comma operator runs TryGetObject first, so Object is set before it is read. One
		// level is removed per step, leaving 100000 - 50000 = 50000.
		Part = Part->TryGetArray(Elements) ? (*Elements)[0] : (Part->TryGetObject(Object), (*Object)->TryGetField(TEXT("a")));
	}
	// Frees the outer 50000 levels while Part keeps the inner ones alive. The walk below then
	// shows that the teardown stopped at the part still held.
	Deep.Reset();
	bool bEndsInOne = false;
	EXPECT_EQ(LevelsDown(Part, bEndsInOne), 50000);
	EXPECT_TRUE(bEndsInOne);
	Part.Reset();

	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetField(TEXT("tree"), MakeNested(100000));
	// The same teardown, started this time from a FJsonObject rather than from a value.
	Root.Reset();
}

TEST(JsonWriterLayout, PrettyAndCondensedTextOfASmallObject)
{
	const TSharedPtr<FJsonObject> Object = MakeSmallObject();
	EXPECT_TEXT(Condensed(Object), TEXT("{\"name\":\"Sofa\",\"size\":{\"x\":1.5,\"y\":2},\"tags\":[\"a\",\"b\"],\"empty\":[],\"flag\":true,\"none\":null}"));

	// An object that is a member's value opens on its own line, while an array opens on the line
	// of its name. An empty array stays on one line.
	const FString Expected = TEXT(
		"{\n"
		"\t\"name\": \"Sofa\",\n"
		"\t\"size\":\n"
		"\t{\n"
		"\t\t\"x\": 1.5,\n"
		"\t\t\"y\": 2\n"
		"\t},\n"
		"\t\"tags\": [\n"
		"\t\t\"a\",\n"
		"\t\t\"b\"\n"
		"\t],\n"
		"\t\"empty\": [],\n"
		"\t\"flag\": true,\n"
		"\t\"none\": null\n"
		"}");
	EXPECT_TEXT(Pretty(Object), Expected);

	FString Crlf;
	ASSERT_TRUE(FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicyCRLF<TCHAR>>::Create(&Crlf)));
	// No string in the small object contains a newline, so replacing them all changes line ends
	// and nothing else.
	EXPECT_TEXT(Crlf, Expected.Replace(TEXT("\n"), TEXT("\r\n")));

	FString EmptyObject;
	ASSERT_TRUE(FJsonSerializer::Serialize(MakeShared<FJsonObject>(), TJsonWriterFactory<>::Create(&EmptyObject)));
	EXPECT_TEXT(EmptyObject, TEXT("{}"));
}

TEST(JsonWriterLayout, ObjectsInsideArraysAndInitialIndent)
{
	FString Out;
	// The second argument is the starting indent. It does not apply to the opening bracket, but it
	// shifts what follows: elements get two tabs, the member three and the closing bracket one.
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Out, 1);
	Writer->WriteArrayStart();
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("a"), 1);
	Writer->WriteObjectEnd();
	Writer->WriteValue(2.5);
	Writer->WriteArrayEnd();
	ASSERT_TRUE(Writer->Close());
	EXPECT_TEXT(Out, TEXT("[\n\t\t{\n\t\t\t\"a\": 1\n\t\t},\n\t\t2.5\n\t]"));
}

TEST(JsonWriterLayout, StreamingCallsAndIdentifierPrefix)
{
	FString Out;
	const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer = FCondensedFactory::Create(&Out);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("k"), 1);
	Writer->WriteValue(TEXT("s"), FString(TEXT("v")));
	Writer->WriteValue(TEXT("b"), false);
	Writer->WriteNull(TEXT("n"));
	Writer->WriteArrayStart(TEXT("arr"));
	// With one argument WriteValue writes an unnamed element, as arrays need; with two, the first
	// is the member's name.
	Writer->WriteValue(TEXT("x"));
	Writer->WriteNull();
	Writer->WriteValue(true);
	Writer->WriteArrayEnd();
	Writer->WriteValue(TEXT("list"), TArray<FString>{TEXT("p"), TEXT("q")});
	// Writes just the name. The next call supplies the value, which may be a container or a
	// scalar, as the two uses here show.
	Writer->WriteIdentifierPrefix(TEXT("inner"));
	Writer->WriteObjectStart();
	Writer->WriteObjectEnd();
	Writer->WriteIdentifierPrefix(TEXT("value"));
	Writer->WriteValue(7);
	Writer->WriteObjectEnd();
	ASSERT_TRUE(Writer->Close());
	EXPECT_TEXT(Out, TEXT("{\"k\":1,\"s\":\"v\",\"b\":false,\"n\":null,\"arr\":[\"x\",null,true],\"list\":[\"p\",\"q\"],\"inner\":{},\"value\":7}"));
}

TEST(JsonWriterLayout, MisuseMakesCloseFail)
{
	using FWriter = TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;
	struct FMisuseCase
	{
		const char* Name;
		// A plain function pointer is enough because the lambdas capture nothing.
		void (*Write)(FWriter& Writer);
	};
	const FMisuseCase Cases[] = {
		{"member without a name", [](FWriter& W)
		 { W.WriteObjectStart(); W.WriteValue(1); W.WriteObjectEnd(); }},
		{"name inside an array", [](FWriter& W)
		 { W.WriteArrayStart(); W.WriteValue(TEXT("k"), 1); W.WriteArrayEnd(); }},
		{"mismatched end", [](FWriter& W)
		 { W.WriteObjectStart(); W.WriteArrayEnd(); }},
		{"end without start", [](FWriter& W)
		 { W.WriteObjectEnd(); }},
		{"unclosed object", [](FWriter& W)
		 { W.WriteObjectStart(); }},
		{"second root", [](FWriter& W)
		 { W.WriteObjectStart(); W.WriteObjectEnd(); W.WriteObjectStart(); W.WriteObjectEnd(); }},
		{"prefix without value", [](FWriter& W)
		 { W.WriteObjectStart(); W.WriteIdentifierPrefix(TEXT("k")); W.WriteObjectEnd(); }},
		{"named root", [](FWriter& W)
		 { W.WriteValue(TEXT("k"), 1); }},
	};
	for (const FMisuseCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FString Out;
		const TSharedRef<FWriter> Writer = FCondensedFactory::Create(&Out);
		Case.Write(*Writer);
		// The misused calls themselves return normally. The writer remembers the error and reports
		// it here, so code that streams JSON has to check Close.
		EXPECT_FALSE(Writer->Close());
	}

	// Without an output string the writer still accepts calls, and the problem shows up as a
	// failed Close.
	const TSharedRef<FWriter> NoStream = FCondensedFactory::Create(nullptr);
	NoStream->WriteObjectStart();
	NoStream->WriteObjectEnd();
	EXPECT_FALSE(NoStream->Close());
}
