/*
 * Decides whether a URL may be fetched and renders URLs for the log, leaving the splitting to
 * curl's own parser. CheckUrl parses the text once, then tests the scheme, the host and plain http
 * in turn; a refusal returns early with a reason and bAllowed still false. Only a URL that passes
 * every test gets its normalised address and origin filled in. UrlForLog rebuilds a URL from
 * chosen parts instead of cutting the original text.
 */
#include "Curl/HttpUrlPolicy.h"

#include "Containers/StringConv.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace
{
// Owns a parsed URL handle and the strings curl hands out.
class FCurlUrl
{
public:
	explicit FCurlUrl(const std::string& Url)
		: Handle(curl_url())
	{
		bValid = Handle != nullptr && curl_url_set(Handle, CURLUPART_URL, Url.c_str(), 0) == CURLUE_OK;
	}
	~FCurlUrl()
	{
		if (Handle != nullptr)
		{
			curl_url_cleanup(Handle);
		}
	}
	FCurlUrl(const FCurlUrl&) = delete;
	FCurlUrl& operator=(const FCurlUrl&) = delete;

	bool IsValid() const { return bValid; }

	// Copies the part out, then frees curl's buffer. A missing part and a failed lookup both give
	// an empty string. Ask only once IsValid has returned true.
	std::string Get(CURLUPart Part, unsigned int Flags = 0) const
	{
		char* Text = nullptr;
		std::string Result;
		if (curl_url_get(Handle, Part, &Text, Flags) == CURLUE_OK && Text != nullptr)
		{
			Result = Text;
		}
		curl_free(Text);
		return Result;
	}

private:
	CURLU* Handle = nullptr;
	bool bValid = false;
};

std::string ToLower(std::string Text)
{
	std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char Ch)
				   { return static_cast<char>(std::tolower(Ch)); });
	return Text;
}

bool IsLoopbackHost(const std::string& Host)
{
	// curl hands back an IPv6 host in its brackets, hence the bracketed spelling next to the bare
	// one.
	const std::string Lower = ToLower(Host);
	return Lower == "127.0.0.1" || Lower == "[::1]" || Lower == "::1" || Lower == "localhost";
}
} // namespace

namespace UE::Http::Private
{
FCheckedUrl CheckUrl(const std::string& Url)
{
	FCheckedUrl Result;
	if (Url.empty())
	{
		Result.Reason = TEXT("empty URL");
		return Result;
	}
	const FCurlUrl Parsed(Url);
	if (!Parsed.IsValid())
	{
		Result.Reason = TEXT("malformed URL");
		return Result;
	}
	const std::string Scheme = ToLower(Parsed.Get(CURLUPART_SCHEME));
	const std::string Host = Parsed.Get(CURLUPART_HOST);
	if (Scheme != "http" && Scheme != "https")
	{
		Result.Reason = FString(TEXT("unsupported scheme ")) + UTF8ToFString(Scheme);
		return Result;
	}
	if (Host.empty())
	{
		Result.Reason = TEXT("no host");
		return Result;
	}
	if (Scheme == "http" && !IsLoopbackHost(Host))
	{
		Result.Reason = TEXT("plain http is only allowed to this machine");
		return Result;
	}
	Result.bAllowed = true;
	Result.Url = Parsed.Get(CURLUPART_URL);
	// Asking for the default port makes origins comparable: an https URL without a port and one
	// with :443 both end in :443.
	Result.Origin = Scheme + "://" + ToLower(Host) + ":" + Parsed.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
	return Result;
}

FString UrlForLog(const std::string& Url)
{
	const FCurlUrl Parsed(Url);
	if (!Parsed.IsValid())
	{
		return FString(TEXT("(malformed URL)"));
	}
	std::string Text = Parsed.Get(CURLUPART_SCHEME) + "://" + Parsed.Get(CURLUPART_HOST);
	// No default-port flag here, so a port is logged only when the URL names one.
	const std::string Port = Parsed.Get(CURLUPART_PORT);
	if (!Port.empty())
	{
		Text += ":" + Port;
	}
	Text += Parsed.Get(CURLUPART_PATH);
	return UTF8ToFString(Text);
}
} // namespace UE::Http::Private
