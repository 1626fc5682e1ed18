/*
 * Tests the development service over real HTTP. The fixture starts the service in-process on an
 * empty data folder and sends requests through libcurl; a test signs in for a bearer token, calls
 * endpoints and compares status and JSON. Time is frozen after the start and moved by hand, so
 * expiries can be checked to the second. Raw sockets stand in for slow or unusual clients, and the
 * last two tests run the built program as a child process. Restarting the service empties its
 * data, so tokens must be fetched after the restart.
 */
#include "Crypto.h"
#include "DevService.h"
#include "SeedContent.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace
{
// Result tells whether the transfer itself worked, Status what the server said. Status stays 0 if
// no HTTP answer came, which is how a dropped connection is recognised. Header names are stored in
// lower case.
struct FReply
{
	CURLcode Result = CURLE_OK;
	long Status = 0;
	std::string Body;
	std::map<std::string, std::string> Headers;

	// The last argument turns exceptions off. Text that is not JSON gives a discarded value, for
	// which is_object() and is_array() are false.
	Json AsJson() const
	{
		return Json::parse(Body, nullptr, false);
	}
};

// Tests fill this by position, as in {"POST", Url, Headers, Body, true}, so the order of the
// fields must not change.
struct FCall
{
	std::string Method = "GET";
	std::string Url;
	std::vector<std::string> Headers;
	std::string Body;
	bool bHasBody = false;
	long TimeoutMs = 10000;
};

// libcurl may deliver one body in several pieces, hence the append. Returning anything but the
// number of bytes received would make it abort the transfer.
size_t WriteBody(char* Data, size_t Size, size_t Count, void* User)
{
	static_cast<std::string*>(User)->append(Data, Size * Count);
	return Size * Count;
}

// Called once per header line. "Location: /x" becomes location -> /x; the status line has no colon
// and is skipped. Only the first colon splits, so one inside a URL survives. If a header repeats,
// the last one wins.
size_t WriteHeader(char* Data, size_t Size, size_t Count, void* User)
{
	const std::string Line(Data, Size * Count);
	const size_t Colon = Line.find(':');
	if (Colon != std::string::npos)
	{
		std::string Name = Line.substr(0, Colon);
		for (char& C : Name)
		{
			// The cast to unsigned char is needed because tolower is undefined for negative
			// values, which plain char can hold.
			C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
		}
		std::string Value = Line.substr(Colon + 1);
		Value.erase(0, Value.find_first_not_of(' '));
		// The line still carries its CR LF, which would otherwise end up in the stored value and
		// break comparisons.
		Value.erase(Value.find_last_not_of("\r\n") + 1);
		(*static_cast<std::map<std::string, std::string>*>(User))[Name] = Value;
	}
	return Size * Count;
}

// Blocks until the answer or the time-out. It uses a handle of its own and no shared state, so
// tests may call it from several threads at once.
FReply Send(const FCall& Call)
{
	FReply Reply;
	CURL* Curl = curl_easy_init();
	curl_slist* Headers = nullptr;
	for (const std::string& Header : Call.Headers)
	{
		Headers = curl_slist_append(Headers, Header.c_str());
	}
	curl_easy_setopt(Curl, CURLOPT_URL, Call.Url.c_str());
	// This changes just the method word. libcurl would still wait for a body after HEAD, hence the
	// extra option below.
	curl_easy_setopt(Curl, CURLOPT_CUSTOMREQUEST, Call.Method.c_str());
	if (Call.Method == "HEAD")
	{
		curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
	}
	// POST and PATCH set a body even if it is empty, so that a length of zero is announced.
	if (Call.bHasBody || Call.Method == "POST" || Call.Method == "PATCH")
	{
		// libcurl does not copy this buffer; it stays valid because Call outlives the transfer.
		// The explicit size lets a body contain zero bytes.
		curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, Call.Body.data());
		curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Call.Body.size()));
	}
	curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Headers);
	curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, WriteBody);
	curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Reply.Body);
	curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, WriteHeader);
	curl_easy_setopt(Curl, CURLOPT_HEADERDATA, &Reply.Headers);
	curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, Call.TimeoutMs);
	// Keeps libcurl from using signals for its time-outs, which would not go together with the
	// tests that send from several threads.
	curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
	Reply.Result = curl_easy_perform(Curl);
	curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Reply.Status);
	// The list must stay alive until the transfer is over, so it is freed here and not right after
	// being set.
	curl_slist_free_all(Headers);
	curl_easy_cleanup(Curl);
	return Reply;
}

// Percent-encodes everything but the unreserved characters, so "/" becomes %2F and a space %20,
// not "+". Iterating as unsigned char keeps bytes above 127 at two hex digits.
std::string FormEncode(const std::string& Text)
{
	std::string Out;
	// Room for the percent sign, two digits and the terminator.
	char Buffer[4];
	for (unsigned char C : Text)
	{
		if (std::isalnum(C) || C == '-' || C == '.' || C == '_' || C == '~')
		{
			Out.push_back(static_cast<char>(C));
		}
		else
		{
			std::snprintf(Buffer, sizeof(Buffer), "%%%02X", C);
			Out += Buffer;
		}
	}
	return Out;
}

// The multipart body exactly as the application builds it.
struct FMultipart
{
	// Separates the parts, so it must not occur inside any of the uploaded bytes.
	std::string Boundary = "----ZelBoundary0123456789ABCDEF0123456789ABCDEF";
	std::string Body;

	// Appends one part and returns the object so calls can be chained; the parts keep the order of
	// the calls. The bytes go in as they are, without any encoding.
	FMultipart& File(const std::string& Field, const std::string& FileName, const std::string& Type, const std::string& Bytes)
	{
		Body += "--" + Boundary + "\r\nContent-Disposition: form-data; name=\"" + Field + "\"; filename=\"" + FileName + "\"\r\nContent-Type: " + Type + "\r\n\r\n" + Bytes + "\r\n";
		return *this;
	}

	FMultipart& Field(const std::string& Name, const std::string& Value)
	{
		Body += "--" + Boundary + "\r\nContent-Disposition: form-data; name=\"" + Name + "\"\r\n\r\n" + Value + "\r\n";
		return *this;
	}

	// Adds the closing boundary, marked by its two trailing dashes, to a copy. Body itself stays
	// open for further parts.
	std::string Finish() const
	{
		return Body + "--" + Boundary + "--\r\n";
	}

	// A whole header line, ready for FCall::Headers; the boundary in it has to be the one the body
	// was built with.
	std::string ContentType() const
	{
		return "Content-Type: multipart/form-data; boundary=" + Boundary;
	}
};

// Returns the value as it stands in the URL, still percent-encoded. From "...?code=ab&state=s" the
// key "code" gives "ab". With no "&" behind the value the computed length runs past the end, and
// substr cuts it off there. An absent key gives an empty string.
std::string QueryValue(const std::string& Url, const std::string& Key)
{
	const size_t Start = Url.find(Key + "=");
	if (Start == std::string::npos)
	{
		return std::string();
	}
	const size_t ValueStart = Start + Key.size() + 1;
	return Url.substr(ValueStart, Url.find('&', ValueStart) - ValueStart);
}

// Has the form of a UUID, which the authorisation page insists on:
// AuthorizationPageRefusesMalformedRequests swaps in another text and expects 400.
const char* const ClientId = "3f1c2a9e-7b4d-4e8a-9c61-2d5f8e0b7a13";
// 43 characters, the shortest length that the verifier check accepts.
const char* const Verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
} // namespace

// Gives each test a running service of its own, with helpers for signing in, the browser flow and
// saving projects. Calls go to Root, which is set whenever the service is started.
class DevServiceTest : public ::testing::Test
{
protected:
	// libcurl's global set-up belongs before any thread uses the library, so it is done once,
	// ahead of the suite's tests.
	static void SetUpTestSuite()
	{
		curl_global_init(CURL_GLOBAL_DEFAULT);
	}

