#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

/**
 * Reads JSON text into values and writes values out through a TJsonWriter.
 *
 * Deserialize accepts exactly one RFC 8259 document: anything after it other than whitespace,
 * nesting deeper than UE::Json::MaxNestingDepth, a number beyond the range of a double, malformed
 * UTF-16 escapes, or a root of a different kind than the one asked for make it return false and
 * leave the output empty. Repeated member names keep the last value, at the first one's place.
 */
class FJsonSerializer
{
public:
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject);
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray);
	// Any value may be the root here, a plain string or number included.
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue);

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		const bool bWritten = WriteObject(*Writer, *Object, nullptr, 0);
		return Finish(*Writer, bWritten, bCloseWriter);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		const bool bWritten = Object.IsValid() && WriteObject(*Writer, *Object, nullptr, 0);
		return Finish(*Writer, bWritten, bCloseWriter);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		const bool bWritten = WriteArray(*Writer, Array, nullptr, 0);
		return Finish(*Writer, bWritten, bCloseWriter);
	}

	// An empty Identifier writes the value on its own (as the root or an array element).
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		const bool bWritten = Value.IsValid() && WriteValue(*Writer, *Value, Identifier.IsEmpty() ? nullptr : &Identifier, 0);
		return Finish(*Writer, bWritten, bCloseWriter);
	}

private:
	template <class WriterType>
	static bool Finish(WriterType& Writer, bool bWritten, bool bCloseWriter)
	{
		if (bCloseWriter)
		{
			return Writer.Close() && bWritten;
		}
		return bWritten;
	}

	template <class WriterType>
	static bool WriteObject(WriterType& Writer, const FJsonObject& Object, const FString* Identifier, int32 Depth)
	{
		if (Depth >= UE::Json::MaxNestingDepth)
		{
			return false;
		}
		if (Identifier != nullptr)
		{
			Writer.WriteObjectStart(*Identifier);
		}
		else
		{
			Writer.WriteObjectStart();
		}
		for (const auto& Pair : Object.Values)
		{
			if (Pair.Value.IsValid())
			{
				if (!WriteValue(Writer, *Pair.Value, &Pair.Key, Depth + 1))
				{
					return false;
				}
			}
			else
			{
				Writer.WriteNull(Pair.Key);
			}
		}
		Writer.WriteObjectEnd();
		return true;
	}

	template <class WriterType>
	static bool WriteArray(WriterType& Writer, const TArray<TSharedPtr<FJsonValue>>& Array, const FString* Identifier, int32 Depth)
	{
		if (Depth >= UE::Json::MaxNestingDepth)
		{
			return false;
		}
		if (Identifier != nullptr)
		{
			Writer.WriteArrayStart(*Identifier);
		}
		else
		{
			Writer.WriteArrayStart();
		}
		for (const TSharedPtr<FJsonValue>& Element : Array)
		{
			if (Element.IsValid())
			{
				if (!WriteValue(Writer, *Element, nullptr, Depth + 1))
				{
					return false;
				}
			}
			else
			{
				Writer.WriteNull();
			}
		}
		Writer.WriteArrayEnd();
		return true;
	}

	template <class WriterType>
	static bool WriteValue(WriterType& Writer, const FJsonValue& Value, const FString* Identifier, int32 Depth)
	{
		switch (Value.Type)
		{
		case EJson::String:
		{
			FString Text;
			Value.TryGetString(Text);
			Identifier != nullptr ? Writer.WriteValue(*Identifier, Text) : Writer.WriteValue(Text);
			return true;
		}
		case EJson::Number:
		{
			double Number = 0.0;
			Value.TryGetNumber(Number);
			Identifier != nullptr ? Writer.WriteValue(*Identifier, Number) : Writer.WriteValue(Number);
			return true;
		}
		case EJson::Boolean:
		{
			bool bFlag = false;
			Value.TryGetBool(bFlag);
			Identifier != nullptr ? Writer.WriteValue(*Identifier, bFlag) : Writer.WriteValue(bFlag);
			return true;
		}
		case EJson::Array:
		{
			const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
			return Value.TryGetArray(Array) && WriteArray(Writer, *Array, Identifier, Depth);
		}
		case EJson::Object:
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (Value.TryGetObject(Object) && Object->IsValid())
			{
				return WriteObject(Writer, **Object, Identifier, Depth);
			}
			break;
		}
		default:
			break;
		}
		Identifier != nullptr ? Writer.WriteNull(*Identifier) : Writer.WriteNull();
		return true;
	}
};
