/*
 * Parses a reader's JSON text into a tree of FJsonValues. Parse converts the source to UTF-8 and
 * lets the SAX parser drive FJsonDomBuilder, which assembles the tree from the inside out. The
 * Deserialize overloads then check the root's type and hand over the result. Failures are reported
 * by a false return plus a message on the reader.
 */
#include "Serialization/JsonSerializer.h"

#include "Containers/StringConv.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

// The only place that sees nlohmann-json: its SAX parser validates the text (iteratively, so deep
// input cannot exhaust the stack) and this builder turns the events into FJsonValues directly.
namespace
{
// Each callback returns false to stop the parse. For {"a":[1]}, the object and then the array are
// pushed, 1 joins the array's Elements, end_array pops the array and stores it under "a", and
// end_object pops the object, which becomes Root.
class FJsonDomBuilder
{
public:
	using number_integer_t = nlohmann::json::number_integer_t;
	using number_unsigned_t = nlohmann::json::number_unsigned_t;
	using number_float_t = nlohmann::json::number_float_t;
	using string_t = nlohmann::json::string_t;
	using binary_t = nlohmann::json::binary_t;

	TSharedPtr<FJsonValue> Root;
	FString Error;

	bool null() { return AddValue(MakeShared<FJsonValueNull>()); }
	bool boolean(bool bValue) { return AddValue(MakeShared<FJsonValueBoolean>(bValue)); }
	// Numbers are stored as double, so integers beyond 2^53 may be rounded: 9007199254740993
	// becomes 9007199254740992.
	bool number_integer(number_integer_t Value) { return AddValue(MakeShared<FJsonValueNumber>(static_cast<double>(Value))); }
	bool number_unsigned(number_unsigned_t Value) { return AddValue(MakeShared<FJsonValueNumber>(static_cast<double>(Value))); }
	bool number_float(number_float_t Value, const string_t& Text)
	{
		if (!std::isfinite(Value))
		{
			Error = FString(TEXT("Number out of range: ")) + UTF8ToFString(Text);
			return false;
		}
		return AddValue(MakeShared<FJsonValueNumber>(Value));
	}
	bool string(string_t& Value) { return AddValue(MakeShared<FJsonValueString>(UTF8ToFString(Value))); }
	// The SAX interface requires this callback, though JSON text has no binary values.
	bool binary(binary_t&) { return false; }

	bool start_object(std::size_t)
	{
		if (!CanNest())
		{
			return false;
		}
		FFrame& Frame = Stack.emplace_back();
		Frame.Object = MakeShared<FJsonObject>();
		return true;
	}
	bool key(string_t& Name)
	{
		Stack.back().PendingKey = UTF8ToFString(Name);
		return true;
	}
	bool end_object()
	{
		// The object is taken out before its frame is popped, and the pop comes before AddValue,
		// so that the finished value lands in the parent.
		TSharedPtr<FJsonObject> Object = MoveTemp(Stack.back().Object);
		Stack.pop_back();
		return AddValue(MakeShared<FJsonValueObject>(MoveTemp(Object)));
	}
	bool start_array(std::size_t)
	{
		if (!CanNest())
		{
			return false;
		}
		Stack.emplace_back();
		return true;
	}
	bool end_array()
	{
		TArray<TSharedPtr<FJsonValue>> Elements = MoveTemp(Stack.back().Elements);
		Stack.pop_back();
		return AddValue(MakeShared<FJsonValueArray>(MoveTemp(Elements)));
	}
	bool parse_error(std::size_t Position, const std::string& LastToken, const nlohmann::detail::exception& Exception)
	{
		Error = UTF8ToFString(Exception.what());
		return false;
	}

private:
	struct FFrame
	{
		// Set for an object; an array frame collects Elements.
		TSharedPtr<FJsonObject> Object;
		TArray<TSharedPtr<FJsonValue>> Elements;
		// Kept per frame, so keys of a nested object do not overwrite the name its parent is
		// waiting to fill.
		FString PendingKey;
	};

	// Called before each push: with a limit of 3, a fourth open container is refused. Copying and
	// comparing cut off at the same depth.
	bool CanNest()
	{
		if (static_cast<int32>(Stack.size()) >= UE::Json::MaxNestingDepth)
		{
			Error = FString::Printf(TEXT("Nesting deeper than %d levels"), UE::Json::MaxNestingDepth);
			return false;
		}
		return true;
	}

	bool AddValue(TSharedPtr<FJsonValue> Value)
	{
		if (Stack.empty())
		{
			Root = MoveTemp(Value);
		}
		else if (Stack.back().Object.IsValid())
		{
			// A repeated name replaces the earlier value, and names match ignoring case, so
			// {"a":1,"A":2} gives one member holding 2.
			Stack.back().Object->SetField(Stack.back().PendingKey, Value);
		}
		else
		{
			Stack.back().Elements.Add(MoveTemp(Value));
		}
		return true;
	}

	// The open containers, outermost first; its size is the current nesting depth.
	std::vector<FFrame> Stack;
};

TSharedPtr<FJsonValue> Parse(TJsonReader<TCHAR>& Reader)
{
	const std::string Text = FStringToUTF8(Reader.GetSourceText());
	FJsonDomBuilder Builder;
	bool bParsed = false;
	try
	{
		// The last two arguments make text after the document an error and refuse comments.
		bParsed = nlohmann::json::sax_parse(Text, &Builder, nlohmann::json::input_format_t::json, true, false);
	}
	catch (const std::exception& Exception)
	{
		Builder.Error = UTF8ToFString(Exception.what());
		bParsed = false;
	}
	// Root alone does not prove success, since it is already set when stray text follows a
	// complete document.
	if (!bParsed || !Builder.Root.IsValid())
	{
		Reader.SetErrorMessage(Builder.Error.IsEmpty() ? FString(TEXT("Invalid JSON")) : Builder.Error);
		return TSharedPtr<FJsonValue>();
	}
	Reader.SetErrorMessage(FString());
	return Builder.Root;
}
} // namespace

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	OutObject.Reset();
	const TSharedPtr<FJsonValue> Root = Parse(*Reader);
	if (!Root.IsValid())
	{
		return false;
	}
	if (Root->Type != EJson::Object)
	{
		Reader->SetErrorMessage(FString(TEXT("The document is not an object")));
		return false;
	}
	// OutObject now shares the object, so Root's destructor leaves its members in place.
	OutObject = Root->AsObject();
	return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
{
	OutArray.Reset();
	const TSharedPtr<FJsonValue> Root = Parse(*Reader);
	if (!Root.IsValid())
	{
		return false;
	}
	if (Root->Type != EJson::Array)
	{
		Reader->SetErrorMessage(FString(TEXT("The document is not an array")));
		return false;
	}
	// Copies the element pointers while Root is alive; the extra references keep the elements
	// whole when Root is destroyed.
	OutArray = Root->AsArray();
	return true;
}

// Accepts any root type. The document null succeeds too, giving a valid pointer to a JSON null
// value.
bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	OutValue = Parse(*Reader);
	return OutValue.IsValid();
}
