#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "Serialization/JsonTypes.h"
#include "Policies/PrettyJsonPrintPolicy.h"

#include <type_traits>

namespace UE::Json::Private
{
// A JSON string literal with its quotes, escaped per RFC 8259: quote, backslash and control
// characters are escaped (\n, \t ... or \u00XX); everything else, non-ASCII included, is kept.
void AppendQuotedString(FString& Out, const FString& Value);

// Integral values of magnitude below 1e17 are written as plain integers ("3", "-12"); any other
// finite value in the shortest form that reads back to the same double ("0.1", "1.5e-07",
// "1e+300"). JSON has no NaN or infinity, so those are written as null.
FString FormatNumber(double Value);

FString FormatSigned(int64 Value);
FString FormatUnsigned(uint64 Value);
} // namespace UE::Json::Private

/**
 * Writes JSON text into an FString as a stream of calls, with the layout of its print policy.
 * Misuse (a member without a name, a name inside an array, an unbalanced end, a second root)
 * writes nothing further and makes Close return false; it never stops the program.
 * The text is appended to the string as it is written.
 */
template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
	static TSharedRef<TJsonWriter> Create(FString* const InStream, int32 InitialIndentLevel = 0)
	{
		return TSharedRef<TJsonWriter>(new TJsonWriter(InStream, InitialIndentLevel));
	}

	virtual ~TJsonWriter() = default;

	int32 GetIndentLevel() const { return InitialIndent + Stack.Num(); }

	bool CanWriteValueWithoutIdentifier() const
	{
		return Stack.Num() == 0 ? !bRootStarted : (Stack.Last().Kind == EJson::Array || bPendingIdentifier);
	}
	bool CanWriteObjectWithoutIdentifier() const { return CanWriteValueWithoutIdentifier(); }

	void WriteObjectStart()
	{
		if (BeginValue(nullptr, EJson::Object))
		{
			OpenContainer(EJson::Object);
		}
	}
	void WriteObjectStart(const FString& Identifier)
	{
		if (BeginValue(&Identifier, EJson::Object))
		{
			OpenContainer(EJson::Object);
		}
	}
	void WriteObjectEnd() { CloseContainer(EJson::Object); }

	void WriteArrayStart()
	{
		if (BeginValue(nullptr, EJson::Array))
		{
			OpenContainer(EJson::Array);
		}
	}
	void WriteArrayStart(const FString& Identifier)
	{
		if (BeginValue(&Identifier, EJson::Array))
		{
			OpenContainer(EJson::Array);
		}
	}
	void WriteArrayEnd() { CloseContainer(EJson::Array); }

	// Writes `"Identifier":` so that the next value, object or array written without a name belongs to it.
	void WriteIdentifierPrefix(const FString& Identifier)
	{
		if (!CanWrite() || Stack.Num() == 0 || Stack.Last().Kind != EJson::Object || bPendingIdentifier)
		{
			bError = true;
			return;
		}
		WriteMemberName(Identifier);
		bPendingIdentifier = true;
	}

	// Array elements, the root value, or the value of a pending identifier.
	void WriteValue(const FString& Value) { WriteScalar(nullptr, QuotedString(Value)); }
	void WriteValue(const TCHAR* Value) { WriteScalar(nullptr, QuotedString(FString(Value))); }
	template <typename ValueType, typename = std::enable_if_t<std::is_arithmetic_v<ValueType>>>
	void WriteValue(ValueType Value)
	{
		WriteScalar(nullptr, NumberText(Value));
	}
	void WriteNull() { WriteScalar(nullptr, FString(TEXT("null"))); }

	// Object members.
	void WriteValue(const FString& Identifier, const FString& Value) { WriteScalar(&Identifier, QuotedString(Value)); }
	void WriteValue(const FString& Identifier, const TCHAR* Value) { WriteScalar(&Identifier, QuotedString(FString(Value))); }
	template <typename ValueType, typename = std::enable_if_t<std::is_arithmetic_v<ValueType>>>
	void WriteValue(const FString& Identifier, ValueType Value)
	{
		WriteScalar(&Identifier, NumberText(Value));
	}
	void WriteValue(const FString& Identifier, const TArray<FString>& Array)
	{
		WriteArrayStart(Identifier);
		for (const FString& Element : Array)
		{
			WriteValue(Element);
		}
		WriteArrayEnd();
	}
	void WriteNull(const FString& Identifier) { WriteScalar(&Identifier, FString(TEXT("null"))); }

	// Value is written as it is; the caller vouches that it is valid JSON.
	void WriteRawJSONValue(const FString& Identifier, const FString& Value) { WriteScalar(&Identifier, Value); }
	void WriteRawJSONValue(const FString& Value) { WriteScalar(nullptr, Value); }

	// True when everything written forms complete, well-formed JSON. Later writes are refused.
	bool Close()
	{
		const bool bComplete = !bError && Stream != nullptr && Stack.Num() == 0 && !bPendingIdentifier;
		bClosed = true;
		return bComplete;
	}