	void SetUp() override
	{
		// Process id and test name keep runs that happen side by side out of each other's folders.
		DataDir = fs::temp_directory_path() / ("DevServiceTest-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(DataDir);
		StartService();
	}

	// Starts the service afresh on an empty data folder, with the test settings as Adjust leaves them.
	void StartService(const std::function<void(FDevServiceConfig&)>& Adjust = nullptr)
	{
		// The running service has to be gone before its folder is deleted, or it would still hold
		// files open there.
		Service.reset();
		fs::remove_all(DataDir);
		FDevServiceConfig Config;
		Config.DataDir = DataDir.string();
		// Opens the /__admin routes that the tests use for scripted replies, the request log, the
		// clock and purchases.
		Config.bTestHooks = true;
		Config.bLogRequests = false;
		// Few iterations keep the sanitizer build quick; the hashing itself is the same.
		Config.PasswordIterations = 1000;
		// One mebibyte: small enough for a test to exceed it quickly. The size tests below are
		// built around this number.
		Config.MaxBodyBytes = 1024 * 1024;
		if (Adjust)
		{
			// Runs after the test defaults, so a test can override them.
			Adjust(Config);
		}
		Service = std::make_unique<FDevService>(Config);
		std::string Error;
		ASSERT_TRUE(Service->Start(Error)) << Error;
		// From here on the service's time moves by AdvanceClock or the clock hook, not by how long
		// a test takes.
		Service->FreezeClock();
		// Read after each start, since a restarted service need not get the same port.
		Root = Service->GetRoot();
	}

	void TearDown() override
	{
		Service.reset();
		fs::remove_all(DataDir);
	}

	// Sends one request with an optional bearer token. ContentType is a complete header line, so a
	// test can also pass a different header in its place. An empty Token sends no Authorization
	// header at all.
	FReply Call(const std::string& Method, const std::string& Path, const std::string& Body = std::string(), const std::string& Token = std::string(), const std::string& ContentType = "Content-Type: application/json")
	{
		FCall Request;
		Request.Method = Method;
		Request.Url = Root + Path;
		Request.Body = Body;
		Request.bHasBody = !Body.empty();
		Request.Headers.push_back(ContentType);
		if (!Token.empty())
		{
			Request.Headers.push_back("Authorization: Bearer " + Token);
		}
		return Send(Request);
	}

	// An empty code leaves the field out instead of sending an empty one. The two are separate
	// cases in PasswordSignInAsksForTheSecondFactor.
	FReply SignIn(const std::string& Code)
	{
		Json Body{{"email", "demo@example.com"}, {"password", "demo1234"}};
		if (!Code.empty())
		{
			Body["two_factor_code"] = Code;
		}
		return Call("POST", "/api/v1/auth/token", Body.dump());
	}

	// Signs in anew on each call, so two calls give two independent tokens.
	std::string Token()
	{
		const FReply Reply = SignIn(Service->GetDemoCode());
		EXPECT_EQ(Reply.Status, 200) << Reply.Body;
		return Reply.AsJson().value("access_token", "");
	}

	// Computes the code as an authenticator app would: from the decoded shared secret and the
	// system clock, not from the service's adjustable one.
	std::string CurrentTotp()
	{
		const std::string Secret = *DevCrypto::Base32Decode(Service->GetConfig().TotpSecret);
		const int64_t Now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
		return DevCrypto::TotpCode(Secret, Now);
	}

	// Serves twice: as the query of the page and, with the credentials appended, as the form that
	// the page posts back. The redirect address is encoded because its colon and slashes would not
	// survive in a query otherwise.
	std::string AuthorizeQuery(const std::string& Challenge, const std::string& State)
	{
		return "response_type=code&client_id=" + std::string(ClientId) + "&redirect_uri=" + FormEncode(Root + "/auth/callback") + "&code_challenge=" + Challenge + "&code_challenge_method=S256&state=" + State + "&scope=user-read%20user-modify%20projects-read";
	}

	// Signs in through the authorisation page and returns the code of the redirect.
	std::string AuthorizationCode(const std::string& Challenge, const std::string& State)
	{
		const std::string Form = AuthorizeQuery(Challenge, State) + "&email=demo%40example.com&password=demo1234&two_factor_code=" + Service->GetDemoCode() + "&decision=allow";
		const FReply Reply = Call("POST", "/oauth/authorize", Form, std::string(), "Content-Type: application/x-www-form-urlencoded");
		// Send does not follow redirects, so the 302 and its Location header can be examined here.
		EXPECT_EQ(Reply.Status, 302) << Reply.Body;
		const std::string Location = Reply.Headers.count("location") ? Reply.Headers.at("location") : std::string();
		// rfind with position 0 looks at the very start only, which makes it a "starts with" test.
		// The same idiom is used throughout these tests.
		EXPECT_EQ(Location.rfind(Root + "/auth/callback?", 0), 0u) << Location;
		// The state has to come back unchanged, because the client uses it to match the answer to
		// its own request.
		EXPECT_EQ(QueryValue(Location, "state"), State);
		return QueryValue(Location, "code");
	}

	// With an empty Redirect the address used for the authorisation is sent. A different one lets
	// a test check that the two must agree.
	FReply ExchangeCode(const std::string& Code, const std::string& CodeVerifier, const std::string& Redirect = std::string())
	{
		const std::string Form = "grant_type=authorization_code&code=" + FormEncode(Code) + "&code_verifier=" + FormEncode(CodeVerifier) + "&client_id=" + ClientId + "&redirect_uri=" + FormEncode(Redirect.empty() ? Root + "/auth/callback" : Redirect);
		return Call("POST", "/oauth/token", Form, std::string(), "Content-Type: application/x-www-form-urlencoded");
	}

	// Without Id the save creates a project, with it the named one is replaced. The thumbnail is a
	// real PNG because the service refuses other images.
	std::string SaveBody(const std::string& Name, const std::string& SaveBytes, std::optional<int64_t> Id = std::nullopt)
	{
		Json Body{{"name", Name}, {"description", "A test design"}, {"thumbnail", DevCrypto::Base64Encode(DevSeed::MakeThumbnailPng({10, 20, 30}, 1))}, {"save_file", DevCrypto::Base64Encode(SaveBytes)}};
		if (Id)
		{
			Body["id"] = *Id;
		}
		Body["asset_usages"] = Json{{"13", 2}, {"616", 1}};
		return Body.dump();
	}

	// For tests that need some stored project; the save file holds the bytes "save-bytes", which a
	// later load can be compared with.
	int64_t SaveProject(const std::string& TokenText, const std::string& Name)
	{
		const FReply Reply = Call("POST", "/api/v1/projects/save", SaveBody(Name, "save-bytes"), TokenText);
		EXPECT_EQ(Reply.Status, 201) << Reply.Body;
		return Reply.AsJson().value("id", int64_t(-1));
	}

	fs::path DataDir;
	std::unique_ptr<FDevService> Service;
	std::string Root;
};

TEST(DevServiceCrypto, TotpMatchesTheRfc6238Vectors)
{
	// RFC 6238 appendix B, SHA-1, truncated to the six digits the application sends.
	const std::string Secret = "12345678901234567890";
	// The published values have eight digits, of which the last six are kept. Time 59 falls into
	// the second 30-second step, so step number 1 is hashed.
	const std::pair<int64_t, const char*> Cases[] = {{59, "287082"}, {1111111109, "081804"}, {1234567890, "005924"}, {2000000000, "279037"}};
	for (const auto& [Time, Code] : Cases)
	{
		EXPECT_EQ(DevCrypto::TotpCode(Secret, Time), Code) << "at " << Time;
	}
	// The same secret in the Base32 form in which authenticator apps take it.
	EXPECT_EQ(*DevCrypto::Base32Decode("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"), Secret);
}

TEST(DevServiceCrypto, PkceChallengeMatchesTheRfc7636Vector)
{
	EXPECT_EQ(DevCrypto::PkceChallenge(Verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
	EXPECT_TRUE(DevCrypto::IsValidPkceVerifier(Verifier));
	// 42 and 129 characters lie just outside the permitted 43 to 128. The last case has a good
	// length, 44, but a "+", which is not in the permitted alphabet.
	EXPECT_FALSE(DevCrypto::IsValidPkceVerifier(std::string(42, 'a')));
	EXPECT_FALSE(DevCrypto::IsValidPkceVerifier(std::string(129, 'a')));
	EXPECT_FALSE(DevCrypto::IsValidPkceVerifier(std::string(43, 'a') + "+"));
}

TEST(DevServiceCrypto, PasswordHashIsSaltedAndChecked)
{
	const DevCrypto::FPasswordHash First = DevCrypto::HashPassword("secret", 1000);
	const DevCrypto::FPasswordHash Second = DevCrypto::HashPassword("secret", 1000);
	// The same password hashed twice gives different salts and so different hashes; equal
	// passwords cannot be recognised from what is stored.
	EXPECT_NE(First.Salt, Second.Salt);
	EXPECT_NE(First.Hash, Second.Hash);
	EXPECT_TRUE(DevCrypto::VerifyPassword("secret", First.Salt, First.Hash, 1000));
	EXPECT_FALSE(DevCrypto::VerifyPassword("Secret", First.Salt, First.Hash, 1000));
	// The iteration count takes part in the result, so a hash can be checked only with the count
	// it was made with: 999 instead of 1000 fails.
	EXPECT_FALSE(DevCrypto::VerifyPassword("secret", First.Salt, First.Hash, 999));
}

TEST(DevServiceCrypto, Base64RoundTripsAndRefusesForeignText)
{
	// Lengths 0 to 3 cover the padding cases: one byte ends in two "=", two bytes in one, three in
	// none. The explicit length of the last string keeps its leading zero byte, which would
	// otherwise end it.
	for (const std::string& Bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10", 3)})
	{
		EXPECT_EQ(DevCrypto::Base64Decode(DevCrypto::Base64Encode(Bytes)), Bytes);
	}
	EXPECT_FALSE(DevCrypto::Base64Decode("ab$d").has_value());
	// Five characters are no whole number of four-character groups.
	EXPECT_FALSE(DevCrypto::Base64Decode("abcde").has_value());
	// The length of 4 keeps the zero byte inside the text; a decoder that stopped at it would miss
	// the rest.
	EXPECT_FALSE(DevCrypto::Base64Decode(std::string("ab\0d", 4)).has_value());
}

TEST_F(DevServiceTest, PasswordSignInAsksForTheSecondFactor)
{
	struct FCase
	{
		const char* Name;
		Json Body;
		long Status;
	};
	// 403 means that the password was right and a code is wanted. A wrong password and an unknown
	// address both get 401, so the answer does not tell them apart. A code of the wrong type
	// counts as a wrong code, whereas a password of the wrong type is a malformed request, 422. At
	// most three of these attempts count as failures of the demo account, well below the ten that
	// lock it.
	const FCase Cases[] = {
		{"no code", {{"email", "demo@example.com"}, {"password", "demo1234"}}, 403},
		{"empty code", {{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", ""}}, 403},
		{"wrong code", {{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", "12345a"}}, 401},
		{"numeric code", {{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", 123456}}, 401},
		{"wrong password", {{"email", "demo@example.com"}, {"password", "demo12345"}}, 401},
		{"unknown user", {{"email", "nobody@example.com"}, {"password", "demo1234"}}, 401},
		{"e-mail in capitals", {{"email", "DEMO@example.com"}, {"password", "demo1234"}}, 403},
		{"no password", {{"email", "demo@example.com"}}, 422},
		{"password not text", {{"email", "demo@example.com"}, {"password", 5}}, 422},
		{"TOTP code", {{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", CurrentTotp()}}, 200},
		{"printed code", {{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", Service->GetDemoCode()}}, 200},
	};
	for (const FCase& Case : Cases)
	{
		const FReply Reply = Call("POST", "/api/v1/auth/token", Case.Body.dump());
		EXPECT_EQ(Reply.Status, Case.Status) << Case.Name << ": " << Reply.Body;
		const Json Answer = Reply.AsJson();
		ASSERT_TRUE(Answer.is_object()) << Case.Name;
		if (Case.Status == 200)
		{
			// 64 characters is the token length that the forged token in the bearer test imitates.
			EXPECT_EQ(Answer.value("access_token", "").size(), 64u) << Case.Name;
			EXPECT_EQ(Answer.value("refresh_token", "").size(), 64u) << Case.Name;
			EXPECT_EQ(Answer.value("expires_in", 0), 3600) << Case.Name;
		}
		else if (Case.Status == 403)
		{
			EXPECT_TRUE(Answer.value("two_factor_required", false)) << Case.Name;
		}
		else
		{
			EXPECT_FALSE(Answer.value("message", "").empty()) << Case.Name;
		}
	}
	// Just the refusal matters here, not which error is chosen for a body that cannot be parsed.
	EXPECT_NE(Call("POST", "/api/v1/auth/token", "not json").Status, 200);
}

TEST_F(DevServiceTest, RepeatedFailuresLockTheAccountForTenMinutes)
{
	for (int32_t Attempt = 0; Attempt < 10; ++Attempt)
	{
		// The password is right in each attempt, so this shows that failures of the second factor
		// count too, whether the code consists of digits or not.
		const Json Body{{"email", "demo@example.com"}, {"password", "demo1234"}, {"two_factor_code", Attempt % 2 ? "000000" : "abcdef"}};
		ASSERT_EQ(Call("POST", "/api/v1/auth/token", Body.dump()).Status, 401) << Attempt;
	}
	// The eleventh attempt carries valid credentials and is still refused: the lock is looked at
	// before they can help.
	const FReply Locked = SignIn(Service->GetDemoCode());
	EXPECT_EQ(Locked.Status, 429);
	EXPECT_FALSE(Locked.AsJson().value("message", "").empty());
	// 540 seconds in, the account is still locked; the next 60 complete the 600 seconds, and the
	// same sign-in works again.
	Service->AdvanceClock(540);
	EXPECT_EQ(SignIn(Service->GetDemoCode()).Status, 429);
	Service->AdvanceClock(60);
	EXPECT_EQ(SignIn(Service->GetDemoCode()).Status, 200);
}

TEST_F(DevServiceTest, TokensAreRandomAndStoredOnlyAsHashes)
{
	const std::string First = Token();
	const std::string Second = Token();
	EXPECT_NE(First, Second);
	std::ifstream Database(DataDir / "devservice.db", std::ios::binary);
	const std::string Bytes((std::istreambuf_iterator<char>(Database)), std::istreambuf_iterator<char>());
	// SQLite's write-ahead log can hold rows that have not yet reached the main file, so looking
	// at the database alone would miss the newest token.
	std::ifstream Wal(DataDir / "devservice.db-wal", std::ios::binary);
	const std::string WalBytes((std::istreambuf_iterator<char>(Wal)), std::istreambuf_iterator<char>());
	EXPECT_EQ(Bytes.find(First), std::string::npos);
	EXPECT_EQ(WalBytes.find(First), std::string::npos);
	EXPECT_EQ(WalBytes.find("demo1234"), std::string::npos);
	EXPECT_EQ(Bytes.find("demo1234"), std::string::npos);
}

TEST_F(DevServiceTest, BearerEndpointsRefuseMissingForeignAndExpiredTokens)
{
	struct FEndpoint
	{
		const char* Method;
		const char* Path;
		const char* Body;
	};
	// Logging out has to stay last: it ends the one valid token that the whole loop shares.
	const FEndpoint Endpoints[] = {
		{"POST", "/api/v1/user", "{}"},
		{"POST", "/api/v1/activity/heartbeat", ""},
		{"GET", "/api/v1/brands", ""},
		{"GET", "/api/v1/models/categories", ""},
		{"GET", "/api/v1/materials/categories", ""},
		{"POST", "/api/v1/assets", R"({"models":["13"],"materials":["616"]})"},
		{"POST", "/api/v1/assets/13/favorite", R"({"favorited":true})"},
		{"POST", "/api/v1/catalog/search", R"({"category":"","asset_type":"model","search":"","per_page":14,"page":1})"},
		{"POST", "/api/v1/brands/search", R"({"asset_type":"model","search":"","per_page":14,"page":1})"},
		{"POST", "/api/v1/brands/nordvik/search", R"({"asset_type":"model","search":"","per_page":14,"page":1})"},
		{"POST", "/api/v1/brands/nordvik/collections/2/search", R"({"asset_type":"model","search":"","per_page":14,"page":1})"},
		{"POST", "/api/v1/me/collections/search", R"({"asset_type":"model","search":"","per_page":14,"page":1})"},
		{"POST", "/api/v1/me/collections/21/search", R"({"asset_type":"model","search":"","per_page":14,"page":1})"},
		{"GET", "/api/v1/me/favorites/models?per_page=14&page=1", ""},
		{"GET", "/api/v1/brands/nordvik/collections?asset_type=model", ""},
		{"GET", "/api/v1/me/collections?asset_type=material", ""},
		{"GET", "/api/v1/hdrs", ""},
		{"GET", "/api/v1/projects", ""},
		{"GET", "/api/v1/explore", ""},
		{"POST", "/api/v1/floor-plan/extract", ""},
		{"POST", "/api/v1/image-to-3d/generate", ""},
		{"GET", "/api/v1/image-to-3d/status/0123456789abcdef0123456789abcdef", ""},
		{"POST", "/api/v1/quotation/draft", R"({"project_id":1})"},
		{"POST", "/api/v1/projects/save", "{}"},
		{"PATCH", "/api/v1/projects/1", R"({"name":"x","description":""})"},
		{"DELETE", "/api/v1/projects/1/delete", ""},
		{"POST", "/api/v1/logout", "{}"},
	};
	const std::string Valid = Token();
	// 32 random bytes give 64 hex digits, the shape of a real token, so that it fails for being
	// unknown and not for its form.
	const std::string Forged = DevCrypto::RandomHex(32);
	for (const FEndpoint& Endpoint : Endpoints)
	{
		// No token, a well-formed unknown one, one that is too short, and the real one with a
		// character added, which catches a comparison of prefixes.
		for (const std::string& Bad : {std::string(), Forged, std::string("short"), Valid + "0"})
		{
			const FReply Reply = Call(Endpoint.Method, Endpoint.Path, Endpoint.Body, Bad);
			EXPECT_EQ(Reply.Status, 401) << Endpoint.Method << " " << Endpoint.Path << " with token '" << Bad << "'";
		}
		const FReply Good = Call(Endpoint.Method, Endpoint.Path, Endpoint.Body, Valid);
		// Only the authentication is judged here. With an empty or made-up body the endpoint may
		// well answer with some other error.
		EXPECT_NE(Good.Status, 401) << Endpoint.Method << " " << Endpoint.Path << ": " << Good.Body;
	}
	// The last endpoint logged the valid token out.
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", Valid).Status, 401);

	const std::string Expiring = Token();
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", Expiring).Status, 200);
	// 3599 seconds after the sign-in the token still works; one more second makes 3600, the
	// lifetime announced as expires_in, and it is refused.
	Service->AdvanceClock(3599);
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", Expiring).Status, 200);
	Service->AdvanceClock(1);
	const FReply Expired = Call("POST", "/api/v1/user", "{}", Expiring);
	EXPECT_EQ(Expired.Status, 401);
	EXPECT_EQ(Expired.AsJson().value("message", ""), "Token expired.");
	// This endpoint reports errors in a form of its own, with a "code" field, also when the token
	// is what is wrong.
	const FReply Ai = Call("POST", "/api/v1/floor-plan/extract", "", Expiring);
	EXPECT_EQ(Ai.AsJson().value("code", ""), "unauthenticated");
}

TEST_F(DevServiceTest, RefreshTokenReplacesTheTokenPair)
{
	const Json Tokens = SignIn(Service->GetDemoCode()).AsJson();
	const std::string Refresh = Tokens.value("refresh_token", "");
	const FReply Renewed = Call("POST", "/oauth/token", "grant_type=refresh_token&refresh_token=" + Refresh, std::string(), "Content-Type: application/x-www-form-urlencoded");
	ASSERT_EQ(Renewed.Status, 200) << Renewed.Body;
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", Renewed.AsJson().value("access_token", "")).Status, 200);
	// The first renewal used the refresh token up, so presenting it again is refused.
	EXPECT_EQ(Call("POST", "/oauth/token", "grant_type=refresh_token&refresh_token=" + Refresh, std::string(), "Content-Type: application/x-www-form-urlencoded").Status, 400);
}

TEST_F(DevServiceTest, ProfileNamesImagesTheServiceServes)
{
	const FReply Reply = Call("POST", "/api/v1/user", "{}", Token());
	ASSERT_EQ(Reply.Status, 200);
	const Json Profile = Reply.AsJson();
	EXPECT_GT(Profile.value("id", -1), 0);
	EXPECT_EQ(Profile.value("email", ""), "demo@example.com");
	const Json& Organisation = Profile.at("organization");
	EXPECT_FALSE(Organisation.value("name", "").empty());
	EXPECT_EQ(Organisation.value("primary_color", "").size(), 7u);
	for (const char* Key : {"avatar", "banner", "login_image"})
	{
		// Fetched without a token: the image links of the profile have to work on their own.
		FCall Image;
		Image.Url = Organisation.value(Key, "");
		ASSERT_EQ(Image.Url.rfind(Root + "/files/", 0), 0u) << Key;
		const FReply Bytes = Send(Image);
		EXPECT_EQ(Bytes.Status, 200) << Key;
		// The eight bytes that open each PNG file, so an error page served with status 200 would
		// not pass.
		EXPECT_EQ(Bytes.Body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << Key;
	}
}

TEST_F(DevServiceTest, BrowserSignInVerifiesThePkceProof)
{
	const std::string Challenge = DevCrypto::PkceChallenge(Verifier);
	const FReply Page = Call("GET", "/oauth/authorize?" + AuthorizeQuery(Challenge, "state-123"));
	EXPECT_EQ(Page.Status, 200);
	EXPECT_NE(Page.Body.find("<form"), std::string::npos);

	const std::string Code = AuthorizationCode(Challenge, "state-123");
	ASSERT_EQ(Code.size(), 64u);
	const FReply Callback = Call("GET", "/auth/callback?code=" + Code + "&state=state-123");
	// The link stands inside an HTML page, so its "&" has to appear escaped as "&amp;".
	EXPECT_NE(Callback.Body.find("tarvonel://auth?code=" + Code + "&amp;state=state-123"), std::string::npos);

	const FReply Tokens = ExchangeCode(Code, Verifier);
	ASSERT_EQ(Tokens.Status, 200) << Tokens.Body;
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", Tokens.AsJson().value("access_token", "")).Status, 200);
	EXPECT_EQ(ExchangeCode(Code, Verifier).Status, 400) << "a code is good for one exchange";

	const std::string Other = AuthorizationCode(Challenge, "s2");
	// Changing the first letter gives a verifier that is still well formed but belongs to another
	// challenge, so the refusal comes from the proof and not from its form.
	EXPECT_EQ(ExchangeCode(Other, std::string(Verifier).replace(0, 1, "e")).Status, 400);
	EXPECT_EQ(ExchangeCode(Other, Verifier).Status, 400) << "a failed exchange spends the code";

	// The code and the verifier are right here, but the redirect address is not the one the code
	// was issued for.
	EXPECT_EQ(ExchangeCode(AuthorizationCode(Challenge, "s3"), Verifier, "http://127.0.0.1:1/auth/callback").Status, 400);
	EXPECT_EQ(ExchangeCode(std::string(64, 'a'), Verifier).Status, 400);
}

TEST_F(DevServiceTest, AuthorizationCodeLivesSixHundredSeconds)
{
	const std::string Challenge = DevCrypto::PkceChallenge(Verifier);
	// Both codes are issued at the same frozen moment, so one can be tried at the limit and the
	// other just after it.
	const std::string Fresh = AuthorizationCode(Challenge, "a");
	const std::string Stale = AuthorizationCode(Challenge, "b");
	// At exactly 600 seconds the code is still taken; at 601 it is not.
	Service->AdvanceClock(600);
	EXPECT_EQ(ExchangeCode(Fresh, Verifier).Status, 200);
	Service->AdvanceClock(1);
	EXPECT_EQ(ExchangeCode(Stale, Verifier).Status, 400);
}

TEST_F(DevServiceTest, AuthorizationPageRefusesMalformedRequests)
{
	const std::string Challenge = DevCrypto::PkceChallenge(Verifier);
	const std::string Good = AuthorizeQuery(Challenge, "st");
	// Each pair spoils one parameter of an otherwise good request, so a refusal can be traced to
	// that parameter. The text on the left has to occur in the query word for word, or replace
	// would throw.
	const std::pair<std::string, std::string> Swaps[] = {
		{"response_type=code", "response_type=token"},
		{"code_challenge_method=S256", "code_challenge_method=plain"},
		{"client_id=" + std::string(ClientId), "client_id=not-a-uuid"},
		{"redirect_uri=" + FormEncode(Root + "/auth/callback"), "redirect_uri=" + FormEncode("https://evil.example/cb")},
		{"code_challenge=" + Challenge, "code_challenge=short"},
		{"state=st", "state=%3Cscript%3E"},
	};
	for (const auto& [From, To] : Swaps)
	{
		std::string Query = Good;
		Query.replace(Query.find(From), From.size(), To);
		const FReply Reply = Call("GET", "/oauth/authorize?" + Query);
		EXPECT_EQ(Reply.Status, 400) << To;
		// The state in the last case decodes to a script tag, which the error page must not give
		// back unescaped.
		EXPECT_EQ(Reply.Body.find("<script>"), std::string::npos) << To;
	}
	// Unlike the malformed requests, a refusal by the user goes back to the client as a redirect
	// with an error, because the redirect address is known to be good here.
	const FReply Denied = Call("POST", "/oauth/authorize", Good + "&decision=deny", std::string(), "Content-Type: application/x-www-form-urlencoded");
	EXPECT_EQ(Denied.Status, 302);
	EXPECT_EQ(QueryValue(Denied.Headers.count("location") ? Denied.Headers.at("location") : std::string(), "error"), "access_denied");
	const FReply WrongPassword = Call("POST", "/oauth/authorize", Good + "&email=demo%40example.com&password=x&decision=allow", std::string(), "Content-Type: application/x-www-form-urlencoded");
	EXPECT_EQ(WrongPassword.Status, 401);
	EXPECT_EQ(Call("GET", "/auth/callback?code=%3Cb%3E&state=x").Status, 400);
}

TEST_F(DevServiceTest, VersionCheckComparesDottedNumbers)
{
	// 1 stands for an update on offer, 0 for none and -1 for a version text that is refused. 1.0
	// and 1.0.0 get the same answer, and 0.10 is older than 1.0 although it has more digits.
	const std::pair<const char*, int> Cases[] = {{"0.9.9", 1}, {"1.0", 0}, {"1.0.0", 0}, {"1.0.1", 0}, {"10.0.0", 0}, {"0.10", 1}, {"abc", -1}, {"1..0", -1}, {"", -1}};
	for (const auto& [Version, Expected] : Cases)
	{
		const FReply Reply = Call("GET", std::string("/api/v1/apps/drevanto/version?current_version=") + Version);
		if (Expected < 0)
		{
			EXPECT_EQ(Reply.Status, 422) << Version;
			continue;
		}
		ASSERT_EQ(Reply.Status, 200) << Version;
		const Json Answer = Reply.AsJson();
		EXPECT_EQ(Answer.at("has_update").get<bool>(), Expected == 1) << Version;
		// The link has to be there exactly when there is an update: empty for 0, filled for 1.
		EXPECT_EQ(Answer.value("download_url", "").empty(), Expected == 0) << Version;
	}
}

TEST_F(DevServiceTest, CatalogListsAndBatchedMetadata)
{
	const std::string TokenText = Token();
	const Json Brands = Call("GET", "/api/v1/brands", "", TokenText).AsJson();
	ASSERT_TRUE(Brands.is_array());
	ASSERT_FALSE(Brands.empty());
	for (const Json& Brand : Brands)
	{
		EXPECT_FALSE(Brand.value("slug", "").empty());
		EXPECT_EQ(Send(FCall{"GET", Brand.value("imageUrl", "")}).Status, 200);
	}
	const Json Categories = Call("GET", "/api/v1/materials/categories", "", TokenText).AsJson();
	ASSERT_TRUE(Categories.is_array());
	EXPECT_EQ(Send(FCall{"GET", Categories.at(0).value("imageUrl", "")}).Status, 200);

	// The model list mixes in a material id, a local id, a path, an unknown number and a
	// duplicate. They are left out without an error, and 13 comes back once. Materials behave
	// alike: model 13 is not among them.
	const Json Metadata = Call("POST", "/api/v1/assets", R"({"models":["1","13","616","LOCAL_0123","../13","99999","13"],"materials":["616","617","13"]})", TokenText).AsJson();
	std::vector<std::string> Models;
	for (const Json& Item : Metadata.at("models"))
	{
		Models.push_back(Item.value("id", ""));
	}
	EXPECT_EQ(Models, (std::vector<std::string>{"1", "13"}));
	ASSERT_EQ(Metadata.at("materials").size(), 2u);
	const Json& Floor = Metadata.at("materials").at(0);
	EXPECT_EQ(Floor.value("id", ""), "616");
	EXPECT_EQ(Floor.value("type", ""), "material");
	EXPECT_EQ(Floor.value("metadataVersion", 0), 1);
	const Json& Door = Metadata.at("models").at(0);
	EXPECT_EQ(Door.value("snapTo", ""), "door:door_opening");
	for (const char* Key : {"name", "gltfLink", "thumbnail", "updatedAt", "category"})
	{
		EXPECT_TRUE(Door.at(Key).is_string()) << Key;
	}
	EXPECT_TRUE(Door.at("tags").is_array());
	EXPECT_TRUE(Door.at("company").is_object());

	const FReply Glb = Send(FCall{"GET", Door.value("gltfLink", "")});
	ASSERT_EQ(Glb.Status, 200);
	// The smallest size that makes sense: 12 bytes of file header and two chunk headers of 8.
	ASSERT_GE(Glb.Body.size(), 28u);
	EXPECT_EQ(Glb.Body.compare(0, 4, "glTF"), 0);
	uint32_t Header[5];
	// Five 32-bit numbers: magic, version and total length of the file, then length and type of
	// the first chunk. Header[3] is thus the JSON's length, and the JSON starts at byte 20.
	std::memcpy(Header, Glb.Body.data(), sizeof(Header));
	EXPECT_EQ(Header[1], 2u);
	EXPECT_EQ(Header[2], Glb.Body.size());
	// The four letters "JSON" read as one little-endian number, the type glTF prescribes for the
	// first chunk.
	EXPECT_EQ(Header[4], 0x4E4F534Au);
	const Json Gltf = Json::parse(Glb.Body.substr(20, Header[3]));
	EXPECT_EQ(Gltf.at("asset").value("version", ""), "2.0");
	EXPECT_EQ(Gltf.at("meshes").at(0).at("primitives").at(0).at("attributes").count("NORMAL"), 1u);
	// One bound per axis. The door's dimensions are taken from them below instead of from the
	// vertices.
	EXPECT_EQ(Gltf.at("accessors").at(0).at("min").size(), 3u);
	// The application turns a model a quarter about the vertical as it loads it, so a door's width along a wall
	// must lie along glTF Z and its depth along X.
	const Json& DoorMin = Gltf.at("accessors").at(0).at("min");
	const Json& DoorMax = Gltf.at("accessors").at(0).at("max");
	// glTF lengths are metres and the metadata is in centimetres, hence the division by 100.
	EXPECT_NEAR(DoorMax.at(2).get<double>() - DoorMin.at(2).get<double>(), Door.value("physicalSizeXCm", 0.0) / 100.0, 1e-4);
	EXPECT_LT(DoorMax.at(0).get<double>() - DoorMin.at(0).get<double>(), 0.2);
	const FReply Thumbnail = Send(FCall{"GET", Door.value("thumbnail", "")});
	EXPECT_EQ(Thumbnail.Body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);

	// Unknown ids are tolerated, but a wrong shape is not: a text in place of the list and an
	// array in place of the object are both refused.
	EXPECT_EQ(Call("POST", "/api/v1/assets", R"({"models":"13"})", TokenText).Status, 422);
	EXPECT_EQ(Call("POST", "/api/v1/assets", R"([1])", TokenText).Status, 422);
}

TEST_F(DevServiceTest, SeededFurnitureFacesTheWayTheApplicationTakesAsFront)
{
	// The application turns a model a quarter about the vertical as it loads it and takes glTF +X as the model's
	// front: a piece's width across its front lies along glTF Z, its depth along X, and a seat's back at -X.
	struct FCase
	{
		const char* Id;
		const char* Name;
		bool bHasBack;
	};
	// The sofa and the chair have a back, by which front and rear can be told apart. For the other
	// three, only width and depth can be checked.
	const FCase Cases[] = {{"13", "Linen Sofa", true}, {"20", "Dining Chair", true}, {"16", "Oak Dining Table", false}, {"31", "Wall Shelf", false}, {"8", "Wall Frame", false}};
	const std::string TokenText = Token();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const Json Metadata = Call("POST", "/api/v1/assets", std::string(R"({"models":[")") + Case.Id + R"("]})", TokenText).AsJson();
		ASSERT_EQ(Metadata.at("models").size(), 1u);
		const Json& Item = Metadata.at("models").at(0);
		EXPECT_EQ(Item.value("name", ""), Case.Name);
		const FReply Glb = Send(FCall{"GET", Item.value("gltfLink", "")});
		ASSERT_EQ(Glb.Status, 200);
		uint32_t Header[5];
		ASSERT_GE(Glb.Body.size(), sizeof(Header));
		std::memcpy(Header, Glb.Body.data(), sizeof(Header));
		const Json Gltf = Json::parse(Glb.Body.substr(20, Header[3]));
		const Json& Positions = Gltf.at("accessors").at(0);
		// The byte offset below is taken from view 0, so the positions have to be stored there.
		ASSERT_EQ(Positions.at("bufferView").get<int>(), 0);
		const size_t Count = Positions.at("count").get<size_t>();
		// Skips the 20 bytes of headers, the JSON text and the 8-byte header of the binary chunk,
		// then goes to where the view begins.
		const size_t BinaryStart = 20 + Header[3] + 8 + Gltf.at("bufferViews").at(0).value("byteOffset", size_t(0));
		// Each vertex takes three 4-byte floats, 12 bytes. Checked first, because the memcpy below
		// reads that many.
		ASSERT_GE(Glb.Body.size(), BinaryStart + Count * 12);
		std::vector<float> Points(Count * 3);
		std::memcpy(Points.data(), Glb.Body.data() + BinaryStart, Count * 12);

		// Starting from the far ends lets the first vertex set both bounds.
		float Min[3] = {1e30f, 1e30f, 1e30f};
		float Max[3] = {-1e30f, -1e30f, -1e30f};
		for (size_t Index = 0; Index < Points.size(); ++Index)
		{
			// The floats run x, y, z, x, y, z, so the remainder by 3 is the axis: index 4 is the y
			// of the second vertex.
			Min[Index % 3] = std::min(Min[Index % 3], Points[Index]);
			Max[Index % 3] = std::max(Max[Index % 3], Points[Index]);
		}
		EXPECT_NEAR(Max[2] - Min[2], Item.value("physicalSizeXCm", 0.0) / 100.0, 1e-4) << "width along glTF Z";
		EXPECT_NEAR(Max[0] - Min[0], Item.value("physicalSizeYCm", 0.0) / 100.0, 1e-4) << "depth along glTF X";
		if (!Case.bHasBack)
		{
			continue;
		}
		// Above the seat there is only the back, and all of it lies in the rear half.
		const float SeatHeight = 0.42f;
		const float Middle = (Min[0] + Max[0]) / 2;
		size_t BackPoints = 0;
		float BackFront = -1e30f;
		for (size_t Vertex = 0; Vertex < Count; ++Vertex)
		{
			// Y points up in glTF. The extra centimetre keeps vertices lying on the seat's own top
			// surface from counting as part of the back.
			if (Points[Vertex * 3 + 1] > SeatHeight + 0.01f)
			{
				++BackPoints;
				// Keeps the foremost x of the back, since the front is +X. If even that lies
				// behind the middle, the whole back does.
				BackFront = std::max(BackFront, Points[Vertex * 3]);
			}
		}
		EXPECT_GT(BackPoints, 0u);
		EXPECT_LT(BackFront, Middle) << "the back reaches glTF X " << BackFront << " of " << Min[0] << " to " << Max[0];
	}
}

TEST_F(DevServiceTest, SearchPagesThroughTheCatalog)
{
	const std::string TokenText = Token();
	// Posts a search and returns the parsed page; a status other than 200 is reported with the
	// path it belongs to.
	auto Page = [&](const std::string& Path, const Json& Body)
	{
		const FReply Reply = Call("POST", Path, Body.dump(), TokenText);
		EXPECT_EQ(Reply.Status, 200) << Path << " " << Reply.Body;
		return Reply.AsJson();
	};
	const Json First = Page("/api/v1/catalog/search", {{"category", ""}, {"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", 1}});
	const int64_t Total = First.at("meta").value("total", int64_t(0));
	// More than 28 entries mean at least three pages of 14, so the first and the last page cannot
	// be neighbours.
	ASSERT_GT(Total, 28);
	EXPECT_EQ(First.at("meta").value("current_page", 0), 1);
	// Integer division rounded up: 29 entries give (29+13)/14 = 3 pages, and 28 give 41/14 = 2.
	EXPECT_EQ(First.at("meta").value("last_page", 0), (Total + 13) / 14);
	EXPECT_EQ(First.at("data").size(), 14u);
	const Json Last = Page("/api/v1/catalog/search", {{"category", ""}, {"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", (Total + 13) / 14}});
	// What the full pages before it leave over: for 29 entries, 29 - 14*2 = 1.
	EXPECT_EQ(static_cast<int64_t>(Last.at("data").size()), Total - 14 * ((Total + 13) / 14 - 1));
	EXPECT_NE(First.at("data").at(0).value("id", ""), Last.at("data").at(0).value("id", ""));

	struct FCase
	{
		const char* Path;
		Json Body;
		std::vector<std::string> MustHave;
	};
	// MustHave names a few results that have to be among those found, so that the seeded catalogue
	// can grow without breaking the cases.
	const FCase Cases[] = {
		{"/api/v1/catalog/search", {{"category", "Lighting"}, {"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", 1}}, {"24", "25"}},
		{"/api/v1/catalog/search", {{"category", ""}, {"asset_type", "material"}, {"search", "paint"}, {"per_page", 14}, {"page", 1}}, {"617"}},
		{"/api/v1/brands/search", {{"asset_type", "model"}, {"search", "sofa"}, {"per_page", 14}, {"page", 1}}, {"13", "14"}},
		{"/api/v1/brands/lumen-works/search", {{"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", 1}}, {"24", "38"}},
		{"/api/v1/brands/nordvik/collections/1/search", {{"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", 1}}, {"13", "28"}},
		{"/api/v1/me/collections/search", {{"asset_type", "model"}, {"search", ""}, {"per_page", 14}, {"page", 1}}, {"13", "24"}},
		{"/api/v1/me/collections/22/search", {{"asset_type", "material"}, {"search", ""}, {"per_page", 14}, {"page", 1}}, {"616", "617"}},
		{"/api/v1/catalog/replacements", {{"asset_id", "13"}, {"per_page", 20}, {"page", 1}, {"search", ""}}, {"14", "16"}},
	};
	for (const FCase& Case : Cases)
	{
		const Json Result = Page(Case.Path, Case.Body);
		std::set<std::string> Ids;
		for (const Json& Item : Result.at("data"))
		{
			Ids.insert(Item.value("id", ""));
		}
		for (const std::string& Id : Case.MustHave)
		{
			EXPECT_EQ(Ids.count(Id), 1u) << Case.Path << " " << Case.Body.dump() << " lacks " << Id;
		}
	}
	// An unknown asset type and a page number sent as text are both refused, not replaced by a
	// default.
	EXPECT_EQ(Call("POST", "/api/v1/catalog/search", R"({"asset_type":"chair"})", TokenText).Status, 422);
	EXPECT_EQ(Call("POST", "/api/v1/catalog/search", R"({"page":"2"})", TokenText).Status, 422);
	EXPECT_EQ(Call("POST", "/api/v1/brands/nordvik/collections/5/search", "{}", TokenText).Status, 404) << "collection of another brand";
}

TEST_F(DevServiceTest, FavouritesToggleAndPage)
{
	const std::string TokenText = Token();
	// The fallback passed to value() is the opposite of what is expected, so a reply without the
	// field fails as well. The same is done with true where false is expected.
	EXPECT_EQ(Call("POST", "/api/v1/assets/13/favorite", R"({"favorited":true})", TokenText).AsJson().value("favorited", false), true);
	EXPECT_EQ(Call("POST", "/api/v1/assets/616/favorite", R"({"favorited":true})", TokenText).Status, 200);
	Json Models = Call("GET", "/api/v1/me/favorites/models?per_page=14&page=1", "", TokenText).AsJson();
	ASSERT_EQ(Models.at("data").size(), 1u);
	EXPECT_EQ(Models.at("data").at(0).value("id", ""), "13");
	EXPECT_TRUE(Models.at("data").at(0).value("favorite", false));
	EXPECT_EQ(Call("GET", "/api/v1/me/favorites/models?per_page=14&page=1&search=linen%20sofa", "", TokenText).AsJson().at("data").size(), 1u);
	EXPECT_EQ(Call("GET", "/api/v1/me/favorites/models?per_page=14&page=1&search=lamp", "", TokenText).AsJson().at("data").size(), 0u);
	// Models and materials are separate lists: 616 counts here and did not show among the models
	// above.
	EXPECT_EQ(Call("GET", "/api/v1/me/favorites/materials?per_page=14&page=1", "", TokenText).AsJson().at("data").size(), 1u);
	// The flag also has to appear in the batched metadata, not just in the list of favourites.
	EXPECT_TRUE(Call("POST", "/api/v1/assets", R"({"models":["13"]})", TokenText).AsJson().at("models").at(0).value("favorite", false));

	EXPECT_EQ(Call("POST", "/api/v1/assets/13/favorite", R"({"favorited":false})", TokenText).AsJson().value("favorited", true), false);
	EXPECT_EQ(Call("GET", "/api/v1/me/favorites/models?per_page=14&page=1", "", TokenText).AsJson().at("data").size(), 0u);
	EXPECT_EQ(Call("POST", "/api/v1/assets/13/favorite", R"({"favorited":"yes"})", TokenText).Status, 422);
	EXPECT_EQ(Call("POST", "/api/v1/assets/999999/favorite", R"({"favorited":true})", TokenText).Status, 404);
	EXPECT_EQ(Call("GET", "/api/v1/me/favorites/models?per_page=-1&page=1", "", TokenText).Status, 422);
}

TEST_F(DevServiceTest, CollectionTreesAndEnvironments)
{
	const std::string TokenText = Token();
	const Json Brand = Call("GET", "/api/v1/brands/nordvik/collections?asset_type=model", "", TokenText).AsJson();
	ASSERT_EQ(Brand.at("data").size(), 1u);
	// Inside this test the name hides the fixture's Root, the service address. It refers into
	// Brand, which has to stay alive.
	const Json& Root = Brand.at("data").at(0);
	EXPECT_EQ(Root.value("type", ""), "collection");
	ASSERT_EQ(Root.at("children").size(), 2u);
	EXPECT_EQ(Root.at("children").at(0).value("type", ""), "assets");
	// The ids in the tree are numbers, unlike the asset ids, which are texts.
	EXPECT_TRUE(Root.at("children").at(0).at("id").is_number_integer());
	EXPECT_EQ(Send(FCall{"GET", Root.value("thumbnail", "")}).Status, 200);
	const Json Materials = Call("GET", "/api/v1/brands/nordvik/collections?asset_type=material", "", TokenText).AsJson();
	EXPECT_EQ(Materials.at("data").at(0).value("name", ""), "Nordvik Floors");
	EXPECT_FALSE(Call("GET", "/api/v1/me/collections?asset_type=model", "", TokenText).AsJson().at("data").empty());
	EXPECT_EQ(Call("GET", "/api/v1/brands/nordvik/collections?asset_type=sofa", "", TokenText).Status, 422);

	const Json Environments = Call("GET", "/api/v1/hdrs", "", TokenText).AsJson();
	ASSERT_TRUE(Environments.is_array());
	ASSERT_FALSE(Environments.empty());
	const FReply Hdr = Send(FCall{"GET", Environments.at(0).value("hdrUrl", "")});
	ASSERT_EQ(Hdr.Status, 200);
	EXPECT_EQ(Hdr.Body.rfind("#?RADIANCE\n", 0), 0u);
	// Radiance files end their text header with an empty line followed by the resolution line,
	// here 32 rows of 64 pixels.
	const size_t Resolution = Hdr.Body.find("\n-Y 32 +X 64\n");
	ASSERT_NE(Resolution, std::string::npos);
	// The text searched for is 13 characters long, so what follows is pixel data: 64*32 pixels at
	// four bytes, 8192 in all, which means it is stored without run-length packing.
	EXPECT_EQ(Hdr.Body.size() - (Resolution + 13), 64u * 32u * 4u);
	EXPECT_EQ(Send(FCall{"GET", Environments.at(0).value("thumbnailUrl", "")}).Status, 200);
}

TEST_F(DevServiceTest, HostileIdsNeverReachStorageOrFiles)
{
	const std::string TokenText = Token();
	// Lies right beside the data folder, where a path that climbs out of it would arrive.
	const fs::path Secret = DataDir.parent_path() / ("DevServiceSecret-" + std::to_string(::getpid()));
	std::ofstream(Secret) << "secret";
	const std::string SecretName = Secret.filename().string();
	// Zero, negative, with a leading zero, not a number, too large, and texts with encoded dots,
	// slashes or a zero byte. An id has to be a plain positive number, so all of these must end as
	// 400 or 404.
	const std::string Ids[] = {"0", "-1", "01", "1e3", "abc", "1%20OR%201=1", "99999999999", "%2e%2e", "..%2F..%2F" + SecretName, "%00", "13;", "1'--"};
	for (const std::string& Id : Ids)
	{
		const std::pair<const char*, std::string> Requests[] = {
			{"POST", "/api/v1/assets/" + Id + "/favorite"},
			{"GET", "/api/v1/projects/" + Id},
			{"GET", "/api/v1/explore/" + Id},
			{"PATCH", "/api/v1/projects/" + Id},
			{"DELETE", "/api/v1/projects/" + Id + "/delete"},
			{"POST", "/api/v1/brands/" + Id + "/search"},
			{"GET", "/api/v1/brands/" + Id + "/collections?asset_type=model"},
			{"POST", "/api/v1/me/collections/" + Id + "/search"},
			{"GET", "/api/v1/image-to-3d/status/" + Id},
			{"GET", "/files/models/" + Id + "/model.glb"},
			{"GET", "/files/hdrs/" + Id + "/thumbnail.png"},
			{"GET", "/files/collections/" + Id + ".png"},
			{"GET", "/files/generated/" + Id + "/model.glb"},
			{"GET", "/quotations/" + Id},
		};
		for (const auto& [Method, Path] : Requests)
		{
			// The body has the fields that favouriting and renaming ask for, so these requests are
			// not refused merely for lacking them.
			const FReply Reply = Call(Method, Path, R"({"favorited":true,"name":"x","description":""})", TokenText);
			// Shows that an answer arrived at all, which would not be so had the connection been
			// dropped.
			EXPECT_EQ(Reply.Result, CURLE_OK) << Method << " " << Path;
			EXPECT_TRUE(Reply.Status == 400 || Reply.Status == 404) << Method << " " << Path << " answered " << Reply.Status;
			// The search is case-sensitive. An error text that repeats the requested file name
			// contains "Secret" with a capital and does not trip it; the file's contents would.
			EXPECT_EQ(Reply.Body.find("secret"), std::string::npos) << Path;
		}
	}
	// The requests include DELETE, so the file's survival is checked too.
	EXPECT_TRUE(fs::exists(Secret));
	fs::remove(Secret);
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", TokenText).Status, 200) << "the service is still up";
}

TEST_F(DevServiceTest, OversizedBodiesAreRefused)
{
	const std::string TokenText = Token();
	// 1200 KiB exceed the cap of 1024 KiB even before Base64 makes them a third longer.
	const FReply Large = Call("POST", "/api/v1/projects/save", SaveBody("Big", std::string(1200 * 1024, 'x')), TokenText);
	EXPECT_EQ(Large.Status, 413);
	// The refused save must not have left a project behind.
	EXPECT_EQ(Call("GET", "/api/v1/projects", "", TokenText).AsJson().size(), 0u);
	// 600 KiB become 800 KiB as Base64, which still fits under the cap together with the other
	// fields.
	const FReply Fits = Call("POST", "/api/v1/projects/save", SaveBody("Fits", std::string(600 * 1024, 'x')), TokenText);
	EXPECT_EQ(Fits.Status, 201);
}

namespace
{
using FClock = std::chrono::steady_clock;

// A raw TCP connection to the service, for clients no library would be: slow, stalled or hostile.
int ConnectTo(int32_t Port)
{
	// Close-on-exec keeps the descriptor out of child processes. The caller owns the returned
	// socket and has to close it; -1 means that no connection was made.
	const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_port = htons(static_cast<uint16_t>(Port));
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) != 0)
	{
		close(Socket);
		return -1;
	}
	return Socket;
}

// What arrives until the peer closes or Timeout passes; bClosed says whether it closed.
std::string ReadUntilClosed(int Socket, std::chrono::milliseconds Timeout, bool& bClosed)
{
	std::string Received;
	// One deadline for the whole read. Data that keeps trickling in does not extend it.
	const FClock::time_point End = FClock::now() + Timeout;
	bClosed = false;
	for (;;)
	{
		const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - FClock::now()).count();
		pollfd Fd{Socket, POLLIN, 0};
		// Time used up, poll's own time-out and a poll error all end here, with bClosed still
		// false.
		if (Left <= 0 || poll(&Fd, 1, static_cast<int>(Left)) <= 0)
		{
			return Received;
		}
		char Buffer[4096];
		const ssize_t Got = recv(Socket, Buffer, sizeof(Buffer), 0);
		// 0 is an orderly close and a negative value an error such as a reset. Both mean that the
		// peer let go, so both count as closed.
		if (Got <= 0)
		{
			bClosed = true;
			return Received;
		}
		Received.append(Buffer, static_cast<size_t>(Got));
	}
}

// Takes a copy because it sorts. For an even number it returns the upper of the two middle values:
// of eight, the fifth smallest. Values must not be empty.
double Median(std::vector<double> Values)
{
	std::sort(Values.begin(), Values.end());
	return Values[Values.size() / 2];
}
} // namespace

TEST_F(DevServiceTest, NestedAndOversizedBodiesAreRefusedWhileOthersAreServed)
{
	const std::string TokenText = Token();
	std::string Nested;
	// Six bytes per level make about 600 KB, below the body cap. The request is therefore refused
	// for its depth, with 400, and not for its size.
	for (int32_t Level = 0; Level < 100000; ++Level)
	{
		Nested += "{\"a\":";
	}
	Nested += "1" + std::string(100000, '}');
	// 511 arrays inside the one object make 512 levels, which is still accepted further down.
	std::string AtTheLimit = "{\"search\":\"\",\"x\":" + std::string(511, '[') + std::string(511, ']') + "}";

	// The hostile requests run beside ordinary ones, which must keep their pace.
	std::atomic<bool> bDone{false};
	std::vector<long> HostileStatuses;
	// The thread fills HostileStatuses and the test reads it only after join, so the vector needs
	// no lock.
	std::thread Hostile([&]
						{
		for (int32_t Round = 0; Round < 3; ++Round)
		{
			HostileStatuses.push_back(Call("POST", "/api/v1/catalog/replacements", Nested, TokenText).Status);
			// Sent without a token and still answered with 413, not 401: the size is judged before
			// the sign-in.
			HostileStatuses.push_back(Call("POST", "/api/v1/catalog/search", std::string(5 * 1024 * 1024, '['), "").Status);
			// The last argument puts a chunked encoding in place of the content type. No length is
			// announced, so the cap has to take effect while the body is being read.
			HostileStatuses.push_back(Call("POST", "/api/v1/auth/token", std::string(2 * 1024 * 1024, '['), "", "Transfer-Encoding: chunked").Status);
		}
		bDone = true; });
	int32_t Served = 0;
	// Keeps going for as long as the other thread does, and makes at least three requests even if
	// that one finishes early.
	while (!bDone || Served < 3)
	{
		const FClock::time_point Start = FClock::now();
		EXPECT_EQ(Call("GET", "/api/v1/brands", "", TokenText).Status, 200);
		EXPECT_LT(FClock::now() - Start, std::chrono::seconds(1)) << "request " << Served;
		++Served;
	}
	Hostile.join();
	// The same three answers in each of the three rounds: too deep, too large, too large.
	EXPECT_EQ(HostileStatuses, (std::vector<long>{400, 413, 413, 400, 413, 413, 400, 413, 413}));

	// Nesting the application's reader takes is still a well-formed body.
	EXPECT_EQ(Call("POST", "/api/v1/catalog/search", AtTheLimit, TokenText).Status, 200);

	// A client that sends a large body without asking first gets its answer too, before the body is read.
	const int Raw = ConnectTo(Service->GetPort());
	ASSERT_GE(Raw, 0);
	// Announces 50 MiB but sends four bytes of body, so a service that waited for the rest would
	// not answer before the read below gives up.
	const std::string Head = "POST /api/v1/catalog/search HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 52428800\r\n\r\n[[[[";
	// MSG_NOSIGNAL: a peer that has already closed would otherwise end the test process with
	// SIGPIPE.
	ASSERT_EQ(send(Raw, Head.data(), Head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(Head.size()));
	bool bClosed = false;
	const std::string Answer = ReadUntilClosed(Raw, std::chrono::seconds(10), bClosed);
	close(Raw);
	EXPECT_EQ(Answer.rfind("HTTP/1.1 413", 0), 0u) << Answer.substr(0, 200);
	EXPECT_TRUE(bClosed);
}

TEST_F(DevServiceTest, JsonBodiesHaveASmallerCapThanUploads)
{
	// Replaces the service that SetUp started. The general limit of 1 MiB stays, so the two limits
	// can be told apart.
	StartService([](FDevServiceConfig& Config)
				 { Config.MaxJsonBodyBytes = 64 * 1024; });
	const std::string TokenText = Token();
	// 100 KiB lie between the two caps: too much for plain JSON, little for an upload.
	const std::string LongSearch = Json{{"search", std::string(100 * 1024, 'a')}}.dump();
	EXPECT_EQ(Call("POST", "/api/v1/catalog/search", LongSearch, TokenText).Status, 413);
	// A save is JSON as well, but it carries files and is therefore measured by the larger limit.
	EXPECT_EQ(Call("POST", "/api/v1/projects/save", SaveBody("Upload", std::string(600 * 1024, 'x')), TokenText).Status, 201);
	EXPECT_EQ(Call("POST", "/api/v1/catalog/search", "{}", TokenText).Status, 200);
}

TEST_F(DevServiceTest, DatabaseIsReadableByItsOwnerOnly)
{
	// Signing in writes to the database, so there is something in the files whose modes are
	// checked.
	Token();
	for (const char* Name : {"devservice.db", "devservice.db-wal"})
	{
		struct stat Info;
		if (std::string(Name) == "devservice.db")
		{
			ASSERT_EQ(stat((DataDir / Name).c_str(), &Info), 0);
		}
		else if (stat((DataDir / Name).c_str(), &Info) != 0)
		{
			// The log file comes and goes with SQLite's checkpoints, so its absence is no failure;
			// the database itself has to exist.
			continue;
		}
		// The mask leaves the nine permission bits; 0600 is reading and writing for the owner and
		// nothing for others.
		EXPECT_EQ(Info.st_mode & 0777, 0600u) << Name;
	}
}

TEST_F(DevServiceTest, LockOutHoldsThroughElevenThousandMadeUpAddresses)
{
	for (int32_t Attempt = 0; Attempt < 10; ++Attempt)
	{
		// Ten wrong passwords lock the account, which the 429 below confirms before the flood
		// begins.
		ASSERT_EQ(Call("POST", "/api/v1/auth/token", Json{{"email", "demo@example.com"}, {"password", "wrong"}}.dump()).Status, 401);
	}
	ASSERT_EQ(SignIn(Service->GetDemoCode()).Status, 429);

	// Each worker keeps its connection, so the flood is quick.
	constexpr int32_t Threads = 32;
	// The flood has to be large for the final check to mean something: a bounded record of
	// failures could drop the demo account's entry to make room for these.
	constexpr int32_t MadeUp = 11000;
	std::atomic<int32_t> Next{0};
	std::atomic<int32_t> Unexpected{0};
	std::vector<std::thread> Workers;
	for (int32_t Thread = 0; Thread < Threads; ++Thread)
	{
		Workers.emplace_back([&]
							 {
			// One handle per worker, reused for all its requests, is what keeps the connection
			// open.
			CURL* Curl = curl_easy_init();
			curl_slist* Headers = curl_slist_append(nullptr, "Content-Type: application/json");
			std::string Sink;
			const std::string Url = Root + "/api/v1/auth/token";
			curl_easy_setopt(Curl, CURLOPT_URL, Url.c_str());
			curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Headers);
			curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, WriteBody);
			curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Sink);
			curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
			curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, 20000L);
			// The shared counter hands each index to exactly one worker. One that draws a number
			// past the end stops.
			for (int32_t Index = Next++; Index < MadeUp; Index = Next++)
			{
				const std::string Body = Json{{"email", "nobody" + std::to_string(Index) + "@example.com"}, {"password", "guess"}}.dump();
				// Body is a new string in each pass, so libcurl is told to keep its own copy and
				// is not left pointing at one that is gone.
				curl_easy_setopt(Curl, CURLOPT_COPYPOSTFIELDS, Body.c_str());
				long Status = 0;
				// Each made-up address fails just once and so has to get a plain 401; a 429 here
				// would mean that strangers share one lock-out.
				if (curl_easy_perform(Curl) != CURLE_OK || curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status) != CURLE_OK || Status != 401)
				{
					++Unexpected;
				}
			}
			curl_slist_free_all(Headers);
			curl_easy_cleanup(Curl); });
	}
	for (std::thread& Worker : Workers)
	{
		Worker.join();
	}
	EXPECT_EQ(Unexpected.load(), 0);
	EXPECT_EQ(SignIn(Service->GetDemoCode()).Status, 429) << "made-up addresses pushed the lock-out out";
	// Ten minutes on, the real account works again, so the flood has not prolonged the lock
	// either.
	Service->AdvanceClock(600);
	EXPECT_EQ(SignIn(Service->GetDemoCode()).Status, 200);
}

TEST_F(DevServiceTest, WrongPasswordsTakeAsLongForUnknownAddressesAsForTheRealOne)
{
	// Enough iterations that the hash, not the request, is what takes the time.
	StartService([](FDevServiceConfig& Config)
				 { Config.PasswordIterations = 60000; });
	// Returns the seconds for one failed sign-in, the HTTP round trip included. The check for 401
	// makes sure that no lock-out answer is timed by mistake.
	auto TimeSignIn = [this](const std::string& Email)
	{
		const FClock::time_point Start = FClock::now();
		EXPECT_EQ(Call("POST", "/api/v1/auth/token", Json{{"email", Email}, {"password", "not-the-password"}}.dump()).Status, 401);
		return std::chrono::duration<double>(FClock::now() - Start).count();
	};
	// Tries alternate the two kinds, so a burst of load hits both; a loaded machine gets more than one try.
	double Ratio = 0.0;
	for (int32_t Try = 0; Try < 6; ++Try)
	{
		std::vector<double> Real;
		std::vector<double> Unknown;
		for (int32_t Round = 0; Round < 8; ++Round)
		{
			Real.push_back(TimeSignIn("demo@example.com"));
			// A fresh address each time: try 2, round 3 asks for number 203. No address is used
			// twice, so none of them gets near a lock-out.
			Unknown.push_back(TimeSignIn("nobody" + std::to_string(Try * 100 + Round) + "@example.com"));
		}
		// Eight failures stay below the lock-out; the next try starts a new window.
		Service->AdvanceClock(600);
		// Medians, because one request held up by the machine would distort an average of eight.
		Ratio = Median(Unknown) / Median(Real);
		// The first try inside the band is enough. If none gets there, Ratio keeps the last value
		// and the checks below report it.
		if (Ratio > 0.8 && Ratio < 1.25)
		{
			break;
		}
	}
	EXPECT_GT(Ratio, 0.8);
	EXPECT_LT(Ratio, 1.25);
}

TEST_F(DevServiceTest, SlowClientsDoNotHoldUpOtherRequests)
{
	// Two seconds for a whole request to arrive, so the test does not have to wait for the normal
	// limit.
	StartService([](FDevServiceConfig& Config)
				 { Config.RequestReceiveSeconds = 2; });
	// Forty clients trickle a request one byte at a time, each byte well within the read time-out.
	constexpr int32_t SlowClients = 40;
	std::vector<int> Slow;
	for (int32_t Index = 0; Index < SlowClients; ++Index)
	{
		Slow.push_back(ConnectTo(Service->GetPort()));
		ASSERT_GE(Slow.back(), 0);
	}
	// With the padding it is well over 200 bytes long. At four bytes a second that takes more than
	// 50 seconds, so no slow client can finish within its two.
	const std::string Request = "GET /api/v1/apps/drevanto/version?current_version=1.0.0 HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(200, 'p') + "\r\n\r\n";
	std::atomic<bool> bStop{false};
	std::thread Trickle([&]
						{
		for (size_t Byte = 0; Byte < Request.size() && !bStop; ++Byte)
		{
			for (const int Socket : Slow)
			{
				// MSG_DONTWAIT keeps one full socket from stalling the other 39. The result is
				// ignored because the service is expected to close these connections while bytes
				// are still being sent.
				send(Socket, &Request[Byte], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
			}
			// With no descriptors to watch, poll simply sleeps for 250 milliseconds.
			poll(nullptr, 0, 250);
		} });

	// Held up, a request would wait for the slow ones to finish; on a loaded machine the best of a few tries
	// tells that apart from an ordinary delay.
	FClock::duration Best = FClock::duration::max();
	for (int32_t Attempt = 0; Attempt < 4; ++Attempt)
	{
		const FClock::time_point Start = FClock::now();
		FCall Normal;
		Normal.Url = Root + "/api/v1/apps/drevanto/version?current_version=1.0.0";
		Normal.TimeoutMs = 5000;
		EXPECT_EQ(Send(Normal).Status, 200) << Attempt;
		Best = std::min(Best, FClock::now() - Start);
	}
	EXPECT_LT(Best, std::chrono::seconds(1));

	// However slowly the bytes come, the request had two seconds to arrive: every slow client is let go.
	for (const int Socket : Slow)
	{
		bool bClosed = false;
		// The read has to end because the service closed the connection; running into the 15
		// seconds leaves bClosed false.
		ReadUntilClosed(Socket, std::chrono::seconds(15), bClosed);
		EXPECT_TRUE(bClosed);
	}
	// Without the flag, join would wait until the remaining bytes had been trickled out.
	bStop = true;
	// The thread has to end before the sockets are closed: it still writes to these descriptor
	// numbers, which the system may hand out again.
	Trickle.join();
	for (const int Socket : Slow)
	{
		close(Socket);
	}
}

TEST_F(DevServiceTest, ProjectsSaveListLoadRenameAndDelete)
{
	const std::string TokenText = Token();
	// The length of 10 keeps the zero byte in the middle. Together with \xff, which is not valid
	// UTF-8, it proves that save files come back byte for byte.
	const std::string SaveBytes("HVSAVE\0\x01\x02\xff", 10);
	const FReply Created = Call("POST", "/api/v1/projects/save", SaveBody("Flat", SaveBytes), TokenText);
	ASSERT_EQ(Created.Status, 201) << Created.Body;
	const int64_t Id = Created.AsJson().value("id", int64_t(-1));
	const std::string FirstStamp = Created.AsJson().value("updatedAt", "");
	ASSERT_GT(Id, 0);
	EXPECT_FALSE(FirstStamp.empty());

	const Json List = Call("GET", "/api/v1/projects", "", TokenText).AsJson();
	ASSERT_EQ(List.size(), 1u);
	EXPECT_EQ(List.at(0).value("name", ""), "Flat");
	// The list and the reply to the save must show the same stamp.
	EXPECT_EQ(List.at(0).value("updatedAt", ""), FirstStamp);

	const Json One = Call("GET", "/api/v1/projects/" + std::to_string(Id), "", TokenText).AsJson();
	EXPECT_EQ(DevCrypto::Base64Decode(One.value("saveFile", "")), SaveBytes);
	EXPECT_EQ(DevCrypto::Base64Decode(One.value("thumbnail", ""))->compare(0, 4, "\x89PNG"), 0);

	// Passing Id makes this an update: the status is 200 instead of 201 and the id stays the same.
	const FReply Updated = Call("POST", "/api/v1/projects/save", SaveBody("Flat", "second", Id), TokenText);
	ASSERT_EQ(Updated.Status, 200) << Updated.Body;
	EXPECT_EQ(Updated.AsJson().value("id", int64_t(-1)), Id);
	// The test does not advance the clock between the two saves, and still the second one has to
	// carry a different stamp.
	EXPECT_NE(Updated.AsJson().value("updatedAt", ""), FirstStamp);
	EXPECT_EQ(DevCrypto::Base64Decode(Call("GET", "/api/v1/projects/" + std::to_string(Id), "", TokenText).AsJson().value("saveFile", "")), "second");

	const FReply Renamed = Call("PATCH", "/api/v1/projects/" + std::to_string(Id), R"({"name":"Loft","description":"Top floor"})", TokenText);
	ASSERT_EQ(Renamed.Status, 200);
	EXPECT_EQ(Renamed.AsJson().value("name", ""), "Loft");
	EXPECT_EQ(Renamed.AsJson().value("description", ""), "Top floor");
	EXPECT_EQ(Call("PATCH", "/api/v1/projects/" + std::to_string(Id), R"({"name":""})", TokenText).Status, 422);

	struct FBad
	{
		const char* Name;
		Json Change;
	};
	// Each case replaces one field of a valid body, so the 422 can only be about that field. A
	// null name stands for "leave the field out".
	const FBad Bad[] = {
		{"thumbnail not Base64", {{"thumbnail", "***"}}},
		{"thumbnail not PNG", {{"thumbnail", DevCrypto::Base64Encode("GIF89a")}}},
		{"empty save file", {{"save_file", ""}}},
		{"name missing", {{"name", nullptr}}},
		{"usages not counts", {{"asset_usages", {{"13", "two"}}}}},
		{"usages with hostile id", {{"asset_usages", {{"../13", 1}}}}},
	};
	for (const FBad& Case : Bad)
	{
		Json Body = Json::parse(SaveBody("X", "bytes"));
		// Overwrites top-level fields as a whole; asset_usages is replaced and not merged with the
		// valid entries.
		Body.update(Case.Change);
		if (Body["name"].is_null())
		{
			// The table cannot express an absent field, so the null is turned into one here.
			Body.erase("name");
		}
		EXPECT_EQ(Call("POST", "/api/v1/projects/save", Body.dump(), TokenText).Status, 422) << Case.Name;
	}
	// An unknown id is refused instead of creating a project under that number.
	EXPECT_EQ(Call("POST", "/api/v1/projects/save", SaveBody("X", "bytes", 987654), TokenText).Status, 404);

	EXPECT_EQ(Call("DELETE", "/api/v1/projects/" + std::to_string(Id) + "/delete", "", TokenText).Status, 200);
	EXPECT_EQ(Call("GET", "/api/v1/projects/" + std::to_string(Id), "", TokenText).Status, 404);
	// Deleting a second time answers 404: the project is really gone, not just hidden from the
	// list.
	EXPECT_EQ(Call("DELETE", "/api/v1/projects/" + std::to_string(Id) + "/delete", "", TokenText).Status, 404);
	EXPECT_TRUE(Call("GET", "/api/v1/projects", "", TokenText).AsJson().empty());
}

TEST_F(DevServiceTest, PurchasedProjectsComeFromTheExploreList)
{
	const std::string TokenText = Token();
	const int64_t Id = SaveProject(TokenText, "Showroom");
	// Saving a project does not put it on the explore list, and not even its owner can open it
	// from there.
	EXPECT_TRUE(Call("GET", "/api/v1/explore", "", TokenText).AsJson().empty());
	EXPECT_EQ(Call("GET", "/api/v1/explore/" + std::to_string(Id), "", TokenText).Status, 404);
	// Purchases are recorded through an admin route, which exists here because the fixture
	// switches the test hooks on.
	EXPECT_EQ(Call("POST", "/__admin/purchases", Json{{"email", "demo@example.com"}, {"project_id", Id}}.dump()).Status, 201);
	const Json List = Call("GET", "/api/v1/explore", "", TokenText).AsJson();
	ASSERT_EQ(List.size(), 1u);
	EXPECT_EQ(List.at(0).value("id", int64_t(0)), Id);
	EXPECT_EQ(DevCrypto::Base64Decode(Call("GET", "/api/v1/explore/" + std::to_string(Id), "", TokenText).AsJson().value("saveFile", "")), "save-bytes");
}

TEST_F(DevServiceTest, QuotationDraftOpensAPage)
{
	const std::string TokenText = Token();
	const int64_t Id = SaveProject(TokenText, "Quote me");
	// Room names are keys beside project_id, each with a list of placed items. The first room's
	// angle brackets are there for the escaping check below, and a null among the mesh entries has
	// to be accepted.
	const Json Body{{"Living <Room>", Json::array({{{"id", 13}, {"meshes", {{"Body", Json::array({620, nullptr})}}}}})}, {"Outside", Json::array({{{"id", 24}, {"meshes", Json::object()}}})}, {"project_id", Id}};
	const FReply Reply = Call("POST", "/api/v1/quotation/draft", Body.dump(), TokenText);
	ASSERT_EQ(Reply.Status, 200) << Reply.Body;
	const std::string Url = Reply.AsJson().value("open_url", "");
	ASSERT_EQ(Url.rfind(Root + "/quotations/", 0), 0u);
	// Opened without a token, as a browser following the link would do.
	const FReply Page = Send(FCall{"GET", Url});
	EXPECT_EQ(Page.Status, 200);
	EXPECT_NE(Page.Body.find("Linen Sofa"), std::string::npos);
	// The room's name must reach the page escaped, so that it is shown as text and not taken for a
	// tag.
	EXPECT_NE(Page.Body.find("Living &lt;Room&gt;"), std::string::npos);

	EXPECT_EQ(Call("POST", "/api/v1/quotation/draft", Json{{"project_id", 424242}}.dump(), TokenText).Status, 404);
	EXPECT_EQ(Call("POST", "/api/v1/quotation/draft", Json{{"Kitchen", "sofa"}, {"project_id", Id}}.dump(), TokenText).Status, 422);
	// Item ids are numbers in this request; the same id as text is refused. The next case has a
	// text among the mesh entries.
	EXPECT_EQ(Call("POST", "/api/v1/quotation/draft", Json{{"Kitchen", Json::array({{{"id", "13"}, {"meshes", Json::object()}}})}, {"project_id", Id}}.dump(), TokenText).Status, 422);
	EXPECT_EQ(Call("POST", "/api/v1/quotation/draft", Json{{"Kitchen", Json::array({{{"id", 13}, {"meshes", {{"M", Json::array({"x"})}}}}})}, {"project_id", Id}}.dump(), TokenText).Status, 422);
}

TEST_F(DevServiceTest, FloorPlanExtractionKnowsTheDemoPlan)
{
	const std::string TokenText = Token();
	// Posts one image as multipart data. The field name is a parameter so that a wrong one can be
	// tried too.
	auto Upload = [&](const std::string& Field, const std::string& Bytes)
	{
		FMultipart Body;
		Body.File(Field, "plan.png", "image/png", Bytes);
		FCall Request{"POST", Root + "/api/v1/floor-plan/extract", {Body.ContentType(), "Accept: application/json", "Authorization: Bearer " + TokenText}, Body.Finish(), true};
		return Send(Request);
	};
	// The service recognises this very picture and answers with its prepared plan: five walls, one
	// door and one window.
	const FReply Demo = Upload("image", DevSeed::MakeDemoPlanPng());
	ASSERT_EQ(Demo.Status, 200) << Demo.Body;
	const Json Plan = Demo.AsJson();
	EXPECT_TRUE(Plan.value("success", false));
	EXPECT_EQ(Plan.at("walls").size(), 5u);
	EXPECT_EQ(Plan.at("doors").size(), 1u);
	EXPECT_EQ(Plan.at("windows").size(), 1u);
	EXPECT_GT(Plan.at("scale").value("plan_width_cm", 0.0), 0.0);
	// The copy offered for download is byte for byte the picture that is recognised.
	EXPECT_EQ(Send(FCall{"GET", Root + "/files/demo/floor-plan.png"}).Body, DevSeed::MakeDemoPlanPng());

	// Any other valid image is no error: the call succeeds with lists that are empty but present.
	const Json Other = Upload("image", DevSeed::MakeThumbnailPng({1, 2, 3}, 0)).AsJson();
	EXPECT_TRUE(Other.value("success", false));
	EXPECT_TRUE(Other.at("walls").empty());
	EXPECT_TRUE(Other.at("doors").is_array());

	// One upload has the right field but no image, the other a good image under the wrong field
	// name.
	const std::pair<std::string, std::string> Refused[] = {{"image", "not an image"}, {"picture", DevSeed::MakeDemoPlanPng()}};
	for (const auto& [Field, Bytes] : Refused)
	{
		const FReply Reply = Upload(Field, Bytes);
		EXPECT_EQ(Reply.Status, 422) << Field;
		// The fallback is true, so a reply without the field would fail here.
		EXPECT_FALSE(Reply.AsJson().value("success", true)) << Field;
		EXPECT_EQ(Reply.AsJson().value("code", ""), "validation") << Field;
	}
}

TEST_F(DevServiceTest, ImageTo3DFinishesAfterAFewPolls)
{
	const std::string TokenText = Token();
	auto Generate = [&](int32_t Images, const std::string& Quality)
	{
		FMultipart Body;
		for (int32_t Index = 0; Index < Images; ++Index)
		{
			// The same field name is used for each picture, and the service has to collect them
			// into one list.
			Body.File("images[]", "photo" + std::to_string(Index) + ".png", "image/png", DevSeed::MakeThumbnailPng({200, 100, 50}, Index));
		}
		Body.Field("quality", Quality);
		return Send(FCall{"POST", Root + "/api/v1/image-to-3d/generate", {Body.ContentType(), "Accept: application/json", "Authorization: Bearer " + TokenText}, Body.Finish(), true});
	};
	// No pictures at all, and then a quality that does not exist: both are refused before a job is
	// started.
	EXPECT_EQ(Generate(0, "fast").Status, 422);
	EXPECT_EQ(Generate(1, "ultra").Status, 422);
	const FReply Started = Generate(2, "balanced");
	ASSERT_EQ(Started.Status, 200) << Started.Body;
	EXPECT_TRUE(Started.AsJson().value("success", false));
	const std::string Prediction = Started.AsJson().value("prediction_id", "");
	ASSERT_EQ(Prediction.size(), 32u);

	std::vector<std::string> Statuses;
	Json Last;
	// Stops at success, and after five polls at the latest, so a job that gets stuck cannot hang
	// the test.
	for (int32_t Poll = 0; Poll < 5 && (Statuses.empty() || Statuses.back() != "succeeded"); ++Poll)
	{
		Last = Call("GET", "/api/v1/image-to-3d/status/" + Prediction, "", TokenText).AsJson();
		Statuses.push_back(Last.value("status", ""));
	}
	// Progress goes by the number of polls, not by time: the test neither waits nor moves the
	// clock, and each poll shows the next state.
	EXPECT_EQ(Statuses, (std::vector<std::string>{"starting", "processing", "succeeded"}));
	const FReply Model = Send(FCall{"GET", Last.at("output").value("model_file", "")});
	EXPECT_EQ(Model.Status, 200);
	EXPECT_EQ(Model.Body.compare(0, 4, "glTF"), 0);

	// An id of the right form that nobody was given is reported as a failed job, so a polling
	// client stops.
	const Json Unknown = Call("GET", "/api/v1/image-to-3d/status/" + DevCrypto::RandomHex(16), "", TokenText).AsJson();
	EXPECT_EQ(Unknown.value("status", ""), "failed");
}

TEST_F(DevServiceTest, ScriptedRepliesReplaceTheRealAnswer)
{
	const std::string TokenText = Token();
	// Scripts match on method and path. The body is given as text, hence the doubly escaped
	// quotes, and "times" limits how often it is used.
	ASSERT_EQ(Call("POST", "/__admin/scripts", R"({"method":"POST","path":"/api/v1/user","status":503,"body":"{\"message\":\"busy\"}","times":2})").Status, 201);
	for (int32_t Round = 0; Round < 2; ++Round)
	{
		const FReply Scripted = Call("POST", "/api/v1/user", "{}", TokenText);
		EXPECT_EQ(Scripted.Status, 503);
		EXPECT_EQ(Scripted.AsJson().value("message", ""), "busy");
	}
	EXPECT_EQ(Call("POST", "/api/v1/user", "{}", TokenText).Status, 200) << "the script is used up";

	ASSERT_EQ(Call("POST", "/__admin/scripts", R"({"method":"GET","path":"/api/v1/brands","drop":true})").Status, 201);
	const FReply Dropped = Call("GET", "/api/v1/brands", "", TokenText);
	// Which of the two errors curl reports depends on how the connection goes down; either one
	// means that no answer came.
	EXPECT_TRUE(Dropped.Result == CURLE_GOT_NOTHING || Dropped.Result == CURLE_RECV_ERROR) << curl_easy_strerror(Dropped.Result);
	EXPECT_EQ(Dropped.Status, 0);

	ASSERT_EQ(Call("POST", "/__admin/scripts", R"({"method":"GET","path":"/api/v1/hdrs","delay_ms":1200})").Status, 201);
	FCall Slow{"GET", Root + "/api/v1/hdrs", {"Authorization: Bearer " + TokenText}};
	// 300 milliseconds against a delay of 1200: the client has to give up well before the answer
	// is sent.
	Slow.TimeoutMs = 300;
	EXPECT_EQ(Send(Slow).Result, CURLE_OPERATION_TIMEDOUT);

	ASSERT_EQ(Call("POST", "/__admin/scripts", R"({"method":"POST","path":"/api/v1/logout","status":500,"times":0})").Status, 201);
	// Has to remove the script just added; otherwise the logout below would get its 500.
	EXPECT_EQ(Call("DELETE", "/__admin/scripts").Status, 200);
	EXPECT_EQ(Call("POST", "/api/v1/logout", "{}", TokenText).Status, 200);

	// A path missing its method, a path without the leading slash, an impossible status and a
	// negative delay.
	for (const char* Bad : {R"({"path":"/x"})", R"({"method":"GET","path":"x"})", R"({"method":"GET","path":"/x","status":42})", R"({"method":"GET","path":"/x","delay_ms":-1})"})
	{
		EXPECT_EQ(Call("POST", "/__admin/scripts", Bad).Status, 422) << Bad;
	}
}

TEST_F(DevServiceTest, RequestLogShowsWhatWasSent)
{
	const std::string TokenText = Token();
	// Throws away the sign-in made by Token(), so that the entries can be addressed by position
	// from 0.
	ASSERT_EQ(Call("DELETE", "/__admin/requests").Status, 200);
	Call("POST", "/api/v1/assets/13/favorite", R"({"favorited":true})", TokenText);
	FMultipart Upload;
	// The capitals in the file name check that it is logged as sent and not normalised.
	Upload.File("image", "plan.PNG", "image/png", DevSeed::MakeDemoPlanPng());
	const std::string UploadBody = Upload.Finish();
	Send(FCall{"POST", Root + "/api/v1/floor-plan/extract", {Upload.ContentType(), "Authorization: Bearer " + TokenText}, UploadBody, true});
	Call("GET", "/api/v1/apps/drevanto/version?current_version=0.1.0");

	const Json Log = Call("GET", "/__admin/requests").AsJson().at("requests");
	// Three entries for three calls: the request that reads the log does not appear in it.
	ASSERT_EQ(Log.size(), 3u) << Log.dump();
	EXPECT_EQ(Log.at(0).value("method", ""), "POST");
	EXPECT_EQ(Log.at(0).value("path", ""), "/api/v1/assets/13/favorite");
	EXPECT_EQ(Log.at(0).value("body", ""), R"({"favorited":true})");
	EXPECT_EQ(Log.at(0).at("headers").value("Authorization", ""), "Bearer " + TokenText);
	EXPECT_EQ(Log.at(0).at("headers").value("Content-Type", ""), "application/json");
	ASSERT_EQ(Log.at(1).at("parts").size(), 1u);
	EXPECT_EQ(Log.at(1).at("parts").at(0).value("filename", ""), "plan.PNG");
	// Parts are logged by checksum, so the picture can be verified without appearing in the part
	// itself.
	EXPECT_EQ(Log.at(1).at("parts").at(0).value("sha256", ""), DevCrypto::Sha256Hex(DevSeed::MakeDemoPlanPng()));
	// The upload's body is logged as it came, though the parser keeps only its parts.
	EXPECT_EQ(DevCrypto::Base64Decode(Log.at(1).value("body_base64", "")).value_or("<not Base64>"), UploadBody);
	EXPECT_EQ(Log.at(2).at("query").value("current_version", ""), "0.1.0");
	EXPECT_EQ(Call("DELETE", "/__admin/requests").Status, 200);
	EXPECT_TRUE(Call("GET", "/__admin/requests").AsJson().at("requests").empty());
}

TEST_F(DevServiceTest, ClockHookExpiresTokens)
{
	const std::string TokenText = Token();
	// One second more than the token's hour, set over HTTP so that a client outside this process
	// could do the same.
	ASSERT_EQ(Call("POST", "/__admin/clock", R"({"advance_seconds":3601})").Status, 200);
	EXPECT_EQ(Call("GET", "/api/v1/brands", "", TokenText).Status, 401);
	EXPECT_EQ(Call("POST", "/__admin/clock", R"({"advance_seconds":"soon"})").Status, 422);
}

TEST_F(DevServiceTest, SeedFilesAreGeneratedDeterministically)
{
	const fs::path Model = DataDir / "files" / "models" / "616" / "model.glb";
	ASSERT_TRUE(fs::exists(Model));
	std::ifstream In(Model, std::ios::binary);
	const std::string Before((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	// The service is shut down before the file is removed, so that the next start finds the folder
	// one model short.
	Service.reset();
	fs::remove(Model);
	// Built by hand and not through StartService, which would empty the folder and regenerate
	// everything. The test hooks are left at their default for the last check.
	FDevServiceConfig Config;
	Config.DataDir = DataDir.string();
	Config.bLogRequests = false;
	Config.PasswordIterations = 1000;
	Service = std::make_unique<FDevService>(Config);
	std::string Error;
	ASSERT_TRUE(Service->Start(Error)) << Error;
	std::ifstream Again(Model, std::ios::binary);
	EXPECT_EQ(std::string((std::istreambuf_iterator<char>(Again)), std::istreambuf_iterator<char>()), Before);
	// The new service may listen on another port, and Call takes the address from here.
	Root = Service->GetRoot();
	EXPECT_EQ(Call("GET", "/__admin/requests").Status, 404) << "hooks exist only with the flag";
}

TEST(DevServiceProgram, StartsOnAFreePortAndStopsOnSigterm)
{
	const fs::path Data = fs::temp_directory_path() / ("DevServiceProgram-" + std::to_string(::getpid()));
	fs::remove_all(Data);
	fs::create_directories(Data);
	// Lies in the data folder and is not named on the command line below, so the program has to
	// find it there by itself.
	std::ofstream(Data / "settings.ini") << "# local settings\ndemo_password = s3cret-pass\ntwo_factor = off\n";
	const fs::path RootFile = Data / "root.txt";
	int Pipe[2];
	ASSERT_EQ(pipe(Pipe), 0);
	const pid_t Child = fork();
	ASSERT_GE(Child, 0);
	if (Child == 0)
	{
		// The child's standard output goes into the pipe, where the parent waits for the address
		// line.
		dup2(Pipe[1], STDOUT_FILENO);
		close(Pipe[0]);
		// Port 0 lets the system choose a free one, so the address has to be learnt from the
		// output.
		execl(DEVSERVICE_EXECUTABLE, DEVSERVICE_EXECUTABLE, "--port", "0", "--data", Data.c_str(), "--root-file", RootFile.c_str(), "--quiet", nullptr);
		// Reached only if execl failed. _exit skips the exit handlers and buffers inherited from
		// the test process, which must not run twice.
		_exit(127);
	}
	// While the parent held this end open, fgets would wait for ever if the child ended without
	// printing the line.
	close(Pipe[1]);
	FILE* Output = fdopen(Pipe[0], "r");
	std::string Root;
	char Line[512];
	while (Root.empty() && std::fgets(Line, sizeof(Line), Output))
	{
		const std::string Text = Line;
		if (Text.rfind("listening on ", 0) == 0)
		{
			// "listening on " is 13 characters long. With the last visible character at index L
			// the address has L - 13 + 1 = L - 12 characters, which drops the line break.
			Root = Text.substr(13, Text.find_last_not_of("\r\n") - 12);
		}
	}
	ASSERT_EQ(Root.rfind("http://127.0.0.1:", 0), 0u) << Root;
	// Read as soon as the line has appeared, so the program has to write the file before it
	// announces itself.
	std::ifstream Written(RootFile);
	std::string FileRoot;
	std::getline(Written, FileRoot);
	EXPECT_EQ(FileRoot, Root);
	const FReply Reply = Send(FCall{"POST", Root + "/api/v1/auth/token", {"Content-Type: application/json"}, R"({"email":"demo@example.com","password":"s3cret-pass"})", true});
	EXPECT_EQ(Reply.Status, 200) << "the settings file sets the password and turns two-factor off";
	kill(Child, SIGTERM);
	int Status = 0;
	waitpid(Child, &Status, 0);
	// WIFEXITED is true only for a process that ended by itself. One killed by the signal would
	// not pass, so SIGTERM has to be handled and turned into a regular exit.
	EXPECT_TRUE(WIFEXITED(Status));
	EXPECT_EQ(WEXITSTATUS(Status), 0);
	// Closed after the child has ended; without a reader, its last output could have ended it with
	// SIGPIPE.
	fclose(Output);
	fs::remove_all(Data);
}

TEST(DevServiceProgram, HelpExplainsTheOptions)
{
	const std::string Command = std::string(DEVSERVICE_EXECUTABLE) + " --help";
	FILE* Output = popen(Command.c_str(), "r");
	ASSERT_NE(Output, nullptr);
	std::string Text;
	char Buffer[256];
	// Reads to the end, so the program can finish writing before pclose waits for it.
	while (std::fgets(Buffer, sizeof(Buffer), Output))
	{
		Text += Buffer;
	}
	// pclose returns the program's wait status; 0 means that asking for help counts as success.
	EXPECT_EQ(pclose(Output), 0);
	for (const char* Option : {"--port", "--data", "--test-hooks", "--demo-password", "--totp-secret"})
	{
		EXPECT_NE(Text.find(Option), std::string::npos) << Option;
	}
}
