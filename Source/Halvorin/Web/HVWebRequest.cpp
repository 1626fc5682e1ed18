/*
 * Builds service addresses, decides which addresses may receive the token, judges replies and
 * converts JSON to and from text. The functions are stateless, so they can be called in any order.
 * Callers encode ids and query values before joining them into a path, since MakeServiceUrl strips
 * leading slashes and encodes nothing.
 */
#include "Web/HVWebRequest.h"

#include "Core/TarvonelApiSettings.h"
#include "GenericPlatform/GenericPlatformHttp.h"
#include "Interfaces/IHttpResponse.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

namespace HVWeb
{
FString MakeServiceUrl(const FString& Path)
{
	FString Relative = Path;
	while (Relative.StartsWith(TEXT("/")))
	{
		Relative.RightChopInline(1);
	}
	return GetServiceRoot() + TEXT("/") + Relative;
}

FString EncodePathSegment(const FString& Segment)
{
	return FGenericPlatformHttp::UrlEncode(Segment);
}

FString EncodeQueryValue(const FString& Value)
{
	return FGenericPlatformHttp::UrlEncode(Value);
}

bool MayCarryToken(const FString& Url)
{
	const int32 Separator = Url.Find(TEXT("://"));
	if (Separator <= 0)
	{
		return false;
	}
	int32 OriginEnd = Url.Len();
	for (int32 Index = Separator + 3; Index < Url.Len(); ++Index)
	{
		if (Url[Index] == TEXT('/') || Url[Index] == TEXT('?') || Url[Index] == TEXT('#'))
		{
			OriginEnd = Index;
			break;
		}
	}
	return IsUsableServiceRoot(Url.Left(OriginEnd));
}

bool IsSuccessStatus(int32 StatusCode)
{
	return StatusCode >= 200 && StatusCode <= 206;
}

bool IsSuccess(const FHttpResponsePtr& Response, bool bConnectedSuccessfully)
{
	// The order matters: Response is dereferenced after its validity check.
	return bConnectedSuccessfully && Response.IsValid() && IsSuccessStatus(Response->GetResponseCode());
}

int32 GetStatusCode(const FHttpResponsePtr& Response)
{
	// 0 lies outside the success range, so a lost reply never counts as a success.
	return Response.IsValid() ? Response->GetResponseCode() : 0;
}

bool ParseJsonObject(const FString& Text, TSharedPtr<FJsonObject>& OutObject)
{
	OutObject.Reset();
	TSharedPtr<FJsonObject> Parsed;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Parsed) || !Parsed.IsValid())
	{
		return false;
	}
	OutObject = Parsed;
	return true;
}

FString WriteJsonObject(const TSharedRef<FJsonObject>& Object)
{
	FString Text;
	FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text));
	return Text;
}
} // namespace HVWeb