protected:
	TJsonWriter(FString* const InStream, int32 InitialIndentLevel)
		: Stream(InStream), InitialIndent(InitialIndentLevel > 0 ? InitialIndentLevel : 0)
	{
	}

private:
	struct FFrame
	{
		EJson Kind = EJson::None;
		bool bHasElements = false;
	};

	static FString QuotedString(const FString& Value)
	{
		FString Text;
		UE::Json::Private::AppendQuotedString(Text, Value);
		return Text;
	}

	template <typename ValueType>
	static FString NumberText(ValueType Value)
	{
		if constexpr (std::is_same_v<ValueType, bool>)
		{
			return FString(Value ? TEXT("true") : TEXT("false"));
		}
		else if constexpr (std::is_floating_point_v<ValueType>)
		{
			return UE::Json::Private::FormatNumber(static_cast<double>(Value));
		}
		else if constexpr (std::is_signed_v<ValueType>)
		{
			return UE::Json::Private::FormatSigned(static_cast<int64>(Value));
		}
		else
		{
			return UE::Json::Private::FormatUnsigned(static_cast<uint64>(Value));
		}
	}

	bool CanWrite() const { return !bError && !bClosed && Stream != nullptr; }

	void WriteMemberName(const FString& Identifier)
	{
		FFrame& Top = Stack.Last();
		if (Top.bHasElements)
		{
			PrintPolicy::WriteChar(*Stream, TEXT(','));
		}
		Top.bHasElements = true;
		PrintPolicy::WriteLineTerminator(*Stream);
		PrintPolicy::WriteTabs(*Stream, GetIndentLevel());
		UE::Json::Private::AppendQuotedString(*Stream, Identifier);
		PrintPolicy::WriteChar(*Stream, TEXT(':'));
	}

	// Writes what goes before a value: separators, the line break and indentation, the member name.
	bool BeginValue(const FString* Identifier, EJson Shape)
	{
		if (!CanWrite())
		{
			bError = true;
			return false;
		}
		if (Stack.Num() == 0)
		{
			if (bRootStarted || Identifier != nullptr)
			{
				bError = true;
				return false;
			}
			bRootStarted = true;
			return true;
		}

		FFrame& Top = Stack.Last();
		if (Top.Kind == EJson::Array)
		{
			if (Identifier != nullptr)
			{
				bError = true;
				return false;
			}
			if (Top.bHasElements)
			{
				PrintPolicy::WriteChar(*Stream, TEXT(','));
			}
			Top.bHasElements = true;
			PrintPolicy::WriteLineTerminator(*Stream);
			PrintPolicy::WriteTabs(*Stream, GetIndentLevel());
			return true;
		}

		if (bPendingIdentifier)
		{
			if (Identifier != nullptr)
			{
				bError = true;
				return false;
			}
			bPendingIdentifier = false;
		}
		else
		{
			if (Identifier == nullptr)
			{
				bError = true;
				return false;
			}
			WriteMemberName(*Identifier);
		}

		// An object that is a member's value opens on its own line, as the engine lays it out.
		if (Shape == EJson::Object)
		{
			PrintPolicy::WriteLineTerminator(*Stream);
			PrintPolicy::WriteTabs(*Stream, GetIndentLevel());
		}
		else
		{
			PrintPolicy::WriteSpace(*Stream);
		}
		return true;
	}

	void WriteScalar(const FString* Identifier, const FString& Text)
	{
		if (BeginValue(Identifier, EJson::String))
		{
			PrintPolicy::WriteString(*Stream, Text);
		}
	}

	void OpenContainer(EJson Kind)
	{
		if (Stack.Num() >= UE::Json::MaxNestingDepth)
		{
			bError = true;
			return;
		}
		PrintPolicy::WriteChar(*Stream, Kind == EJson::Object ? TEXT('{') : TEXT('['));
		FFrame Frame;
		Frame.Kind = Kind;
		Stack.Add(Frame);
	}

	void CloseContainer(EJson Kind)
	{
		if (!CanWrite() || Stack.Num() == 0 || Stack.Last().Kind != Kind || bPendingIdentifier)
		{
			bError = true;
			return;
		}
		const bool bHadElements = Stack.Last().bHasElements;
		Stack.Pop();
		if (bHadElements)
		{
			PrintPolicy::WriteLineTerminator(*Stream);
			PrintPolicy::WriteTabs(*Stream, GetIndentLevel());
		}
		PrintPolicy::WriteChar(*Stream, Kind == EJson::Object ? TEXT('}') : TEXT(']'));
	}

	FString* Stream = nullptr;
	int32 InitialIndent = 0;
	TArray<FFrame> Stack;
	bool bPendingIdentifier = false;
	bool bRootStarted = false;
	bool bClosed = false;
	bool bError = false;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndent = 0)
	{
		return TJsonWriter<CharType, PrintPolicy>::Create(Stream, InitialIndent);
	}
};
