#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

/**
 * The source text of one JSON document, read by FJsonSerializer::Deserialize. After a failed read
 * GetErrorMessage says what was wrong and where (a byte offset into the UTF-8 form of the text).
 */
template <class CharType = TCHAR>
class TJsonReader
{
public:
	explicit TJsonReader(FString InText)
		: Text(MoveTemp(InText))
	{
	}
	virtual ~TJsonReader() = default;

	const FString& GetSourceText() const { return Text; }
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(const FString& InMessage) { ErrorMessage = InMessage; }

private:
	FString Text;
	FString ErrorMessage;
};

template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString);
	}
	static TSharedRef<TJsonReader<CharType>> Create(FString&& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(MoveTemp(JsonString));
	}
};
