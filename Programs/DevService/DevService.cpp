#include "DevService.h"

#include "Catalog.h"
#include "Crypto.h"
#include "Database.h"
#include "HttpServer.h"
#include "SeedContent.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace
{
const char* const JsonType = "application/json";

std::string Dump(const Json& Value)
{
	// The replace handler puts a substitute character where a string is not valid UTF-8; the
	// default would throw in the middle of a reply. An indent of -1 keeps the text on one line.
	return Value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void SendJson(httplib::Response& Res, int32_t Status, const Json& Body)
{
	Res.status = Status;
	Res.set_content(Dump(Body), JsonType);
}

void SendMessage(httplib::Response& Res, int32_t Status, const std::string& Message)
{
	SendJson(Res, Status, Json{{"message", Message}});
}

// The AI endpoints answer failures in their own shape, which the application maps to its texts by "code".
void SendAiFailure(httplib::Response& Res, int32_t Status, const std::string& Error, const std::string& Code)
{
	SendJson(Res, Status, Json{{"success", false}, {"error", Error}, {"code", Code}});
}

// Containers inside one another that a body may hold: the application's JSON reader accepts no more, and every
// copy or dump of the parsed tree recurses once per level.
constexpr int32_t MaxJsonDepth = 512;

// Whether the text opens more than MaxJsonDepth containers inside one another, counted before anything is parsed.
bool IsNestedTooDeeply(const std::string& Text)
{
	// Brackets inside strings are text, not structure, so the scan has to follow strings and their
	// escapes: {"a":"[["} reaches a depth of 1, not 3.
	int32_t Depth = 0;
	bool bInString = false;
	bool bEscaped = false;
	for (const char C : Text)
	{
		if (bInString)
		{
			if (bEscaped)
			{
				// The character after a backslash is passed over whatever it is. So \" does not
				// end the string, and in \\" the quote does end it.
				bEscaped = false;
			}
			else if (C == '\\')
			{
				bEscaped = true;
			}
			else if (C == '"')
			{
				bInString = false;
			}
			continue;
		}
		if (C == '"')
		{
			bInString = true;
		}
		else if (C == '[' || C == '{')
		{
			// 512 open containers pass and the 513th is refused at once, without reading the rest
			// of the text.
			if (++Depth > MaxJsonDepth)
			{
				return true;
			}
		}
		else if (C == ']' || C == '}')
		{
			// A closer without an opener takes the count below zero. Such text is not JSON, and
			// the parser refuses it at that very character.
			--Depth;
		}
	}
	return false;
}

std::optional<Json> ParseObject(const std::string& Body)
{
	// The admin routes and stored quotation texts come here without passing Wrap's own depth
	// check, so the check is made here as well.
	if (IsNestedTooDeeply(Body))
	{
		return std::nullopt;
	}
	// The last argument turns exceptions off: malformed text comes back as a discarded value,
	// which the next line tests for.
	Json Value = Json::parse(Body, nullptr, false);
	if (Value.is_discarded() || !Value.is_object())
	{
		return std::nullopt;
	}
	return Value;
}

// The pointer leads into Object, so it is good only while that object lives unchanged. A missing
// key gives null, while a key whose value is JSON null gives a pointer to that null.
const Json* Member(const Json& Object, const char* Key)
{
	const auto It = Object.find(Key);
	return It == Object.end() ? nullptr : &*It;
}

// A missing member and one of another type both give nullopt. A caller that has to tell them apart
// asks Member first, as the save route does for "description".
std::optional<std::string> StringMember(const Json& Object, const char* Key)
{
	const Json* Value = Member(Object, Key);
	if (!Value || !Value->is_string())
	{
		return std::nullopt;
	}
	return Value->get<std::string>();
}

// Numeric ids of assets, projects and collections: 1 to 9 digits without a leading zero.
std::optional<int64_t> ParseId(std::string_view Text)
{
	// Nine digits stay below 1,000,000,000, so the sum below cannot overflow. Refusing a leading
	// zero gives each id one spelling and rules out 0 itself.
	if (Text.empty() || Text.size() > 9 || Text[0] == '0')
	{
		return std::nullopt;
	}
	int64_t Value = 0;
	for (char C : Text)
	{
		if (C < '0' || C > '9')
		{
			return std::nullopt;
		}
		// "407" builds up as 4, 40, 407.
		Value = Value * 10 + (C - '0');
	}
	return Value;
}

// Lower-case letters and digits pass anywhere, '-' and '_' from the second character on. Dots,
// slashes and capitals are refused, so neither ".." nor "a/b" can be a slug.
bool IsSlug(std::string_view Text)
{
	if (Text.empty() || Text.size() > 64)
	{
		return false;
	}
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		const bool bAlnum = (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
		if (!bAlnum && (Index == 0 || (C != '-' && C != '_')))
		{
			return false;
		}
	}
	return true;
}

// Length counts characters: tokens and sign-in codes are checked with 64, prediction and quotation
// ids with 32. Capital hex digits are refused.
bool IsHex(std::string_view Text, size_t Length)
{
	return Text.size() == Length && std::all_of(Text.begin(), Text.end(), [](char C)
												{ return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); });
}

// These are the characters that a URL carries without percent-encoding, which is why the redirects
// can append a value that passed here as it stands. Both length limits are inclusive.
bool IsUnreservedText(std::string_view Text, size_t MinLength, size_t MaxLength)
{
	if (Text.size() < MinLength || Text.size() > MaxLength)
	{
		return false;
	}
	return std::all_of(Text.begin(), Text.end(), [](char C)
					   { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' || C == '_' || C == '~'; });
}

// The dashes sit at positions 8, 13, 18 and 23, which leaves groups of 8, 4, 4, 4 and 12 hex
// digits. Capitals are accepted, and the digits that name a UUID's version are not looked at.
bool IsUuid(std::string_view Text)
{
	if (Text.size() != 36)
	{
		return false;
	}
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		const bool bDash = Index == 8 || Index == 13 || Index == 18 || Index == 23;
		if (bDash ? C != '-' : !std::isxdigit(static_cast<unsigned char>(C)))
		{
			return false;
		}
	}
	return true;
}

// Works byte by byte. The lambda takes unsigned char because tolower is undefined for the negative
// values that bytes above 0x7F have where char is signed.
std::string Lower(std::string Text)
{
	std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C)
				   { return static_cast<char>(std::tolower(C)); });
	return Text;
}

// Only the haystack is lowered here. The needle must come in lower case already, or its capitals
// would never match; MatchesSearch lowers it once for all the texts it tries.
bool ContainsNoCase(const std::string& Haystack, const std::string& LowerNeedle)
{
	return Lower(Haystack).find(LowerNeedle) != std::string::npos;
}

// Both kinds of quote are replaced too, so the result can stand inside an attribute value as well
// as between tags. For example, a<b becomes a&lt;b.
std::string HtmlEscape(std::string_view Text)
{
	std::string Out;
	for (char C : Text)
	{
		switch (C)
		{
		case '&':
			Out += "&amp;";
			break;
		case '<':
			Out += "&lt;";
			break;
		case '>':
			Out += "&gt;";
			break;
		case '"':
			Out += "&quot;";
			break;
		case '\'':
			Out += "&#39;";
			break;
		default:
			Out.push_back(C);
		}
	}
	return Out;
}

// Only the leading signature is compared; nothing is decoded. In WebP the four bytes between the
// two tags hold a length that differs from file to file, so they are skipped.
bool LooksLikeImage(const std::string& Bytes)
{
	const bool bPng = Bytes.size() >= 8 && Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
	const bool bJpeg = Bytes.size() >= 3 && Bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
	const bool bWebp = Bytes.size() >= 12 && Bytes.compare(0, 4, "RIFF") == 0 && Bytes.compare(8, 4, "WEBP") == 0;
	return bPng || bJpeg || bWebp;
}

// Project thumbnails have to be PNG, so the JPEG and WebP files that LooksLikeImage lets through
// do not pass here.
bool IsPng(const std::string& Bytes)
{
	return Bytes.size() >= 8 && Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Compares dotted version numbers part by part; missing parts count as zero.
int32_t CompareVersions(const std::string& A, const std::string& B)
{
	// Splits at the dots into numbers: "1.10.2" gives 1, 10, 2. Each character other than a dot is
	// taken for a digit, so texts from outside go through IsVersionText first.
	auto Parts = [](const std::string& Text)
	{
		std::vector<int64_t> Out;
		int64_t Value = 0;
		for (char C : Text)
		{
			if (C == '.')
			{
				Out.push_back(Value);
				Value = 0;
			}
			else
			{
				// The cap keeps a long run of digits from overflowing. Two parts that both reach
				// it compare as equal.
				Value = std::min<int64_t>(Value * 10 + (C - '0'), 1000000000);
			}
		}
		Out.push_back(Value);
		return Out;
	};
	std::vector<int64_t> Left = Parts(A);
	std::vector<int64_t> Right = Parts(B);
	const size_t Count = std::max(Left.size(), Right.size());
	Left.resize(Count, 0);
	Right.resize(Count, 0);
	// Vectors compare element by element as numbers, so "1.9" is older than "1.10" because 9 < 10,
	// though as text it would sort after it. "1.2" and "1.2.0" are both 1, 2, 0 by now and give 0.
	return Left < Right ? -1 : Left > Right ? 1
											: 0;
}

bool IsVersionText(std::string_view Text)
{
	if (Text.empty() || Text.size() > 32 || Text.front() == '.' || Text.back() == '.')
	{
		return false;
	}
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		// Index - 1 is in range, since a dot in first place was refused above. "1..2" fails at its
		// second dot.
		if (!(C >= '0' && C <= '9') && !(C == '.' && Text[Index - 1] != '.'))
		{
			return false;
		}
	}
	return true;
}

bool WriteFileAtomically(const fs::path& Path, const std::string& Bytes)
{
	std::error_code Error;
	fs::create_directories(Path.parent_path(), Error);
	// The bytes go to a neighbouring file that is then renamed over the target, so a reader finds
	// no file, the old one or the new one, but never a half-written one. Being in the same folder
	// keeps the rename within one file system.
	const fs::path Temporary = Path.string() + ".tmp";
	{
		// The stream lives only in this block, so it is closed and its buffer handed over before
		// the rename.
		std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
		if (!Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size())))
		{
			return false;
		}
	}
	fs::rename(Temporary, Path, Error);
	return !Error;
}

// Nullopt means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& Path)
{
	std::ifstream In(Path, std::ios::binary);
	if (!In)
	{
		return std::nullopt;
	}
	return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::string MakeBannerPng(int32_t Width, int32_t Height, DevSeed::FRgb Colour)
{
	std::vector<uint8_t> Rgb(static_cast<size_t>(Width) * Height * 3);
	for (int32_t Y = 0; Y < Height; ++Y)
	{
		for (int32_t X = 0; X < Width; ++X)
		{
			// Shades the colour from 0.55 of its strength at the left edge to almost full strength
			// at the right. At X = 300 of 600 the factor is 0.775, which turns a channel of 158
			// into 122.
			const float Blend = 0.55f + 0.45f * static_cast<float>(X) / static_cast<float>(Width);
			// Three bytes per pixel, row after row: at a width of 600 the pixel X = 1, Y = 2
			// starts at byte (1200 + 1) * 3 = 3603.
			uint8_t* Pixel = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
			Pixel[0] = static_cast<uint8_t>(Colour.R * Blend);
			Pixel[1] = static_cast<uint8_t>(Colour.G * Blend);
			Pixel[2] = static_cast<uint8_t>(Colour.B * Blend);
		}
	}
	return DevSeed::EncodePng(Width, Height, Rgb);
}

// A reply that a test queued for one method and path. Wrap sends it in place of running the
// route's handler, so neither authentication nor the database takes part.
struct FScriptedReply
{
	int64_t Id = 0;
	std::string Method;
	std::string Path;
	int32_t Status = 200;
	std::string Body;
	std::string ContentType = JsonType;
	int32_t DelayMs = 0;
	// The connection is cut instead of answered; Status, Body and ContentType then go unused,
	// while DelayMs is still waited out first.
	bool bDrop = false;
	// Uses left; 0 means every matching request.
	int32_t Times = 1;
};

// A file a test put up to be downloaded, answered with its own status; chunked replies carry no Content-Length.
struct FTestFile
{
	std::string Body;
	std::string ContentType = "application/octet-stream";
	int32_t Status = 200;
	bool bChunked = false;
};

// An account without its password hash, which LoadUser hands out separately and only on request.
struct FUser
{
	int64_t Id = -1;
	std::string Email;
	std::string Name;
	bool bTwoFactor = false;
	std::string TotpSecret;
};

// Runs at every start, so each statement has to accept a table that is already there; a column
// changed here does not reach an existing database. Tokens and sign-in codes are stored only as
// hashes. The paired primary keys of favorites and purchases are what lets INSERT OR IGNORE drop
// repeats. Times are seconds, apart from a project's updated_at, which is the text stamp made by
// NextStamp.
const char* const Schema = R"SQL(
CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, email TEXT UNIQUE NOT NULL, name TEXT NOT NULL,
	salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL, two_factor INTEGER NOT NULL, totp_secret TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (access_hash TEXT PRIMARY KEY, refresh_hash TEXT UNIQUE NOT NULL, user_id INTEGER NOT NULL,
	expires_at INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS codes (code_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, client_id TEXT NOT NULL,
	redirect_uri TEXT NOT NULL, challenge TEXT NOT NULL, created_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS favorites (user_id INTEGER NOT NULL, asset_id INTEGER NOT NULL, PRIMARY KEY (user_id, asset_id));
CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,
	updated_at TEXT NOT NULL, save_file BLOB NOT NULL, thumbnail BLOB NOT NULL, asset_usages TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS purchases (user_id INTEGER NOT NULL, project_id INTEGER NOT NULL, PRIMARY KEY (user_id, project_id));
CREATE TABLE IF NOT EXISTS quotations (id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, project_id INTEGER NOT NULL, body TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS predictions (id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, polls INTEGER NOT NULL, quality TEXT NOT NULL, images INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS activity (user_id INTEGER PRIMARY KEY, last_seen INTEGER NOT NULL);
)SQL";

// The body of the request this worker serves, parsed before the data lock is taken.
struct FParsedBody
{
	// Serves only as an identity: BodyObject compares it with the address of its own request
	// before it trusts the parsed object.
	const httplib::Request* Request = nullptr;
	std::optional<Json> Object;
};
// One worker handles one request at a time, so a copy per thread needs no lock. Wrap fills it
// before the handler runs and clears it afterwards.
thread_local FParsedBody CurrentBody;

const char* const OrganisationName = "Demo Interiors";
// Names both the folder that GenerateFiles fills and the URL segment that the organisation's file
// route compares with.
const char* const OrganisationSlug = "demo-interiors";
const DevSeed::FRgb OrganisationColour = {46, 111, 158};
} // namespace

// All that the service holds. The configuration, port, root address, demo code and password dummy
// are set before the listening thread starts and only read after that, so handlers use them
// without a lock; what changes later is either atomic or covered by one of the two mutexes.
struct FDevService::FImpl
{
	FDevServiceConfig Config;
	FDevHttpServer Server;
	FDatabase Database;
	// Handlers that only read share it; one that writes has it alone. Bodies are parsed before it is taken.
	std::shared_mutex DataMutex;
	std::thread ServerThread;
	// Set once the listening loop has returned. Stop looks at it so as not to wait for ever on a
	// loop that ended before it was seen running.
	std::atomic<bool> bListenEnded{false};
	// The port really bound, which differs from Config.Port when that is 0 and the system picks
	// one.
	int32_t Port = 0;
	// Scheme, host and port without a trailing slash. Links in replies and the one accepted
	// redirect address are built from it.
	std::string Root;
	// Six digits drawn anew at each start, which the demo account may give in place of a code from
	// its TOTP secret.
	std::string DemoCode;
	std::string TotpSecretBytes;
	// An uploaded floor plan with this hash gets the prepared extraction; see the extract route.
	std::string DemoPlanHash;
	// Atomic because the admin clock route and AdvanceClock change it without the data lock while
	// handlers read it.
	std::atomic<int64_t> ClockOffsetSeconds{0};
	// When set (tests), the wall-clock moment the service's clock stands still at; -1 while it runs.
	std::atomic<int64_t> FrozenAtMs{-1};
	// The last stamp given out. It is read and written only under the exclusive data lock, which
	// the routes calling NextStamp hold.
	int64_t LastStampMs = 0;
	// Failed sign-ins per e-mail: count and start of the window, and the e-mails in the order their windows began.
	struct FFailedSignIns
	{
		int32_t Count = 0;
		int64_t WindowStart = 0;
		// The e-mail's node in FailedSignInOrder. List iterators survive inserting, moving and
		// erasing other nodes, so this stays good until the entry itself is removed.
		std::list<std::string>::iterator Place;
	};
	// Keyed by the lower-cased e-mail, so changing capitals does not start a new count. Changing
	// it needs the data lock exclusively, reading it the shared lock.
	std::map<std::string, FFailedSignIns> FailedSignIns;
	// Holds the same e-mails as the map, each once, with the oldest window in front. The two must
	// change together, which is why ForgetFailedSignIns removes from both.
	std::list<std::string> FailedSignInOrder;
	// What an unknown e-mail's password is checked against, so that it costs what a real account's check costs.
	DevCrypto::FPasswordHash DummyPassword;

	// Covers the hook data below it. It is separate from DataMutex because Wrap runs the hooks
	// before it takes the data lock.
	std::mutex HookMutex;
	std::vector<FScriptedReply> Scripts;
	int64_t NextScriptId = 1;
	std::map<std::string, FTestFile> TestFiles;
	// Gains an entry with each wrapped request that passes the size and depth checks while the
	// hooks are on, and is emptied only by the admin route.
	Json RequestLog = Json::array();

	fs::path FilesDir() const { return fs::path(Config.DataDir) / "files"; }

	// The offset is not included; NowSeconds and NextStamp add it. That is why a frozen clock can
	// still be advanced.
	int64_t WallClockMs() const
	{
		const int64_t Frozen = FrozenAtMs.load();
		return Frozen >= 0 ? Frozen : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
	}

	// Expiry times, lock-out windows and two-factor codes all go by this clock. Frozen at 5,000 ms
	// with an offset of 60 it gives 65.
	int64_t NowSeconds() const
	{
		return WallClockMs() / 1000 + ClockOffsetSeconds.load();
	}

	// A strictly increasing ISO 8601 stamp, so that two saves within one millisecond still differ.
	std::string NextStamp()
	{
		const int64_t NowMs = WallClockMs() + ClockOffsetSeconds.load() * 1000;
		// Two calls at 1,000 ms give 1,000 and 1,001. A clock that was set back does not matter
		// either: the stamps go on from the last one, a millisecond at a time.
		LastStampMs = std::max(NowMs, LastStampMs + 1);
		const std::time_t Seconds = static_cast<std::time_t>(LastStampMs / 1000);
		std::tm Parts{};
		// UTC, as the Z at the end of the text promises. The _r form writes into the caller's
		// struct, not into one shared by all threads.
		gmtime_r(&Seconds, &Parts);
		char Buffer[64];
		std::snprintf(Buffer, sizeof(Buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec, static_cast<int>(LastStampMs % 1000));
		return Buffer;
	}

	std::string FileUrl(const std::string& RelativePath) const { return Root + "/files/" + RelativePath; }

	// ---- set-up -------------------------------------------------------------------------------------------------

	bool PrepareData(std::string& OutError)
	{
		std::error_code Error;
		// A folder that is already there is no error to this call, so later starts pass as well.
		fs::create_directories(FilesDir(), Error);
		if (Error)
		{
			OutError = "cannot create data folder " + Config.DataDir + ": " + Error.message();
			return false;
		}
		// The database holds accounts and their designs: only its owner may read it. SQLite gives its journal
		// files the database's permissions.
		const fs::path DatabasePath = fs::path(Config.DataDir) / "devservice.db";
		// O_EXCL creates the file only when there is none, and with mode 0600 from its first
		// moment, before SQLite opens it. On a later start the call fails because the file exists,
		// which is why a negative result is not treated as an error.
		const int Created = open(DatabasePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
		if (Created >= 0)
		{
			close(Created);
		}
		if (!Database.Open(DatabasePath.string(), OutError) || !Database.ExecScript(Schema))
		{
			OutError = "cannot open the database in " + Config.DataDir + (OutError.empty() ? "" : ": " + OutError);
			return false;
		}
		const std::optional<std::string> Secret = DevCrypto::Base32Decode(Config.TotpSecret);
		// Base32 carries 5 bits a character, so the 16 characters that the message asks for are 80
		// bits, or 10 bytes.
		if (!Secret || Secret->size() < 10)
		{
			OutError = "the TOTP secret must be Base32 text of at least 16 characters";
			return false;
		}
		TotpSecretBytes = *Secret;
		// Takes the same iteration count as the demo account, or the two checks would differ in
		// time.
		DummyPassword = DevCrypto::HashPassword(DevCrypto::RandomHex(16), Config.PasswordIterations);
		SeedDemoUser();
		GenerateFiles();
		// Made afresh, not read from the file that GenerateFiles may have written on an earlier
		// start. The match in the extract route therefore needs MakeDemoPlanPng to give the same
		// bytes on each call.
		DemoPlanHash = DevCrypto::Sha256(DevSeed::MakeDemoPlanPng());
		DemoCode = DevCrypto::RandomDigits(6);
		return true;
	}

	// An insert that skips an existing row and an update after it cover both cases: the first
	// start creates the account, later ones refresh it. The row keeps its id, which tokens,
	// projects and favorites refer to.
	void SeedDemoUser()
	{
		// The demo account takes the configured password at every start; its salt is new each time.
		const DevCrypto::FPasswordHash Hash = DevCrypto::HashPassword(Config.DemoPassword, Config.PasswordIterations);
		FStatement Insert(Database, "INSERT OR IGNORE INTO users (email, name, salt, hash, iterations, two_factor, totp_secret) VALUES (?, ?, ?, ?, ?, ?, ?)");
		Insert.Bind(1, Lower(Config.DemoEmail)).Bind(2, Config.DemoName).BindBlob(3, Hash.Salt).BindBlob(4, Hash.Hash).Bind(5, int64_t(Hash.Iterations)).Bind(6, int64_t(Config.bDemoTwoFactor)).Bind(7, Config.TotpSecret);
		Insert.Run();
		FStatement Update(Database, "UPDATE users SET name = ?, salt = ?, hash = ?, iterations = ?, two_factor = ?, totp_secret = ? WHERE email = ?");
		Update.Bind(1, Config.DemoName).BindBlob(2, Hash.Salt).BindBlob(3, Hash.Hash).Bind(4, int64_t(Hash.Iterations)).Bind(5, int64_t(Config.bDemoTwoFactor)).Bind(6, Config.TotpSecret).Bind(7, Lower(Config.DemoEmail));
		Update.Run();
	}

	// Make is called only when the file is missing, so a file is generated once and then kept
	// across starts. A change to a generator shows only after the old file has been deleted.
	void EnsureFile(const fs::path& Path, const std::function<std::string()>& Make)
	{
		if (!fs::exists(Path))
		{
			WriteFileAtomically(Path, Make());
		}
	}

	// The folders and names used here must agree with the links that the handlers build through
	// FileUrl and with the paths in RegisterFileRoutes; a name changed in one place only ends in a
	// 404.
	void GenerateFiles()
	{
		const DevCatalog::FCatalog& Catalog = DevCatalog::GetCatalog();
		const fs::path Files = FilesDir();
		for (const DevCatalog::FItem& Item : Catalog.Items)
		{
			const fs::path Folder = Files / "models" / std::to_string(Item.Id);
			// Capturing by reference is enough, since EnsureFile calls the lambda before it
			// returns or not at all.
			EnsureFile(Folder / "model.glb", [&]
					   { return DevSeed::MakeBoxesGlb(Item.Boxes, Item.Colour, Item.bMaterial ? "MaterialSample" : "Model_" + std::to_string(Item.Id)); });
			EnsureFile(Folder / "model.png", [&]
					   { return DevSeed::MakeThumbnailPng(Item.Colour, static_cast<uint32_t>(Item.Id)); });
		}
		for (const DevCatalog::FBrand& Brand : Catalog.Brands)
		{
			EnsureFile(Files / "brands" / (Brand.Slug + ".png"), [&]
					   { return DevSeed::MakeThumbnailPng(Brand.Colour, 1); });
		}
		for (const DevCatalog::FCategory& Category : Catalog.Categories)
		{
			// The prefix keeps a model category and a material category with the same slug apart.
			EnsureFile(Files / "categories" / ((Category.bMaterial ? "material-" : "model-") + Category.Slug + ".png"), [&]
					   { return DevSeed::MakeThumbnailPng(Category.Colour, 2); });
		}
		for (const DevCatalog::FCollection& Collection : Catalog.Collections)
		{
			EnsureFile(Files / "collections" / (std::to_string(Collection.Id) + ".png"), [&]
					   { return DevSeed::MakeThumbnailPng(Collection.Colour, 3); });
		}
		for (const DevCatalog::FEnvironment& Environment : Catalog.Environments)
		{
			const fs::path Folder = Files / "hdrs" / Environment.Slug;
			EnsureFile(Folder / (Environment.Slug + ".hdr"), [&]
					   { return DevSeed::MakeHdr(64, 32, Environment.Tint); });
			EnsureFile(Folder / "thumbnail.png", [&]
					   { return DevSeed::MakeThumbnailPng(Environment.Tint, 4); });
		}
		const fs::path Organisation = Files / "org" / OrganisationSlug;
		EnsureFile(Organisation / "avatar.png", []
				   { return DevSeed::MakeThumbnailPng(OrganisationColour, 0); });
		EnsureFile(Organisation / "banner.png", []
				   { return MakeBannerPng(600, 150, OrganisationColour); });
		EnsureFile(Organisation / "login_image.png", []
				   { return MakeBannerPng(640, 360, {120, 140, 160}); });
		EnsureFile(Files / "demo" / "floor-plan.png", []
				   { return DevSeed::MakeDemoPlanPng(); });
	}

	// ---- users and tokens ---------------------------------------------------------------------------------------

	std::optional<FUser> LoadUser(const char* Sql, const std::function<void(FStatement&)>& BindKey, std::string* OutSalt = nullptr, std::string* OutHash = nullptr, int64_t* OutIterations = nullptr)
	{
		// Columns are read by position, so Sql must select id, email, name, two_factor and
		// totp_secret in that order. When OutSalt is given, salt, hash and iterations must follow,
		// and the other two pointers must be given as well.
		FStatement Query(Database, Sql);
		BindKey(Query);
		if (!Query.Step())
		{
			return std::nullopt;
		}
		FUser User;
		User.Id = Query.ColumnInt(0);
		User.Email = Query.ColumnText(1);
		User.Name = Query.ColumnText(2);
		User.bTwoFactor = Query.ColumnInt(3) != 0;
		User.TotpSecret = Query.ColumnText(4);
		if (OutSalt)
		{
			*OutSalt = Query.ColumnBlob(5);
			*OutHash = Query.ColumnBlob(6);
			*OutIterations = Query.ColumnInt(7);
		}
		return User;
	}

	std::optional<FUser> UserById(int64_t Id)
	{
		return LoadUser("SELECT id, email, name, two_factor, totp_secret FROM users WHERE id = ?", [Id](FStatement& S)
						{ S.Bind(1, Id); });
	}

	// An account's stored password hash, read under the data lock and checked after it is let go.
	struct FStoredCredentials
	{
		// Empty when no account has the e-mail; the other members then keep their defaults and
		// CheckPassword turns to the dummy.
		std::optional<FUser> User;
		std::string Salt;
		std::string Hash;
		int64_t Iterations = 0;
	};

	// Needs the data lock, shared at least.
	FStoredCredentials LoadCredentials(const std::string& Email)
	{
		FStoredCredentials Stored;
		const std::string Key = Lower(Email);
		Stored.User = LoadUser(
			"SELECT id, email, name, two_factor, totp_secret, salt, hash, iterations FROM users WHERE email = ?", [&Key](FStatement& S)
			{ S.Bind(1, Key); },
			&Stored.Salt, &Stored.Hash, &Stored.Iterations);
		return Stored;
	}

	// The slow part of a sign-in, on purpose: called without the data lock, so sign-ins hash side by side on every
	// core. On success the user, else nullopt.
	std::optional<FUser> CheckPassword(const FStoredCredentials& Stored, const std::string& Password) const
	{
		if (!Stored.User)
		{
			// The same work as for a real account, so the answer's time does not tell which e-mails exist.
			DevCrypto::VerifyPassword(Password, DummyPassword.Salt, DummyPassword.Hash, DummyPassword.Iterations);
			return std::nullopt;
		}
		if (!DevCrypto::VerifyPassword(Password, Stored.Salt, Stored.Hash, static_cast<int32_t>(Stored.Iterations)))
		{
			return std::nullopt;
		}
		return Stored.User;
	}

	// The e-mail's stored hash under a shared data lock, then the password checked with no lock; returns with the
	// lock held exclusively for what follows. Nullopt in OutLockedOut's case too: the e-mail was locked out before
	// or while the password was checked.
	std::optional<FUser> CheckCredentials(const std::string& Email, const std::string& Password, std::unique_lock<std::shared_mutex>& OutLock, bool& bOutLockedOut)
	{
		FStoredCredentials Stored;
		{
			std::shared_lock<std::shared_mutex> Lock(DataMutex);
			// An e-mail that is already locked out is refused here, before the costly hash is
			// spent on it. OutLock stays empty in that case, so the caller must not write to the
			// shared data.
			bOutLockedOut = IsLockedOut(Email);
			if (bOutLockedOut)
			{
				return std::nullopt;
			}
			Stored = LoadCredentials(Email);
		}
		std::optional<FUser> User = CheckPassword(Stored, Password);
		// The caller needs the lock exclusively because both outcomes write: a failure is counted,
		// a success stores tokens or a code. The user itself was read under the earlier lock and
		// is not read again.
		OutLock = std::unique_lock<std::shared_mutex>(DataMutex);
		// Attempts checked side by side count as if one after the other: once the tenth failure locks the e-mail out,
		// those still in flight are refused as well.
		bOutLockedOut = IsLockedOut(Email);
		return bOutLockedOut ? std::nullopt : User;
	}

	bool CheckTwoFactorCode(const FUser& User, const std::string& Code)
	{
		// A code of another length or with anything but digits is refused before the secret is
		// decoded.
		if (Code.size() != 6 || !std::all_of(Code.begin(), Code.end(), [](char C)
											 { return C >= '0' && C <= '9'; }))
		{
			return false;
		}
		const std::optional<std::string> Secret = DevCrypto::Base32Decode(User.TotpSecret);
		// The time comes from the service's own clock, so advancing or freezing it changes which
		// codes match.
		if (Secret && DevCrypto::CheckTotp(*Secret, Code, NowSeconds(), 1))
		{
			return true;
		}
		// The start-up code counts for the demo account alone. It is not used up, so it works
		// until the service ends.
		return Lower(User.Email) == Lower(Config.DemoEmail) && DevCrypto::ConstantTimeEquals(Code, DemoCode);
	}

	static constexpr int32_t MaxFailedSignIns = 10;
	static constexpr int64_t SignInWindowSeconds = 600;

	// Ten wrong passwords or codes within ten minutes lock the e-mail out until the window ends.
	bool IsLockedOut(const FFailedSignIns& Entry, int64_t Now) const
	{
		// With ten failures and a window that began at 1000, the e-mail is locked at 1599 and free
		// again at 1600.
		return Entry.Count >= MaxFailedSignIns && Now - Entry.WindowStart < SignInWindowSeconds;
	}

	// Needs the data lock, shared at least. It only looks: an entry whose window has ended stays
	// in the table until NoteFailedSignIn restarts it or room is needed.
	bool IsLockedOut(const std::string& Email)
	{
		const auto It = FailedSignIns.find(Lower(Email));
		return It != FailedSignIns.end() && IsLockedOut(It->second, NowSeconds());
	}

	// The list node goes first, because its position is stored in the map entry that the second
	// line destroys.
	void ForgetFailedSignIns(std::map<std::string, FFailedSignIns>::iterator It)
	{
		FailedSignInOrder.erase(It->second.Place);
		FailedSignIns.erase(It);
	}

	// Makes room for one more e-mail: ended windows go first, then the oldest that is not locked out. A table
	// full of locked e-mails takes no new one, so made-up e-mails can never push a lock-out out.
	bool MakeRoomForFailedSignIn(int64_t Now)
	{
		// Walks from the oldest window and stops as soon as one place is free. With a limit of 3
		// and the oldest entry locked, that one is kept and the second goes if it is not locked.
		for (auto Place = FailedSignInOrder.begin(); FailedSignIns.size() >= Config.MaxTrackedSignInAddresses && Place != FailedSignInOrder.end();)
		{
			// The iterator moves on before the entry may be erased; erasing the node it stands on
			// would invalidate it.
			const auto It = FailedSignIns.find(*Place++);
			if (!IsLockedOut(It->second, Now))
			{
				ForgetFailedSignIns(It);
			}
		}
		return FailedSignIns.size() < Config.MaxTrackedSignInAddresses;
	}

	void NoteFailedSignIn(const std::string& Email)
	{
		const std::string Key = Lower(Email);
		const int64_t Now = NowSeconds();
		auto It = FailedSignIns.find(Key);
		if (It == FailedSignIns.end())
		{
			if (!MakeRoomForFailedSignIn(Now))
			{
				// With every place held by a locked e-mail this failure goes uncounted.
				return;
			}
			It = FailedSignIns.emplace(Key, FFailedSignIns()).first;
			// A new window begins now, so its place is at the end of the order.
			It->second.Place = FailedSignInOrder.insert(FailedSignInOrder.end(), Key);
		}
		FFailedSignIns& Entry = It->second;
		// The window is counted from its first failure and does not slide: failures at 0 and 590
		// make two, and one at 600 starts again at one. A count of zero marks an entry created
		// just above.
		if (Entry.Count == 0 || Now - Entry.WindowStart >= SignInWindowSeconds)
		{
			Entry.Count = 0;
			Entry.WindowStart = Now;
			// Moves the node to the end without copying it, so Place stays valid and the list
			// stays ordered by window start. For a new entry, which is last already, nothing
			// changes.
			FailedSignInOrder.splice(FailedSignInOrder.end(), FailedSignInOrder, Entry.Place);
		}
		// A successful sign-in does not reset the count; it lasts until its window has ended or
		// the entry is dropped to make room.
		++Entry.Count;
	}

	// The plain tokens exist only in this reply, while the table keeps their hashes. Both hashes
	// share one row, so revoking by either of them ends the pair. Needs the data lock exclusively.
	Json IssueTokens(int64_t UserId)
	{
		const std::string Access = DevCrypto::RandomHex(32);
		const std::string Refresh = DevCrypto::RandomHex(32);
		FStatement Insert(Database, "INSERT INTO tokens (access_hash, refresh_hash, user_id, expires_at) VALUES (?, ?, ?, ?)");
		// The expiry applies to the access token. The refresh grant asks only whether the row is
		// revoked, so a refresh token still works after its access token has run out.
		Insert.Bind(1, DevCrypto::Sha256Hex(Access)).Bind(2, DevCrypto::Sha256Hex(Refresh)).Bind(3, UserId).Bind(4, NowSeconds() + Config.TokenLifetimeSeconds);
		Insert.Run();
		return Json{{"access_token", Access}, {"refresh_token", Refresh}, {"token_type", "Bearer"}, {"expires_in", Config.TokenLifetimeSeconds}};
	}

	// Picks the body of a 401 reply: a bare message, the AI endpoints' failure shape, or the one
	// with a "status" that the generation status route uses.
	enum class EAuthStyle
	{
		Message,
		Ai,
		Status
	};

	// The signed-in user of a bearer request, or nullopt with the 401 reply already written.
	std::optional<int64_t> Authenticate(const httplib::Request& Req, httplib::Response& Res, EAuthStyle Style = EAuthStyle::Message)
	{
		// Returns nullopt itself, so a refusal writes the reply and leaves Authenticate in one
		// statement.
		auto Refuse = [&](const std::string& Message)
		{
			if (Style == EAuthStyle::Ai)
			{
				SendAiFailure(Res, 401, Message, "unauthenticated");
			}
			else if (Style == EAuthStyle::Status)
			{
				SendJson(Res, 401, Json{{"status", "unauthenticated"}, {"error", Message}, {"message", Message}});
			}
			else
			{
				SendMessage(Res, 401, Message);
			}
			return std::nullopt;
		};
		const std::string Header = Req.get_header_value("Authorization");
		const std::string Prefix = "Bearer ";
		// A missing header reads as empty text and fails here too. The scheme is matched with its
		// capital B and exactly one space.
		if (Header.compare(0, Prefix.size(), Prefix) != 0)
		{
			return Refuse("Unauthenticated.");
		}
		const std::string Token = Header.substr(Prefix.size());
		if (!IsHex(Token, 64))
		{
			return Refuse("Unauthenticated.");
		}
		FStatement Query(Database, "SELECT user_id, expires_at, revoked FROM tokens WHERE access_hash = ?");
		Query.Bind(1, DevCrypto::Sha256Hex(Token));
		// An unknown token and a revoked one get the same answer.
		if (!Query.Step() || Query.ColumnInt(2) != 0)
		{
			return Refuse("Unauthenticated.");
		}
		// The token ends at the very second stored: with an expiry of 1000 it is refused from 1000
		// on.
		if (Query.ColumnInt(1) <= NowSeconds())
		{
			return Refuse("Token expired.");
		}
		return Query.ColumnInt(0);
	}

	// The request's body as a JSON object, or nullopt with the 422 reply already written.
	std::optional<Json> RequireObjectBody(const httplib::Request& Req, httplib::Response& Res)
	{
		std::optional<Json> Body = BodyObject(Req);
		if (!Body)
		{
			SendMessage(Res, 422, "The body must be a JSON object.");
		}
		return Body;
	}

	// The project id the route's path names, or nullopt with the 400 reply already written.
	std::optional<int64_t> RequireProjectId(const httplib::Request& Req, httplib::Response& Res)
	{
		// Takes the first group of the route's pattern, so it fits only routes whose first group
		// is the project id.
		const std::optional<int64_t> ProjectId = ParseId(Req.matches[1].str());
		if (!ProjectId)
		{
			SendMessage(Res, 400, "Invalid project id.");
		}
		return ProjectId;
	}

	// ---- catalog ------------------------------------------------------------------------------------------------

	std::set<int64_t> FavoritesOf(int64_t UserId)
	{
		std::set<int64_t> Ids;
		// Read once for each reply, so that the items on a page are looked up in memory and not
		// with a query each.
		FStatement Query(Database, "SELECT asset_id FROM favorites WHERE user_id = ?");
		Query.Bind(1, UserId);
		while (Query.Step())
		{
			Ids.insert(Query.ColumnInt(0));
		}
		return Ids;
	}

	Json ItemJson(const DevCatalog::FItem& Item, bool bFavorite) const
	{
		// May be null for an item without a known brand; the company then has an empty name but
		// still carries the item's slug as its code.
		const DevCatalog::FBrand* Brand = DevCatalog::GetCatalog().FindBrand(Item.BrandSlug);
		// Asset ids travel as text, here and in the variants' material ids, and ParseId reads them
		// back when a client sends them.
		const std::string Id = std::to_string(Item.Id);
		Json Variants = Json::array();
		for (const DevCatalog::FVariant& Variant : Item.Variants)
		{
			Json Ids = Json::array();
			for (int64_t MaterialId : Variant.MaterialIds)
			{
				Ids.push_back(std::to_string(MaterialId));
			}
			Variants.push_back(Json{{"nodeIndex", Variant.NodeIndex}, {"materialIndex", Variant.MaterialIndex}, {"materialIds", Ids}});
		}
		// Json keeps members in the order they are written. "Backdrop" in any spelling of its
		// capitals goes out in lower case; the other categories keep theirs.
		return Json{
			{"metadataVersion", 1},
			{"id", Id},
			{"name", Item.Name},
			{"gltfLink", FileUrl("models/" + Id + "/model.glb")},
			{"thumbnail", FileUrl("models/" + Id + "/model.png")},
			{"updatedAt", DevCatalog::GetCatalog().UpdatedAt},
			{"snapTo", Item.SnapTo},
			{"type", Item.bMaterial ? "material" : "model"},
			{"category", Lower(Item.Category) == "backdrop" ? std::string("backdrop") : Item.Category},
			{"price", Item.Price},
			{"physicalSizeXCm", Item.SizeXCm},
			{"physicalSizeYCm", Item.SizeYCm},
			{"tags", Item.Tags},
			{"favorite", bFavorite},
			{"company", Json{{"name", Brand ? Brand->Name : std::string()}, {"code", Item.BrandSlug}}},
			{"variants", Variants},
		};
	}

	bool MatchesSearch(const DevCatalog::FItem& Item, const std::string& Search) const
	{
		if (Search.empty())
		{
			return true;
		}
		// Lowered once here, as ContainsNoCase expects.
		const std::string Needle = Lower(Search);
		if (ContainsNoCase(Item.Name, Needle) || ContainsNoCase(Item.Category, Needle))
		{
			return true;
		}
		const DevCatalog::FBrand* Brand = DevCatalog::GetCatalog().FindBrand(Item.BrandSlug);
		// One hit is enough, and a hit is a part of the text: "oa" finds a tag "oak". The brand
		// and the tags are tried only when neither name nor category matched.
		return (Brand && ContainsNoCase(Brand->Name, Needle)) || std::any_of(Item.Tags.begin(), Item.Tags.end(), [&](const std::string& Tag)
																			 { return ContainsNoCase(Tag, Needle); });
	}

	// What a search body asks for. Page and PerPage hold the numbers as sent, even zero or
	// negative ones; PageJson brings them into range.
	struct FPageQuery
	{
		bool bMaterial = false;
		std::string Search;
		std::string Category;
		int64_t Page = 1;
		int64_t PerPage = 14;
	};

	// Reads the paging members of a search body; false with the 422 reply written when one has the wrong type.
	bool ReadPageBody(const httplib::Request& Req, httplib::Response& Res, FPageQuery& Out, Json* OutBody = nullptr)
	{
		const std::optional<Json> Body = RequireObjectBody(Req, Res);
		if (!Body)
		{
			return false;
		}
		// Handed on for routes that read further members, as the replacement search does with
		// "asset_id".
		if (OutBody)
		{
			*OutBody = *Body;
		}
		for (const char* Key : {"search", "category", "asset_type"})
		{
			const Json* Value = Member(*Body, Key);
			// Leaving a member out is fine. JSON null is a value of another type, though, and gets
			// the 422.
			if (Value && !Value->is_string())
			{
				SendMessage(Res, 422, std::string("\"") + Key + "\" must be a string.");
				return false;
			}
		}
		for (const char* Key : {"page", "per_page"})
		{
			const Json* Value = Member(*Body, Key);
			if (Value && !Value->is_number_integer())
			{
				SendMessage(Res, 422, std::string("\"") + Key + "\" must be an integer.");
				return false;
			}
		}
		// The types were checked above, so an empty result here can only mean that the member is
		// missing.
		const std::string AssetType = StringMember(*Body, "asset_type").value_or("model");
		if (AssetType != "model" && AssetType != "material")
		{
			SendMessage(Res, 422, "\"asset_type\" must be \"model\" or \"material\".");
			return false;
		}
		Out.bMaterial = AssetType == "material";
		Out.Search = StringMember(*Body, "search").value_or("");
		Out.Category = StringMember(*Body, "category").value_or("");
		Out.Page = Member(*Body, "page") ? Member(*Body, "page")->get<int64_t>() : 1;
		Out.PerPage = Member(*Body, "per_page") ? Member(*Body, "per_page")->get<int64_t>() : 14;
		return true;
	}

	Json PageJson(const std::vector<const DevCatalog::FItem*>& Items, int64_t Page, int64_t PerPage, const std::set<int64_t>& Favorites) const
	{
		// Out-of-range numbers are corrected instead of refused: a per_page of 0 becomes 1 and 500
		// becomes 100. With the page capped at 1,000,000 the products below stay near 100,000,000,
		// far from overflowing.
		PerPage = std::clamp<int64_t>(PerPage, 1, 100);
		Page = std::clamp<int64_t>(Page, 1, 1000000);
		const int64_t Total = static_cast<int64_t>(Items.size());
		// Division rounded up: 29 items at 14 a page give (29 + 13) / 14 = 3 pages. An empty list
		// still has one page.
		const int64_t LastPage = std::max<int64_t>(1, (Total + PerPage - 1) / PerPage);
		Json Data = Json::array();
		// For 29 items at 14 a page, page 3 covers only index 28. A page past the last one starts
		// beyond Total, so it runs no turn and gives an empty "data", not an error.
		for (int64_t Index = (Page - 1) * PerPage; Index < std::min(Total, Page * PerPage); ++Index)
		{
			Data.push_back(ItemJson(*Items[static_cast<size_t>(Index)], Favorites.count(Items[static_cast<size_t>(Index)]->Id) > 0));
		}
		return Json{{"meta", Json{{"current_page", Page}, {"last_page", LastPage}, {"per_page", PerPage}, {"total", Total}}}, {"data", Data}};
	}

	// The result points into the catalog and copies no item. It keeps catalog order, so the pages
	// of one search fit together from request to request.
	std::vector<const DevCatalog::FItem*> SelectItems(const std::function<bool(const DevCatalog::FItem&)>& Filter) const
	{
		std::vector<const DevCatalog::FItem*> Out;
		for (const DevCatalog::FItem& Item : DevCatalog::GetCatalog().Items)
		{
			if (Filter(Item))
			{
				Out.push_back(&Item);
			}
		}
		return Out;
	}

	// Every asset below a collection node, each once, in tree order.
	void CollectAssets(const DevCatalog::FCollection& Collection, std::vector<int64_t>& Out, int32_t Depth = 0) const
	{
		// The start counts as depth 0, so 17 levels are visited. The limit also ends the walk when
		// collections contain one another.
		if (Depth > 16)
		{
			return;
		}
		for (int64_t AssetId : Collection.AssetIds)
		{
			// A linear search where a set would lose the order. Out may already hold assets from
			// other roots, and those are not repeated either.
			if (std::find(Out.begin(), Out.end(), AssetId) == Out.end())
			{
				Out.push_back(AssetId);
			}
		}
		// A node's own assets come before those of its children; a child id that the catalog does
		// not know is passed over.
		for (int64_t ChildId : Collection.ChildIds)
		{
			if (const DevCatalog::FCollection* Child = DevCatalog::GetCatalog().FindCollection(ChildId))
			{
				CollectAssets(*Child, Out, Depth + 1);
			}
		}
	}

	Json TreeNode(const DevCatalog::FCollection& Collection, int32_t Depth = 0) const
	{
		Json Node{{"id", Collection.Id}, {"name", Collection.Name}, {"type", Collection.bHoldsAssets ? "assets" : "collection"}, {"thumbnail", FileUrl("collections/" + std::to_string(Collection.Id) + ".png")}, {"updatedAt", DevCatalog::GetCatalog().UpdatedAt}};
		// A node that holds assets has no "children" member at all, while a collection without
		// children gets an empty array. The depth limit ends trees that contain themselves.
		if (!Collection.bHoldsAssets && Depth < 16)
		{
			Json Children = Json::array();
			for (int64_t ChildId : Collection.ChildIds)
			{
				if (const DevCatalog::FCollection* Child = DevCatalog::GetCatalog().FindCollection(ChildId))
				{
					Children.push_back(TreeNode(*Child, Depth + 1));
				}
			}
			Node["children"] = Children;
		}
		return Node;
	}

	// The root nodes of a brand's tree, or of the organisation's own tree when the slug is empty.
	std::vector<const DevCatalog::FCollection*> TreeRoots(const std::string& BrandSlug, bool bMaterial) const
	{
		const DevCatalog::FCatalog& Catalog = DevCatalog::GetCatalog();
		std::set<int64_t> Children;
		for (const DevCatalog::FCollection& Collection : Catalog.Collections)
		{
			// Gathers each id that is somebody's child, across all brands; a collection that is
			// not among them is a root.
			Children.insert(Collection.ChildIds.begin(), Collection.ChildIds.end());
		}
		std::vector<const DevCatalog::FCollection*> Roots;
		for (const DevCatalog::FCollection& Collection : Catalog.Collections)
		{
			// The kind has to match as well, so the material roots of a brand do not show up in
			// its model tree.
			if (Collection.BrandSlug == BrandSlug && Collection.bMaterial == bMaterial && Children.count(Collection.Id) == 0)
			{
				Roots.push_back(&Collection);
			}
		}
		return Roots;
	}

	// ---- projects -----------------------------------------------------------------------------------------------

	struct FProject
	{
		// The light columns of a project row. The save file and thumbnail are left out, since
		// lists and ownership checks do not need them.
		int64_t Id = -1;
		int64_t OwnerId = -1;
		std::string Name;
		std::string Description;
		std::string UpdatedAt;
	};

	// The owner's id stays inside the service.
	static Json ProjectJson(const FProject& Project)
	{
		return Json{{"id", Project.Id}, {"name", Project.Name}, {"description", Project.Description}, {"updatedAt", Project.UpdatedAt}};
	}

	// Id and owner are tested in one query, so someone else's project looks exactly like one that
	// does not exist and the routes answer 404 for both.
	std::optional<FProject> OwnProject(int64_t UserId, int64_t ProjectId)
	{
		FStatement Query(Database, "SELECT id, owner_id, name, description, updated_at FROM projects WHERE id = ? AND owner_id = ?");
		Query.Bind(1, ProjectId).Bind(2, UserId);
		if (!Query.Step())
		{
			return std::nullopt;
		}
		return FProject{Query.ColumnInt(0), Query.ColumnInt(1), Query.ColumnText(2), Query.ColumnText(3), Query.ColumnText(4)};
	}

	// ---- test hooks ---------------------------------------------------------------------------------------------

	static bool IsLoopback(const std::string& Address)
	{
		// The third form is how an IPv4 loopback peer appears on an IPv6 socket.
		return Address == "127.0.0.1" || Address == "::1" || Address == "::ffff:127.0.0.1";
	}

	void RecordRequest(const httplib::Request& Req)
	{
		Json Headers = Json::object();
		for (const auto& [Name, Value] : Req.headers)
		{
			// The library adds these four to the headers itself; the client did not send them. Of
			// a header sent more than once only the last value is kept, since Headers is an
			// object.
			if (Name != "REMOTE_ADDR" && Name != "REMOTE_PORT" && Name != "LOCAL_ADDR" && Name != "LOCAL_PORT")
			{
				Headers[Name] = Value;
			}
		}
		Json Query = Json::object();
		for (const auto& [Name, Value] : Req.params)
		{
			Query[Name] = Value;
		}
		Json Entry{{"method", Req.method}, {"path", Req.path}, {"target", Req.target}, {"query", Query}, {"headers", Headers}};
		// The library keeps no body of a multipart upload, only its parts: the bytes as they came are logged instead.
		const std::string Body = Req.body.empty() && Req.is_multipart_form_data() ? FDevHttpServer::ReceivedBody() : Req.body;
		// Bodies that are not UTF-8 text (uploads) are kept as Base64 so that the log stays valid JSON.
		const Json Probe = Body;
		// A dump in its default mode throws on bytes that are not UTF-8. That is the whole test,
		// and the text it makes is thrown away.
		bool bText = true;
		try
		{
			(void)Probe.dump();
		}
		catch (const Json::exception&)
		{
			bText = false;
		}
		Entry[bText ? "body" : "body_base64"] = bText ? Body : DevCrypto::Base64Encode(Body);
		Json Parts = Json::array();
		for (const auto& [Name, Part] : Req.files)
		{
			// Each part is logged with its size and hash, so a test can compare an upload without
			// the log carrying its content a second time.
			Parts.push_back(Json{{"name", Part.name}, {"filename", Part.filename}, {"content_type", Part.content_type}, {"size", Part.content.size()}, {"sha256", DevCrypto::Sha256Hex(Part.content)}});
		}
		Entry["parts"] = Parts;
		// Taken only now that the entry is complete, so parallel requests wait for each other just
		// for the append.
		std::lock_guard<std::mutex> Lock(HookMutex);
		RequestLog.push_back(Entry);
	}

	std::optional<FScriptedReply> TakeScript(const httplib::Request& Req)
	{
		std::lock_guard<std::mutex> Lock(HookMutex);
		for (auto It = Scripts.begin(); It != Scripts.end(); ++It)
		{
			// The earliest script that fits wins, so two scripts for the same path answer one
			// request after the other in the order they were queued.
			if (It->Method == Req.method && It->Path == Req.path)
			{
				FScriptedReply Reply = *It;
				// A script for 3 uses goes to 2, then 1, and is erased on its third use. One with
				// 0 takes neither branch and stays. The reply was copied above because erasing
				// destroys the original.
				if (It->Times == 1)
				{
					Scripts.erase(It);
				}
				else if (It->Times > 1)
				{
					--It->Times;
				}
				return Reply;
			}
		}
		return std::nullopt;
	}

	// Closes the request's connection without a reply: the socket is found by its two port numbers.
	static void DropConnection(const httplib::Request& Req)
	{
		std::error_code Error;
		for (const fs::directory_entry& Entry : fs::directory_iterator("/proc/self/fd", Error))
		{
			// The entries are named after descriptor numbers. ParseId refuses "0", so descriptor 0
			// is passed over.
			const std::optional<int64_t> Fd = ParseId(Entry.path().filename().string());
			if (!Fd)
			{
				continue;
			}
			sockaddr_storage Local{};
			sockaddr_storage Peer{};
			socklen_t LocalLength = sizeof(Local);
			socklen_t PeerLength = sizeof(Peer);
			// Files, pipes and the listening socket fail one of the two calls and are skipped.
			if (getsockname(static_cast<int>(*Fd), reinterpret_cast<sockaddr*>(&Local), &LocalLength) != 0 || getpeername(static_cast<int>(*Fd), reinterpret_cast<sockaddr*>(&Peer), &PeerLength) != 0)
			{
				continue;
			}
			auto PortOf = [](const sockaddr_storage& Address)
			{
				return Address.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in&>(Address).sin_port) : Address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(Address).sin6_port)
																																					: 0;
			};
			// The pair of ports names one connection. A client in the same process has a socket
			// for it too, but with the two ports the other way round, so that one is not taken.
			if (PortOf(Local) == Req.local_port && PortOf(Peer) == Req.remote_port)
			{
				// Shut down and not closed: the descriptor still belongs to the library, and
				// closing it here could free its number for another connection while the library
				// still uses it.
				shutdown(static_cast<int>(*Fd), SHUT_RDWR);
				return;
			}
		}
	}

	// ---- routing ------------------------------------------------------------------------------------------------

	using FHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

	// How Wrap holds the data lock around a handler: shared for Read, exclusively for Write. A
	// handler that writes to the database or the sign-in table under Read would race with the
	// other readers.
	enum class EDataAccess
	{
		Read,
		Write,
		// The handler takes the data lock itself, for as long as it needs it.
		HandlerLocks
	};

	// The request's body as a JSON object, or nullopt when it is none.
	static std::optional<Json> BodyObject(const httplib::Request& Req)
	{
		// Wrap has parsed the body before taking the lock, and this hands out a copy of the
		// result. Only a request that did not come through Wrap is parsed here.
		return CurrentBody.Request == &Req ? CurrentBody.Object : ParseObject(Req.body);
	}

	// Scripted replies of the test hooks stand in for whole downloads, so they take the upload cap too.
	static bool CarriesFiles(const httplib::Request& Req)
	{
		// A route that is not listed gets the small cap, so a new upload route has to be added
		// here. rfind with position 0 tests for a prefix, which lets PATCH match with any project
		// id.
		return Req.path == "/api/v1/projects/save" || (Req.method == "PATCH" && Req.path.rfind("/api/v1/projects/", 0) == 0) || Req.path == "/api/v1/floor-plan/extract" || Req.path == "/api/v1/image-to-3d/generate" || Req.path == "/__admin/files" ||
			   Req.path == "/__admin/scripts";
	}

	// Bodies that carry files may be as large as the upload cap; every other one is a small JSON document.
	size_t BodyCapFor(const httplib::Request& Req) const
	{
		// The smaller of the two caps, so a JSON limit set above the overall one has no effect.
		return CarriesFiles(Req) ? Config.MaxBodyBytes : std::min(Config.MaxJsonBodyBytes, Config.MaxBodyBytes);
	}

	// Judged from the headers, before a byte of the body is read.
	bool RefuseAnnouncedBody(const httplib::Request& Req, httplib::Response& Res)
	{
		const std::string Length = Req.get_header_value("Content-Length");
		// Either there is no body or it comes in chunks; Wrap measures those once they have
		// arrived.
		if (Length.empty())
		{
			return false;
		}
		char* End = nullptr;
		// strtoull sets errno when a number is too large but never clears it, so an old value
		// would look like a failure.
		errno = 0;
		const unsigned long long Announced = std::strtoull(Length.c_str(), &End, 10);
		// The whole header has to be one number within the cap. "12x" leaves End at the x and is
		// refused, as is a number that does not fit the type.
		if (errno == 0 && End && *End == '\0' && Announced <= BodyCapFor(Req))
		{
			return false;
		}
		SendMessage(Res, 413, "The request body is too large.");
		// The body is still on its way, and on a connection kept open its bytes would be read as
		// the next request.
		FDevHttpServer::CloseAfterResponse();
		return true;
	}

	// Puts around a handler what the application routes share, in this order: size, nesting, test
	// hooks, parsed body, data lock, handler, and a 500 for an exception. A request refused or
	// answered by a script early on never waits for the data lock.
	FHandler Wrap(FHandler Handler, EDataAccess Access)
	{
		return [this, Access, Handler = std::move(Handler)](const httplib::Request& Req, httplib::Response& Res)
		{
			// A chunked body announces no length, so it is measured once it is in.
			if (Req.body.size() > BodyCapFor(Req))
			{
				SendMessage(Res, 413, "The request body is too large.");
				return;
			}
			// Multipart and form bodies are not JSON: the library has already split them into
			// parts or parameters, which the handlers read instead.
			const bool bJson = !Req.body.empty() && !Req.is_multipart_form_data() && Req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0;
			if (bJson && IsNestedTooDeeply(Req.body))
			{
				SendMessage(Res, 400, "The body is nested too deeply.");
				return;
			}
			if (Config.bTestHooks)
			{
				// Logged before a script is looked for, so requests answered by a script are in
				// the log as well.
				RecordRequest(Req);
				if (std::optional<FScriptedReply> Script = TakeScript(Req))
				{
					if (Script->DelayMs > 0)
					{
						// No lock is held yet, so a delayed reply keeps only its own worker busy.
						std::this_thread::sleep_for(std::chrono::milliseconds(Script->DelayMs));
					}
					if (Script->bDrop)
					{
						DropConnection(Req);
						// When no socket matched the two ports, the client gets this 500 in place
						// of a cut connection.
						Res.status = 500;
						return;
					}
					Res.status = Script->Status;
					Res.set_content(Script->Body, Script->ContentType.c_str());
					return;
				}
			}
			// Its destructor clears the thread's body however the handler ends, by an exception
			// too. Otherwise a later request that happens to lie at the same address could be
			// taken for this one.
			struct FBodyScope
			{
				~FBodyScope() { CurrentBody = FParsedBody(); }
			} BodyScope;
			CurrentBody.Request = &Req;
			CurrentBody.Object = bJson ? ParseObject(Req.body) : std::nullopt;
			try
			{
				if (Access == EDataAccess::HandlerLocks)
				{
					Handler(Req, Res);
				}
				else if (Access == EDataAccess::Read)
				{
					std::shared_lock<std::shared_mutex> Lock(DataMutex);
					Handler(Req, Res);
				}
				else
				{
					std::unique_lock<std::shared_mutex> Lock(DataMutex);
					Handler(Req, Res);
				}
			}
			catch (const std::exception&)
			{
				// Replaces whatever status and body the handler had set so far. The lock is
				// already free, since leaving the try block released it. The exception's own text
				// is not passed on.
				SendMessage(Res, 500, "Internal error.");
			}
		};
	}

	// GET handlers only read, unless they say otherwise.
	void Get(const std::string& Pattern, FHandler Handler, EDataAccess Access = EDataAccess::Read) { Server.Get(Pattern, Wrap(std::move(Handler), Access)); }
	// Has the data to itself by default; a route that only reads, or that hashes passwords, uses
	// one of the two variants below.
	void Post(const std::string& Pattern, FHandler Handler) { Server.Post(Pattern, Wrap(std::move(Handler), EDataAccess::Write)); }
	// Searches and look-ups that only read, though sent as POST for their bodies: they share the data lock.
	void PostReading(const std::string& Pattern, FHandler Handler) { Server.Post(Pattern, Wrap(std::move(Handler), EDataAccess::Read)); }
	void PostTakingItsLock(const std::string& Pattern, FHandler Handler) { Server.Post(Pattern, Wrap(std::move(Handler), EDataAccess::HandlerLocks)); }
	void Patch(const std::string& Pattern, FHandler Handler) { Server.Patch(Pattern, Wrap(std::move(Handler), EDataAccess::Write)); }
	void Delete(const std::string& Pattern, FHandler Handler) { Server.Delete(Pattern, Wrap(std::move(Handler), EDataAccess::Write)); }

	void ServeFile(httplib::Response& Res, const fs::path& Path, const char* ContentType)
	{
		// Read in full before anything is answered, so a missing file can still become a 404. Path
		// must be built from checked parts, since it is opened as given.
		const std::optional<std::string> Bytes = ReadFile(Path);
		if (!Bytes)
		{
			SendMessage(Res, 404, "Not found.");
			return;
		}
		Res.status = 200;
		Res.set_content(*Bytes, ContentType);
	}

	void RegisterRoutes();
	void RegisterAuthRoutes();
	void RegisterOAuthRoutes();
	void RegisterCatalogRoutes();
	void RegisterAiRoutes();
	void RegisterProjectRoutes();
	void RegisterFileRoutes();
	void RegisterHookRoutes();
};

void FDevService::FImpl::RegisterRoutes()
{
	RegisterAuthRoutes();
	RegisterOAuthRoutes();
	RegisterCatalogRoutes();
	RegisterAiRoutes();
	RegisterProjectRoutes();
	RegisterFileRoutes();
	// Without the flag these routes do not exist, and their addresses answer like any unknown
	// path.
	if (Config.bTestHooks)
	{
		RegisterHookRoutes();
	}
	Server.set_logger([this](const httplib::Request& Req, const httplib::Response& Res)
					  {
			// Path and status only: queries, headers and bodies carry codes, tokens and passwords.
			if (Config.bLogRequests)
			{
				// Cut to 200 characters, and control characters turn into '?' below, so that one
				// request stays one line of the log.
				std::string Path = Req.path.substr(0, 200);
				for (char& C : Path)
				{
					C = static_cast<unsigned char>(C) < 0x20 || C == 0x7F ? '?' : C;
				}
				std::printf("%s %s %d\n", Req.method.c_str(), Path.c_str(), Res.status);
				// Output to a pipe or file is buffered, so without this a line would show up late.
				std::fflush(stdout);
			} });
}

void FDevService::FImpl::RegisterAuthRoutes()
{
	// The handler takes the data lock itself, to hash the password without it.
	PostTakingItsLock("/api/v1/auth/token", [this](const httplib::Request& Req, httplib::Response& Res)
					  {
			const std::optional<Json> Body = BodyObject(Req);
			const std::optional<std::string> Email = Body ? StringMember(*Body, "email") : std::nullopt;
			const std::optional<std::string> Password = Body ? StringMember(*Body, "password") : std::nullopt;
			if (!Email || !Password || Email->empty() || Password->empty())
			{
				SendMessage(Res, 422, "E-mail and password are required.");
				return;
			}
			// Starts without a mutex. CheckCredentials puts the exclusive lock in, and it is then
			// held to the end of the handler, through the counting of a failure or the issuing of
			// tokens.
			std::unique_lock<std::shared_mutex> Lock;
			bool bLockedOut = false;
			const std::optional<FUser> User = CheckCredentials(*Email, *Password, Lock, bLockedOut);
			// Tested before User, which is empty in this case too; the other way round the attempt
			// would be answered as a wrong password.
			if (bLockedOut)
			{
				SendMessage(Res, 429, "Too many failed sign-ins. Try again in a few minutes.");
				return;
			}
			if (!User)
			{
				NoteFailedSignIn(*Email);
				SendMessage(Res, 401, "Invalid e-mail or password.");
				return;
			}
			if (User->bTwoFactor)
			{
				const Json* Code = Member(*Body, "two_factor_code");
				// The password was right but no code came, so the client is asked for one. This is
				// not counted as a failed sign-in.
				if (!Code || (Code->is_string() && Code->get<std::string>().empty()))
				{
					SendJson(Res, 403, Json { { "message", "Two-factor code required." }, { "two_factor_required", true } });
					return;
				}
				// A code of the wrong type or value counts towards the lock-out just as a wrong
				// password does, so the two share the ten attempts.
				if (!Code->is_string() || !CheckTwoFactorCode(*User, Code->get<std::string>()))
				{
					NoteFailedSignIn(*Email);
					SendMessage(Res, 401, "Invalid two-factor code.");
					return;
				}
			}
			SendJson(Res, 200, IssueTokens(User->Id)); });

	Post("/api/v1/logout", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			if (!Authenticate(Req, Res))
			{
				return;
			}
			// Authenticate has already checked the header, so cutting off the 7 characters of
			// "Bearer " leaves the token. Its row holds the refresh token too, so logging out ends
			// both.
			const std::string Token = Req.get_header_value("Authorization").substr(7);
			FStatement Revoke(Database, "UPDATE tokens SET revoked = 1 WHERE access_hash = ?");
			Revoke.Bind(1, DevCrypto::Sha256Hex(Token)).Run();
			SendMessage(Res, 200, "Logged out."); });

	Post("/api/v1/activity/heartbeat", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			// Keeps one row per user: the first heartbeat inserts it, later ones move last_seen.
			FStatement Touch(Database, "INSERT INTO activity (user_id, last_seen) VALUES (?, ?) ON CONFLICT(user_id) DO UPDATE SET last_seen = excluded.last_seen");
			Touch.Bind(1, *UserId).Bind(2, NowSeconds()).Run();
			SendJson(Res, 200, Json { { "status", "ok" } }); });

	Get("/api/v1/apps/drevanto/version", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string Current = Req.get_param_value("current_version");
			// CompareVersions treats all that is not a dot as a digit, so other text has to be
			// stopped here.
			if (!IsVersionText(Current))
			{
				SendMessage(Res, 422, "\"current_version\" must be a dotted version number.");
				return;
			}
			// An equal or newer version gets false, and the address and text then go out empty.
			const bool bHasUpdate = CompareVersions(Current, Config.LatestVersion) < 0;
			SendJson(Res, 200, Json { { "has_update", bHasUpdate }, { "latest_version", Config.LatestVersion }, { "download_url", bHasUpdate ? Root + "/downloads/latest" : std::string() }, { "update_text", bHasUpdate ? Config.UpdateText : std::string() } }); });

	Get("/downloads/latest", [this](const httplib::Request&, httplib::Response& Res)
		{
			Res.status = 200;
			Res.set_content("<!doctype html><title>Download</title><p>Version " + HtmlEscape(Config.LatestVersion) + " is built from source on this machine.</p>", "text/html; charset=utf-8"); });

	Post("/api/v1/user", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<FUser> User = UserById(*UserId);
			if (!User)
			{
				SendMessage(Res, 404, "User not found.");
				return;
			}
			const std::string Folder = std::string("org/") + OrganisationSlug + "/";
			char Colour[8];
			// 46, 111, 158 becomes #2E6F9E. The buffer holds the '#', six digits and the closing
			// null.
			std::snprintf(Colour, sizeof(Colour), "#%02X%02X%02X", OrganisationColour.R, OrganisationColour.G, OrganisationColour.B);
			SendJson(Res, 200, Json {
								   { "id", User->Id },
								   { "name", User->Name },
								   { "email", User->Email },
								   { "organization", Json {
														 { "name", OrganisationName },
														 { "slug", OrganisationSlug },
														 { "avatar", FileUrl(Folder + "avatar.png") },
														 { "banner", FileUrl(Folder + "banner.png") },
														 { "login_image", FileUrl(Folder + "login_image.png") },
														 { "primary_color", Colour },
													 } },
							   }); });

	Get("/forgot-password", [this](const httplib::Request&, httplib::Response& Res)
		{
			Res.status = 200;
			Res.set_content("<!doctype html><title>Forgot password</title><p>This local service has no password reset. The demo account's password is printed when the service starts, and can be set with --demo-password.</p>", "text/html; charset=utf-8"); });
}

void FDevService::FImpl::RegisterOAuthRoutes()
{
	// The checked parameters of one sign-in. The form carries them in hidden fields, so the
	// service stores nothing between showing the page and the post, and the post has them checked
	// again from the start.
	struct FAuthorizeRequest
	{
		std::string ClientId;
		std::string RedirectUri;
		std::string Challenge;
		std::string State;
		std::string Scope;
	};
	// The authorisation request's parameters, from the query or the posted form; an error text when one is wrong.
	auto ReadAuthorize = [this](const httplib::Request& Req, FAuthorizeRequest& Out) -> std::string
	{
		if (Req.get_param_value("response_type") != "code")
		{
			return "response_type must be code.";
		}
		Out.ClientId = Req.get_param_value("client_id");
		if (!IsUuid(Out.ClientId))
		{
			return "client_id must be a UUID.";
		}
		Out.RedirectUri = Req.get_param_value("redirect_uri");
		// Compared as a whole with the service's own callback, so a code is never sent to another
		// address.
		if (Out.RedirectUri != Root + "/auth/callback")
		{
			return "redirect_uri is not registered for this client.";
		}
		Out.Challenge = Req.get_param_value("code_challenge");
		// A SHA-256 digest is 32 bytes, or 256 bits; at 6 bits a character that takes 43
		// characters without padding. Base64url has no '.' or '~', which IsUnreservedText would
		// let through.
		if (!IsUnreservedText(Out.Challenge, 43, 43) || Out.Challenge.find_first_of(".~") != std::string::npos)
		{
			return "code_challenge must be a 43-character base64url SHA-256 digest.";
		}
		if (Req.get_param_value("code_challenge_method") != "S256")
		{
			return "code_challenge_method must be S256.";
		}
		Out.State = Req.get_param_value("state");
		// The redirects append the state as it is, so it may hold only characters that need no
		// encoding.
		if (!IsUnreservedText(Out.State, 1, 128))
		{
			return "state is missing or malformed.";
		}
		Out.Scope = Req.get_param_value("scope");
		if (Out.Scope.size() > 512 || !std::all_of(Out.Scope.begin(), Out.Scope.end(), [](char C)
												   { return std::isalnum(static_cast<unsigned char>(C)) || C == '-' || C == ' ' || C == '_'; }))
		{
			return "scope is malformed.";
		}
		// Empty text means that everything was in order; Out may be used only then.
		return std::string();
	};

	// The title is escaped here, but Inner goes in as HTML, so whoever builds it has to escape the
	// values it contains.
	auto Page = [](const std::string& Title, const std::string& Inner)
	{
		return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(Title) + "</title></head><body style=\"font-family:sans-serif;max-width:28em;margin:3em auto\">" + Inner + "</body></html>";
	};

	auto Form = [Page](const FAuthorizeRequest& Request, const std::string& Notice)
	{
		std::string Hidden;
		// The two constant values are the only ones ReadAuthorize accepts, so they need not be
		// carried in the request.
		const std::pair<const char*, std::string> Fields[] = {
			{"response_type", "code"},
			{"client_id", Request.ClientId},
			{"redirect_uri", Request.RedirectUri},
			{"code_challenge", Request.Challenge},
			{"code_challenge_method", "S256"},
			{"state", Request.State},
			{"scope", Request.Scope},
		};
		for (const auto& [Name, Value] : Fields)
		{
			Hidden += std::string("<input type=\"hidden\" name=\"") + Name + "\" value=\"" + HtmlEscape(Value) + "\">";
		}
		const std::string Inner = "<h1>Sign in</h1>" + (Notice.empty() ? std::string() : "<p><strong>" + HtmlEscape(Notice) + "</strong></p>") +
								  "<form method=\"post\" action=\"/oauth/authorize\">" + Hidden +
								  "<p><label>E-mail <input name=\"email\" type=\"email\"></label></p><p><label>Password <input name=\"password\" type=\"password\"></label></p>"
								  "<p><label>Two-factor code <input name=\"two_factor_code\" inputmode=\"numeric\" maxlength=\"6\"></label></p>"
								  "<p><button name=\"decision\" value=\"allow\">Sign in</button> <button name=\"decision\" value=\"deny\">Cancel</button></p></form>";
		return Page("Sign in", Inner);
	};

	Get("/oauth/authorize", [ReadAuthorize, Page, Form](const httplib::Request& Req, httplib::Response& Res)
		{
			FAuthorizeRequest Request;
			const std::string Problem = ReadAuthorize(Req, Request);
			// A wrong request is explained on a page and not sent back to redirect_uri, which may
			// be the very parameter that was refused.
			Res.status = Problem.empty() ? 200 : 400;
			Res.set_content(Problem.empty() ? Form(Request, std::string()) : Page("Sign-in request refused", "<p>" + HtmlEscape(Problem) + "</p>"), "text/html; charset=utf-8"); });

	PostTakingItsLock("/oauth/authorize", [this, ReadAuthorize, Page, Form](const httplib::Request& Req, httplib::Response& Res)
					  {
			FAuthorizeRequest Request;
			const std::string Problem = ReadAuthorize(Req, Request);
			if (!Problem.empty())
			{
				Res.status = 400;
				Res.set_content(Page("Sign-in request refused", "<p>" + HtmlEscape(Problem) + "</p>"), "text/html; charset=utf-8");
				return;
			}
			// Comes before the credentials are looked at, so cancelling needs no password and
			// counts as no failure.
			if (Req.get_param_value("decision") == "deny")
			{
				Res.set_redirect(Request.RedirectUri + "?error=access_denied&state=" + Request.State, 302);
				return;
			}
			const std::string Email = Req.get_param_value("email");
			std::unique_lock<std::shared_mutex> Lock;
			bool bLockedOut = false;
			// Empty fields are not refused beforehand: they fail like any wrong password and are
			// counted under the e-mail given.
			const std::optional<FUser> User = CheckCredentials(Email, Req.get_param_value("password"), Lock, bLockedOut);
			if (bLockedOut)
			{
				Res.status = 429;
				// The form is shown again with the same parameters, so the user can try once more
				// without going back to the application.
				Res.set_content(Form(Request, "Too many failed sign-ins. Try again in a few minutes."), "text/html; charset=utf-8");
				return;
			}
			if (!User)
			{
				NoteFailedSignIn(Email);
				Res.status = 401;
				Res.set_content(Form(Request, "Invalid e-mail or password."), "text/html; charset=utf-8");
				return;
			}
			// The form has had a field for the code from the start, so leaving it empty is a
			// failed attempt here, unlike in the JSON sign-in, which first asks for it.
			if (User->bTwoFactor && !CheckTwoFactorCode(*User, Req.get_param_value("two_factor_code")))
			{
				NoteFailedSignIn(Email);
				Res.status = 401;
				Res.set_content(Form(Request, "Enter the six-digit two-factor code."), "text/html; charset=utf-8");
				return;
			}
			// The code itself goes only into the redirect; the table keeps its hash, with the
			// client, address and challenge that the token request will be compared with.
			const std::string Code = DevCrypto::RandomHex(32);
			FStatement Insert(Database, "INSERT INTO codes (code_hash, user_id, client_id, redirect_uri, challenge, created_at) VALUES (?, ?, ?, ?, ?, ?)");
			Insert.Bind(1, DevCrypto::Sha256Hex(Code)).Bind(2, User->Id).Bind(3, Request.ClientId).Bind(4, Request.RedirectUri).Bind(5, Request.Challenge).Bind(6, NowSeconds());
			Insert.Run();
			Res.set_redirect(Request.RedirectUri + "?code=" + Code + "&state=" + Request.State, 302); });

	Get("/auth/callback", [Page](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string Code = Req.get_param_value("code");
			const std::string State = Req.get_param_value("state");
			const std::string Error = Req.get_param_value("error");
			std::string Link;
			// The parameters come from the browser's address and are checked afresh, as nothing
			// proves that the redirect above made them. An error takes precedence over a code.
			if (!Error.empty() && IsUnreservedText(Error, 1, 64))
			{
				// A malformed state is dropped here, and the error still gets through. A code
				// without a proper state gives no link at all.
				Link = "tarvonel://auth?error=" + Error + (IsUnreservedText(State, 1, 128) ? "&state=" + State : std::string());
			}
			else if (IsHex(Code, 64) && IsUnreservedText(State, 1, 128))
			{
				Link = "tarvonel://auth?code=" + Code + "&state=" + State;
			}
			if (Link.empty())
			{
				Res.status = 400;
				Res.set_content(Page("Sign-in failed", "<p>The sign-in answer is malformed.</p>"), "text/html; charset=utf-8");
				return;
			}
			// Escaped once for its three uses below: the immediate refresh, the link and the text
			// to copy. The '&' between the parameters becomes &amp;, which the browser turns back.
			const std::string Escaped = HtmlEscape(Link);
			Res.status = 200;
			Res.set_content(Page("Return to the application", "<meta http-equiv=\"refresh\" content=\"0;url=" + Escaped + "\"><h1>Signed in</h1><p><a href=\"" + Escaped + "\">Return to the application</a>.</p><p>If nothing happens, paste this address into the application:</p><p><code>" + Escaped + "</code></p>"), "text/html; charset=utf-8"); });

	Post("/oauth/token", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			auto Refuse = [&Res](int32_t Status, const char* Error, const std::string& Description)
			{
				SendJson(Res, Status, Json { { "error", Error }, { "error_description", Description }, { "message", Description } });
			};
			// Only the beginning is compared, so a charset after the type is accepted.
			if (Req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
			{
				Refuse(400, "invalid_request", "The token request must be form-encoded.");
				return;
			}
			const std::string GrantType = Req.get_param_value("grant_type");
			if (GrantType == "refresh_token")
			{
				const std::string Refresh = Req.get_param_value("refresh_token");
				// The expiry is left out on purpose of this query's conditions: a refresh is asked
				// for just when the access token has run out.
				FStatement Query(Database, "SELECT user_id FROM tokens WHERE refresh_hash = ? AND revoked = 0");
				Query.Bind(1, DevCrypto::Sha256Hex(Refresh));
				// The form of the token is tested first, so the query does not run for anything
				// that cannot be one.
				if (!IsHex(Refresh, 64) || !Query.Step())
				{
					Refuse(400, "invalid_grant", "The refresh token is not valid.");
					return;
				}
				const int64_t UserId = Query.ColumnInt(0);
				// The old pair is revoked before the new one is made, so a refresh token works
				// once. The exclusive lock keeps two requests with the same token from both
				// passing the query above.
				FStatement Revoke(Database, "UPDATE tokens SET revoked = 1 WHERE refresh_hash = ?");
				Revoke.Bind(1, DevCrypto::Sha256Hex(Refresh)).Run();
				SendJson(Res, 200, IssueTokens(UserId));
				return;
			}
			if (GrantType != "authorization_code")
			{
				Refuse(400, "unsupported_grant_type", "grant_type must be authorization_code or refresh_token.");
				return;
			}
			const std::string Code = Req.get_param_value("code");
			const std::string Verifier = Req.get_param_value("code_verifier");
			if (!IsHex(Code, 64))
			{
				Refuse(400, "invalid_grant", "The authorization code is not valid.");
				return;
			}
			FStatement Query(Database, "SELECT user_id, client_id, redirect_uri, challenge, created_at, used FROM codes WHERE code_hash = ?");
			Query.Bind(1, DevCrypto::Sha256Hex(Code));
			// Column 5 is the used flag; a spent code gets the same answer as an unknown one.
			if (!Query.Step() || Query.ColumnInt(5) != 0)
			{
				Refuse(400, "invalid_grant", "The authorization code is not valid.");
				return;
			}
			const int64_t UserId = Query.ColumnInt(0);
			const std::string ClientId = Query.ColumnText(1);
			const std::string RedirectUri = Query.ColumnText(2);
			const std::string Challenge = Query.ColumnText(3);
			const int64_t CreatedAt = Query.ColumnInt(4);
			// One attempt per code: a wrong verifier spends it too, so verifiers cannot be guessed.
			FStatement Spend(Database, "UPDATE codes SET used = 1 WHERE code_hash = ?");
			// Because this comes before the checks that follow, a code that arrives too late or
			// from another client is spent as well.
			Spend.Bind(1, DevCrypto::Sha256Hex(Code)).Run();
			// A code 600 seconds old still passes; at 601 it is refused.
			if (NowSeconds() - CreatedAt > 600)
			{
				Refuse(400, "invalid_grant", "The authorization code has expired.");
				return;
			}
			if (Req.get_param_value("client_id") != ClientId || Req.get_param_value("redirect_uri") != RedirectUri)
			{
				Refuse(400, "invalid_grant", "client_id or redirect_uri do not match the authorization request.");
				return;
			}
			// Proves that the caller is the one who began the sign-in: only it knows the verifier
			// whose hash was sent as the challenge. The form of the verifier is tested before it
			// is hashed.
			if (!DevCrypto::IsValidPkceVerifier(Verifier) || !DevCrypto::ConstantTimeEquals(DevCrypto::PkceChallenge(Verifier), Challenge))
			{
				Refuse(400, "invalid_grant", "The code verifier does not match the code challenge.");
				return;
			}
			SendJson(Res, 200, IssueTokens(UserId)); });
}

void FDevService::FImpl::RegisterCatalogRoutes()
{
	Get("/api/v1/brands", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			if (!Authenticate(Req, Res))
			{
				return;
			}
			Json Brands = Json::array();
			for (const DevCatalog::FBrand& Brand : DevCatalog::GetCatalog().Brands)
			{
				Brands.push_back(Json { { "name", Brand.Name }, { "slug", Brand.Slug }, { "imageUrl", FileUrl("brands/" + Brand.Slug + ".png") }, { "updatedAt", DevCatalog::GetCatalog().UpdatedAt } });
			}
			SendJson(Res, 200, Brands); });

	Get(R"(/api/v1/(models|materials)/categories)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			if (!Authenticate(Req, Res))
			{
				return;
			}
			// The first group of the pattern is one of just two words, so whatever is not
			// "materials" is "models".
			const bool bMaterial = Req.matches[1] == "materials";
			Json Categories = Json::array();
			for (const DevCatalog::FCategory& Category : DevCatalog::GetCatalog().Categories)
			{
				if (Category.bMaterial == bMaterial)
				{
					Categories.push_back(Json { { "name", Category.Name }, { "imageUrl", FileUrl(std::string("categories/") + (bMaterial ? "material-" : "model-") + Category.Slug + ".png") } });
				}
			}
			SendJson(Res, 200, Categories); });

	PostReading("/api/v1/assets", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<Json> Body = RequireObjectBody(Req, Res);
			if (!Body)
			{
				return;
			}
			const std::set<int64_t> Favorites = FavoritesOf(*UserId);
			Json Reply = Json::object();
			for (const char* Key : { "models", "materials" })
			{
				const Json* Ids = Member(*Body, Key);
				// Leaving a list out is allowed; only a value of another type or an overlong list
				// is refused, and then the whole request with it.
				if (Ids && (!Ids->is_array() || Ids->size() > 5000))
				{
					SendMessage(Res, 422, std::string("\"") + Key + "\" must be an array of at most 5000 ids.");
					return;
				}
				const bool bMaterial = std::string(Key) == "materials";
				Json Items = Json::array();
				std::set<int64_t> Seen;
				// A missing list is walked as an empty one, so the reply has both keys whatever
				// was asked for.
				for (const Json& Id : Ids ? *Ids : Json::array())
				{
					// Ids that are not catalog ids (local items, hostile text) are left out of the answer.
					const std::optional<int64_t> Parsed = Id.is_string() ? ParseId(Id.get<std::string>()) : std::nullopt;
					const DevCatalog::FItem* Item = Parsed ? DevCatalog::GetCatalog().FindItem(*Parsed) : nullptr;
					// Repeats and ids of the other kind are left out without an error: ["5","5"]
					// gives at most one item. The insert comes last, so only accepted ids are
					// remembered. The answer keeps the order of the request.
					if (Item && Item->bMaterial == bMaterial && Seen.insert(Item->Id).second)
					{
						Items.push_back(ItemJson(*Item, Favorites.count(Item->Id) > 0));
					}
				}
				Reply[Key] = Items;
			}
			SendJson(Res, 200, Reply); });

	Post(R"(/api/v1/assets/([^/]+)/favorite)", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<int64_t> AssetId = ParseId(Req.matches[1].str());
			if (!AssetId)
			{
				SendMessage(Res, 400, "Invalid asset id.");
				return;
			}
			if (!DevCatalog::GetCatalog().FindItem(*AssetId))
			{
				SendMessage(Res, 404, "Asset not found.");
				return;
			}
			const std::optional<Json> Body = BodyObject(Req);
			const Json* Favorited = Body ? Member(*Body, "favorited") : nullptr;
			if (!Favorited || !Favorited->is_boolean())
			{
				SendMessage(Res, 422, "\"favorited\" must be a boolean.");
				return;
			}
			const bool bFavorited = Favorited->get<bool>();
			// Either statement may be repeated without harm: a second insert is ignored and a
			// second delete finds nothing. Both take user and asset in the same order, so one pair
			// of binds serves them.
			FStatement Change(Database, bFavorited ? "INSERT OR IGNORE INTO favorites (user_id, asset_id) VALUES (?, ?)" : "DELETE FROM favorites WHERE user_id = ? AND asset_id = ?");
			Change.Bind(1, *UserId).Bind(2, *AssetId).Run();
			SendJson(Res, 200, Json { { "id", std::to_string(*AssetId) }, { "favorited", bFavorited } }); });

	// The public catalog search; the browser's content names this path.
	PostReading("/api/v1/catalog/search", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			FPageQuery Query;
			// The order matters: a failed authentication has already written its 401, and
			// ReadPageBody must not run and write over it.
			if (!UserId || !ReadPageBody(Req, Res, Query))
			{
				return;
			}
			const std::string Category = Lower(Query.Category);
			// An empty category lets all through. Otherwise the whole name has to match, capitals
			// aside, while the search text needs to match only a part.
			const auto Items = SelectItems([&](const DevCatalog::FItem& Item) { return Item.bMaterial == Query.bMaterial && (Category.empty() || Lower(Item.Category) == Category) && MatchesSearch(Item, Query.Search); });
			SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId))); });

	// Replacement candidates: items placed the same way as the given one.
	PostReading("/api/v1/catalog/replacements", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			FPageQuery Query;
			Json Body;
			if (!UserId || !ReadPageBody(Req, Res, Query, &Body))
			{
				return;
			}
			const std::optional<std::string> AssetText = StringMember(Body, "asset_id");
			const std::optional<int64_t> AssetId = AssetText ? ParseId(*AssetText) : std::nullopt;
			const DevCatalog::FItem* Original = AssetId ? DevCatalog::GetCatalog().FindItem(*AssetId) : nullptr;
			if (!Original)
			{
				// Text that cannot be an id is a mistake in the request and gets 422; a proper id
				// that the catalog does not have gets 404.
				SendMessage(Res, AssetId ? 404 : 422, AssetId ? "Asset not found." : "\"asset_id\" must be a catalog id.");
				return;
			}
			// The part before the first colon: "a:b" gives "a". Without a colon find returns npos,
			// and substr then keeps the whole text.
			auto Kind = [](const std::string& SnapTo) { return SnapTo.substr(0, SnapTo.find(':')); };
			// The original itself is left out, and models are never offered for materials. The
			// body's asset type and category play no part, as the original decides.
			const auto Items = SelectItems([&](const DevCatalog::FItem& Item) { return Item.Id != Original->Id && Item.bMaterial == Original->bMaterial && Kind(Item.SnapTo) == Kind(Original->SnapTo) && MatchesSearch(Item, Query.Search); });
			SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId))); });

	PostReading("/api/v1/brands/search", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			FPageQuery Query;
			if (!UserId || !ReadPageBody(Req, Res, Query))
			{
				return;
			}
			// Items without a brand are left out; that is the only difference from the general
			// search, apart from the category, which is not used here.
			const auto Items = SelectItems([&](const DevCatalog::FItem& Item) { return Item.bMaterial == Query.bMaterial && !Item.BrandSlug.empty() && MatchesSearch(Item, Query.Search); });
			SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId))); });

	PostReading(R"(/api/v1/brands/([^/]+)/search)", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			const std::string Slug = Req.matches[1].str();
			if (!UserId)
			{
				return;
			}
			if (!IsSlug(Slug))
			{
				SendMessage(Res, 400, "Invalid brand slug.");
				return;
			}
			// An unknown brand is told apart from a brand without matching items, which gets an
			// empty page.
			if (!DevCatalog::GetCatalog().FindBrand(Slug))
			{
				SendMessage(Res, 404, "Brand not found.");
				return;
			}
			FPageQuery Query;
			if (!ReadPageBody(Req, Res, Query))
			{
				return;
			}
			const auto Items = SelectItems([&](const DevCatalog::FItem& Item) { return Item.bMaterial == Query.bMaterial && Item.BrandSlug == Slug && MatchesSearch(Item, Query.Search); });
			SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId))); });

	// Assets of one collection of a brand (slug given) or of the organisation's own tree (slug empty).
	auto CollectionSearch = [this](const httplib::Request& Req, httplib::Response& Res, const std::string& Slug, const std::string& IdText)
	{
		const std::optional<int64_t> UserId = Authenticate(Req, Res);
		if (!UserId)
		{
			return;
		}
		const std::optional<int64_t> CollectionId = ParseId(IdText);
		// An empty slug stands for the organisation's own tree and comes only from the route
		// without a brand: the pattern of the brand route needs at least one character there.
		if ((!Slug.empty() && !IsSlug(Slug)) || !CollectionId)
		{
			SendMessage(Res, 400, "Invalid collection address.");
			return;
		}
		const DevCatalog::FCollection* Collection = DevCatalog::GetCatalog().FindCollection(*CollectionId);
		// A collection of another brand is answered like one that does not exist, so an id works
		// only under its own address.
		if (!Collection || Collection->BrandSlug != Slug)
		{
			SendMessage(Res, 404, "Collection not found.");
			return;
		}
		FPageQuery Query;
		if (!ReadPageBody(Req, Res, Query))
		{
			return;
		}
		std::vector<int64_t> AssetIds;
		CollectAssets(*Collection, AssetIds);
		std::vector<const DevCatalog::FItem*> Items;
		for (int64_t AssetId : AssetIds)
		{
			const DevCatalog::FItem* Item = DevCatalog::GetCatalog().FindItem(AssetId);
			// Items stay in the order of the tree. The body's asset type is not applied, since the
			// collection already settles what it holds.
			if (Item && MatchesSearch(*Item, Query.Search))
			{
				Items.push_back(Item);
			}
		}
		SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId)));
	};

	PostReading(R"(/api/v1/brands/([^/]+)/collections/([^/]+)/search)", [CollectionSearch](const httplib::Request& Req, httplib::Response& Res)
				{ CollectionSearch(Req, Res, Req.matches[1].str(), Req.matches[2].str()); });

	PostReading(R"(/api/v1/me/collections/([^/]+)/search)", [CollectionSearch](const httplib::Request& Req, httplib::Response& Res)
				{ CollectionSearch(Req, Res, std::string(), Req.matches[1].str()); });

	PostReading("/api/v1/me/collections/search", [this](const httplib::Request& Req, httplib::Response& Res)
				{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			FPageQuery Query;
			if (!UserId || !ReadPageBody(Req, Res, Query))
			{
				return;
			}
			std::vector<int64_t> AssetIds;
			// All roots fill the same list, so an asset that lies in two trees is shown once.
			for (const DevCatalog::FCollection* Root : TreeRoots(std::string(), Query.bMaterial))
			{
				CollectAssets(*Root, AssetIds);
			}
			std::vector<const DevCatalog::FItem*> Items;
			for (int64_t AssetId : AssetIds)
			{
				const DevCatalog::FItem* Item = DevCatalog::GetCatalog().FindItem(AssetId);
				if (Item && MatchesSearch(*Item, Query.Search))
				{
					Items.push_back(Item);
				}
			}
			SendJson(Res, 200, PageJson(Items, Query.Page, Query.PerPage, FavoritesOf(*UserId))); });

	Get(R"(/api/v1/me/favorites/(models|materials))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const bool bMaterial = Req.matches[1] == "materials";
			// A missing parameter takes the default, while one that is there but not a number from
			// 1 up gives nullopt and so the 422. ParseId is what refuses 0, signs and more than
			// nine digits.
			auto Number = [&Req](const char* Key, int64_t Default) -> std::optional<int64_t>
			{
				if (!Req.has_param(Key))
				{
					return Default;
				}
				return ParseId(Req.get_param_value(Key));
			};
			const std::optional<int64_t> Page = Number("page", 1);
			const std::optional<int64_t> PerPage = Number("per_page", 14);
			if (!Page || !PerPage)
			{
				SendMessage(Res, 422, "\"page\" and \"per_page\" must be positive integers.");
				return;
			}
			const std::set<int64_t> Favorites = FavoritesOf(*UserId);
			const std::string Search = Req.get_param_value("search");
			const auto Items = SelectItems([&](const DevCatalog::FItem& Item) { return Item.bMaterial == bMaterial && Favorites.count(Item.Id) > 0 && MatchesSearch(Item, Search); });
			// Page size is limited in PageJson, so a large per_page is cut to 100 and not refused.
			SendJson(Res, 200, PageJson(Items, *Page, *PerPage, Favorites)); });

	auto Tree = [this](const httplib::Request& Req, httplib::Response& Res, const std::string& Slug)
	{
		if (!Authenticate(Req, Res))
		{
			return;
		}
		const std::string AssetType = Req.has_param("asset_type") ? Req.get_param_value("asset_type") : "model";
		if (AssetType != "model" && AssetType != "material")
		{
			SendMessage(Res, 422, "\"asset_type\" must be \"model\" or \"material\".");
			return;
		}
		Json Nodes = Json::array();
		for (const DevCatalog::FCollection* Root : TreeRoots(Slug, AssetType == "material"))
		{
			Nodes.push_back(TreeNode(*Root));
		}
		SendJson(Res, 200, Json{{"data", Nodes}});
	};

	Get(R"(/api/v1/brands/([^/]+)/collections)", [Tree](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string Slug = Req.matches[1].str();
			if (!IsSlug(Slug))
			{
				SendMessage(Res, 400, "Invalid brand slug.");
				return;
			}
			if (!DevCatalog::GetCatalog().FindBrand(Slug))
			{
				SendMessage(Res, 404, "Brand not found.");
				return;
			}
			Tree(Req, Res, Slug); });

	Get("/api/v1/me/collections", [Tree](const httplib::Request& Req, httplib::Response& Res)
		{ Tree(Req, Res, std::string()); });

	Get("/api/v1/hdrs", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			if (!Authenticate(Req, Res))
			{
				return;
			}
			Json List = Json::array();
			for (const DevCatalog::FEnvironment& Environment : DevCatalog::GetCatalog().Environments)
			{
				const std::string Folder = "hdrs/" + Environment.Slug + "/";
				List.push_back(Json { { "name", Environment.Name }, { "slug", Environment.Slug }, { "hdrUrl", FileUrl(Folder + Environment.Slug + ".hdr") }, { "thumbnailUrl", FileUrl(Folder + "thumbnail.png") } });
			}
			SendJson(Res, 200, List); });
}

void FDevService::FImpl::RegisterAiRoutes()
{
	Post("/api/v1/floor-plan/extract", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			if (!Authenticate(Req, Res, EAuthStyle::Ai))
			{
				return;
			}
			if (!Req.is_multipart_form_data() || !Req.has_file("image"))
			{
				SendAiFailure(Res, 422, "No image was uploaded.", "validation");
				return;
			}
			const httplib::MultipartFormData Image = Req.get_file_value("image");
			if (!LooksLikeImage(Image.content))
			{
				SendAiFailure(Res, 422, "That file is not a PNG, JPEG or WebP image.", "validation");
				return;
			}
			// Matches only the exact bytes of the generated plan; a copy that was saved again in
			// an image editor counts as any other picture.
			if (DevCrypto::Sha256(Image.content) == DemoPlanHash)
			{
				Res.status = 200;
				Res.set_content(DevSeed::DemoPlanExtractionJson(), JsonType);
				return;
			}
			// Any other image succeeds with nothing found in it.
			SendJson(Res, 200, Json { { "success", true }, { "walls", Json::array() }, { "doors", Json::array() }, { "windows", Json::array() } }); });

	Post("/api/v1/image-to-3d/generate", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res, EAuthStyle::Ai);
			if (!UserId)
			{
				return;
			}
			if (!Req.is_multipart_form_data())
			{
				SendAiFailure(Res, 422, "The upload must be multipart/form-data.", "validation");
				return;
			}
			// The parts are kept by field name with repeats allowed, so the count of this name is
			// the number of images.
			const size_t ImageCount = Req.files.count("images[]");
			if (ImageCount == 0 || ImageCount > 8)
			{
				SendAiFailure(Res, 422, ImageCount == 0 ? "At least one image is required." : "At most 8 images are accepted.", "validation");
				return;
			}
			for (size_t Index = 0; Index < ImageCount; ++Index)
			{
				auto Range = Req.files.equal_range("images[]");
				auto It = Range.first;
				// Steps from the first part of this name to the one at Index, which stays inside
				// the range because Index is below the count.
				std::advance(It, static_cast<std::ptrdiff_t>(Index));
				if (!LooksLikeImage(It->second.content))
				{
					SendAiFailure(Res, 422, "Every upload must be a PNG, JPEG or WebP image.", "validation");
					return;
				}
			}
			// In a multipart upload a plain field is a part like a file, so it is read from there.
			// A missing field becomes empty text, which the next test refuses.
			const std::string Quality = Req.has_file("quality") ? Req.get_file_value("quality").content : std::string();
			if (Quality != "fast" && Quality != "balanced" && Quality != "quality")
			{
				SendAiFailure(Res, 422, "\"quality\" must be fast, balanced or quality.", "validation");
				return;
			}
			const std::string PredictionId = DevCrypto::RandomHex(16);
			FStatement Insert(Database, "INSERT INTO predictions (id, user_id, polls, quality, images) VALUES (?, ?, 0, ?, ?)");
			// The row starts with no polls; the status route counts them and derives the state
			// from the number.
			Insert.Bind(1, PredictionId).Bind(2, *UserId).Bind(3, Quality).Bind(4, static_cast<int64_t>(ImageCount)).Run();
			SendJson(Res, 200, Json { { "success", true }, { "prediction_id", PredictionId }, { "status", "starting" } }); });

	Get(R"(/api/v1/image-to-3d/status/([^/]+))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::optional<int64_t> UserId = Authenticate(Req, Res, EAuthStyle::Status);
			if (!UserId)
			{
				return;
			}
			const std::string PredictionId = Req.matches[1].str();
			// The id becomes the name of a folder further down, so nothing but 32 hex digits may
			// pass.
			if (!IsHex(PredictionId, 32))
			{
				SendJson(Res, 400, Json { { "status", "failed" }, { "error", "Invalid prediction id." } });
				return;
			}
			// Another user's prediction is not found, just like an unknown id.
			FStatement Query(Database, "SELECT polls FROM predictions WHERE id = ? AND user_id = ?");
			Query.Bind(1, PredictionId).Bind(2, *UserId);
			if (!Query.Step())
			{
				SendJson(Res, 404, Json { { "status", "failed" }, { "error", "Unknown prediction." } });
				return;
			}
			const int64_t Polls = Query.ColumnInt(0) + 1;
			FStatement Count(Database, "UPDATE predictions SET polls = ? WHERE id = ?");
			Count.Bind(1, Polls).Bind(2, PredictionId).Run();
			// This poll is already counted. With GenerationPolls at 3 the answers are starting,
			// processing, succeeded; at 1 the first poll succeeds at once.
			if (Polls < Config.GenerationPolls)
			{
				SendJson(Res, 200, Json { { "id", PredictionId }, { "status", Polls == 1 ? "starting" : "processing" } });
				return;
			}
			const fs::path Model = FilesDir() / "generated" / PredictionId / "model.glb";
			// Written on the first poll that succeeds; later polls find the file and only repeat
			// the link.
			EnsureFile(Model, [&PredictionId]
				{
					// The generated model's proportions follow its id, so that each generation looks its own.
					const float Height = 0.4f + static_cast<float>(std::stoi(PredictionId.substr(0, 2), nullptr, 16)) / 255.0f;
					// Two hex digits give 0 to 255, so the height runs from 0.4 to 1.4: "80" is
					// 128 and makes about 0.9. The second, narrower box stands on top of the
					// first.
					return DevSeed::MakeBoxesGlb({ { { -0.3f, 0, -0.3f }, { 0.3f, Height, 0.3f } }, { { -0.15f, Height, -0.15f }, { 0.15f, Height + 0.3f, 0.15f } } }, { 180, 150, 120 }, "Generated");
				});
			SendJson(Res, 200, Json { { "id", PredictionId }, { "status", "succeeded" }, { "output", Json { { "model_file", FileUrl("generated/" + PredictionId + "/model.glb") } } } }); },
		// Each poll is counted.
		EDataAccess::Write);
}

void FDevService::FImpl::RegisterProjectRoutes()
{
	auto List = [this](const httplib::Request& Req, httplib::Response& Res, bool bPurchased)
	{
		const std::optional<int64_t> UserId = Authenticate(Req, Res);
		if (!UserId)
		{
			return;
		}
		// Both queries give the same five columns in the same order, so one loop reads either. The
		// purchased list goes by the purchases table, whoever owns the project.
		FStatement Query(Database, bPurchased ? "SELECT p.id, p.owner_id, p.name, p.description, p.updated_at FROM projects p JOIN purchases u ON u.project_id = p.id WHERE u.user_id = ? ORDER BY p.id" : "SELECT id, owner_id, name, description, updated_at FROM projects WHERE owner_id = ? ORDER BY id");
		Query.Bind(1, *UserId);
		Json Projects = Json::array();
		while (Query.Step())
		{
			Projects.push_back(ProjectJson(FProject{Query.ColumnInt(0), Query.ColumnInt(1), Query.ColumnText(2), Query.ColumnText(3), Query.ColumnText(4)}));
		}
		SendJson(Res, 200, Projects);
	};
	Get("/api/v1/projects", [List](const httplib::Request& Req, httplib::Response& Res)
		{ List(Req, Res, false); });
	Get("/api/v1/explore", [List](const httplib::Request& Req, httplib::Response& Res)
		{ List(Req, Res, true); });

	auto GetOne = [this](const httplib::Request& Req, httplib::Response& Res, bool bPurchased)
	{
		const std::optional<int64_t> UserId = Authenticate(Req, Res);
		if (!UserId)
		{
			return;
		}
		const std::optional<int64_t> ProjectId = RequireProjectId(Req, Res);
		if (!ProjectId)
		{
			return;
		}
		// Both take the project first and the user second and select the same columns; only the
		// right to see the project differs, by ownership or by purchase.
		FStatement Query(Database, bPurchased ? "SELECT p.id, p.name, p.description, p.updated_at, p.save_file, p.thumbnail FROM projects p JOIN purchases u ON u.project_id = p.id WHERE p.id = ? AND u.user_id = ?" : "SELECT id, name, description, updated_at, save_file, thumbnail FROM projects WHERE id = ? AND owner_id = ?");
		Query.Bind(1, *ProjectId).Bind(2, *UserId);
		if (!Query.Step())
		{
			SendMessage(Res, 404, "Project not found.");
			return;
		}
		// The save file and thumbnail are raw bytes, which JSON cannot carry, so they go out as
		// Base64, the same form the save route takes.
		SendJson(Res, 200, Json{{"id", Query.ColumnInt(0)}, {"name", Query.ColumnText(1)}, {"description", Query.ColumnText(2)}, {"updatedAt", Query.ColumnText(3)}, {"saveFile", DevCrypto::Base64Encode(Query.ColumnBlob(4))}, {"thumbnail", DevCrypto::Base64Encode(Query.ColumnBlob(5))}});
	};
	Get(R"(/api/v1/projects/([^/]+))", [GetOne](const httplib::Request& Req, httplib::Response& Res)
		{ GetOne(Req, Res, false); });
	Get(R"(/api/v1/explore/([^/]+))", [GetOne](const httplib::Request& Req, httplib::Response& Res)
		{ GetOne(Req, Res, true); });

	// Creates a project when the body has no "id" and replaces one when it has. The input is
	// checked in full before anything is written, so a refused save leaves the stored project as
	// it was.
	Post("/api/v1/projects/save", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<Json> Body = RequireObjectBody(Req, Res);
			if (!Body)
			{
				return;
			}
			const std::optional<std::string> Name = StringMember(*Body, "name");
			// No description means an empty one, also when an existing project is saved again. One
			// of another type gives nullopt, and the next test refuses it.
			const std::optional<std::string> Description = Member(*Body, "description") ? StringMember(*Body, "description") : std::string();
			if (!Name || Name->empty() || Name->size() > 200 || !Description || Description->size() > 4000)
			{
				SendMessage(Res, 422, "\"name\" must be a text of 1 to 200 bytes and \"description\" a text of at most 4000.");
				return;
			}
			const std::optional<std::string> ThumbnailText = StringMember(*Body, "thumbnail");
			const std::optional<std::string> Thumbnail = ThumbnailText ? DevCrypto::Base64Decode(*ThumbnailText) : std::nullopt;
			if (!Thumbnail || !IsPng(*Thumbnail))
			{
				SendMessage(Res, 422, "\"thumbnail\" must be a PNG image in Base64.");
				return;
			}
			const std::optional<std::string> SaveText = StringMember(*Body, "save_file");
			const std::optional<std::string> SaveFile = SaveText ? DevCrypto::Base64Decode(*SaveText) : std::nullopt;
			// Both wrong Base64 and an empty file end here. What the save file contains is not
			// looked at.
			if (!SaveFile || SaveFile->empty())
			{
				SendMessage(Res, 422, "\"save_file\" must be the save file in Base64.");
				return;
			}
			const Json* Usages = Member(*Body, "asset_usages");
			if (Usages && !Usages->is_object())
			{
				SendMessage(Res, 422, "\"asset_usages\" must be an object of use counts.");
				return;
			}
			// Has a name so that the choice in the loop stays a reference. A temporary there would
			// be gone before items() is walked.
			const Json NoUsages = Json::object();
			for (const auto& [Key, Count] : (Usages ? *Usages : NoUsages).items())
			{
				// The type is tested before the value is read, because reading a number out of
				// another type throws.
				if (!ParseId(Key) || !Count.is_number_integer() || Count.get<int64_t>() < 0)
				{
					SendMessage(Res, 422, "\"asset_usages\" must map catalog ids to use counts.");
					return;
				}
			}
			const std::string UsagesText = Dump(Usages ? *Usages : NoUsages);
			const std::string Stamp = NextStamp();
			const Json* Id = Member(*Body, "id");
			if (Id)
			{
				// A null or otherwise malformed id is answered like an unknown project; it does
				// not fall through to creating one.
				if (!Id->is_number_integer() || !OwnProject(*UserId, Id->get<int64_t>()))
				{
					SendMessage(Res, 404, "Project not found.");
					return;
				}
				FStatement Update(Database, "UPDATE projects SET name = ?, description = ?, updated_at = ?, save_file = ?, thumbnail = ?, asset_usages = ? WHERE id = ? AND owner_id = ?");
				Update.Bind(1, *Name).Bind(2, *Description).Bind(3, Stamp).BindBlob(4, *SaveFile).BindBlob(5, *Thumbnail).Bind(6, UsagesText).Bind(7, Id->get<int64_t>()).Bind(8, *UserId).Run();
				SendJson(Res, 200, ProjectJson(FProject { Id->get<int64_t>(), *UserId, *Name, *Description, Stamp }));
				return;
			}
			FStatement Insert(Database, "INSERT INTO projects (owner_id, name, description, updated_at, save_file, thumbnail, asset_usages) VALUES (?, ?, ?, ?, ?, ?, ?)");
			Insert.Bind(1, *UserId).Bind(2, *Name).Bind(3, *Description).Bind(4, Stamp).BindBlob(5, *SaveFile).BindBlob(6, *Thumbnail).Bind(7, UsagesText);
			if (!Insert.Run())
			{
				SendMessage(Res, 500, "The project could not be stored.");
				return;
			}
			// The id is that of the insert above, because the exclusive lock lets no other insert
			// in between. 201 tells a new project from a replaced one, which gets 200.
			SendJson(Res, 201, ProjectJson(FProject { Database.LastInsertId(), *UserId, *Name, *Description, Stamp })); });

	Patch(R"(/api/v1/projects/([^/]+))", [this](const httplib::Request& Req, httplib::Response& Res)
		  {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<int64_t> ProjectId = RequireProjectId(Req, Res);
			if (!ProjectId)
			{
				return;
			}
			std::optional<FProject> Project = OwnProject(*UserId, *ProjectId);
			if (!Project)
			{
				SendMessage(Res, 404, "Project not found.");
				return;
			}
			const std::optional<Json> Body = BodyObject(Req);
			const std::optional<std::string> Name = Body ? StringMember(*Body, "name") : std::nullopt;
			// A missing description keeps the stored one, unlike in the save route, where it
			// becomes empty. The name has to be sent each time.
			const std::optional<std::string> Description = Body && Member(*Body, "description") ? StringMember(*Body, "description") : std::optional<std::string>(Project->Description);
			if (!Name || Name->empty() || Name->size() > 200 || !Description || Description->size() > 4000)
			{
				SendMessage(Res, 422, "\"name\" must be a text of 1 to 200 bytes and \"description\" a text of at most 4000.");
				return;
			}
			Project->Name = *Name;
			Project->Description = *Description;
			Project->UpdatedAt = NextStamp();
			// The owner is not tested again: OwnProject did that above, and the lock has been held
			// since.
			FStatement Update(Database, "UPDATE projects SET name = ?, description = ?, updated_at = ? WHERE id = ?");
			Update.Bind(1, Project->Name).Bind(2, Project->Description).Bind(3, Project->UpdatedAt).Bind(4, Project->Id).Run();
			SendJson(Res, 200, ProjectJson(*Project)); });

	Delete(R"(/api/v1/projects/([^/]+)/delete)", [this](const httplib::Request& Req, httplib::Response& Res)
		   {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<int64_t> ProjectId = RequireProjectId(Req, Res);
			if (!ProjectId)
			{
				return;
			}
			if (!OwnProject(*UserId, *ProjectId))
			{
				SendMessage(Res, 404, "Project not found.");
				return;
			}
			FStatement Remove(Database, "DELETE FROM projects WHERE id = ? AND owner_id = ?");
			Remove.Bind(1, *ProjectId).Bind(2, *UserId).Run();
			// SQLite may give the id of a deleted last row to the next project. A purchase left
			// behind would then show the new project to the old buyer.
			FStatement Unlist(Database, "DELETE FROM purchases WHERE project_id = ?");
			Unlist.Bind(1, *ProjectId).Run();
			SendMessage(Res, 200, "Project deleted."); });

	Post("/api/v1/quotation/draft", [this](const httplib::Request& Req, httplib::Response& Res)
		 {
			const std::optional<int64_t> UserId = Authenticate(Req, Res);
			if (!UserId)
			{
				return;
			}
			const std::optional<Json> Body = BodyObject(Req);
			const Json* ProjectId = Body ? Member(*Body, "project_id") : nullptr;
			if (!ProjectId || !ProjectId->is_number_integer())
			{
				SendMessage(Res, 422, "\"project_id\" must be a project id.");
				return;
			}
			if (!OwnProject(*UserId, ProjectId->get<int64_t>()))
			{
				SendMessage(Res, 404, "Project not found.");
				return;
			}
			// Each member other than "project_id" is a room by its name, as in {"project_id": 7,
			// "Kitchen": [{"id": 12, "meshes": {"0": [null, 34]}}]}.
			for (const auto& [Room, Items] : Body->items())
			{
				if (Room == "project_id")
				{
					continue;
				}
				bool bValid = Items.is_array();
				// Something other than an array is walked as an empty one and refused below
				// through bValid.
				for (const Json& Item : bValid ? Items : Json::array())
				{
					const Json* Id = Item.is_object() ? Member(Item, "id") : nullptr;
					const Json* Meshes = Item.is_object() ? Member(Item, "meshes") : nullptr;
					bValid &= Id && Id->is_number_integer() && Meshes && Meshes->is_object();
					// Leaves before Meshes is used, which may be null at this point.
					if (!bValid)
					{
						break;
					}
					for (const Json& Slots : *Meshes)
					{
						// Each mesh needs an array of integers or nulls; an empty array passes,
						// and so does an item without meshes in its object.
						bValid &= Slots.is_array() && std::all_of(Slots.begin(), Slots.end(), [](const Json& Slot) { return Slot.is_null() || Slot.is_number_integer(); });
					}
				}
				if (!bValid)
				{
					SendMessage(Res, 422, "Room \"" + Room + "\" must be an array of items with \"id\" and \"meshes\".");
					return;
				}
			}
			const std::string QuotationId = DevCrypto::RandomHex(16);
			FStatement Insert(Database, "INSERT INTO quotations (id, user_id, project_id, body, created_at) VALUES (?, ?, ?, ?, ?)");
			// Stores the text as it was sent; the quotation page parses it again each time it is
			// opened.
			Insert.Bind(1, QuotationId).Bind(2, *UserId).Bind(3, ProjectId->get<int64_t>()).Bind(4, Req.body).Bind(5, NowSeconds()).Run();
			SendJson(Res, 200, Json { { "id", QuotationId }, { "open_url", Root + "/quotations/" + QuotationId } }); });

	// The draft's page, opened in the browser; its random id is the only key to it.
	Get(R"(/quotations/([^/]+))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string QuotationId = Req.matches[1].str();
			FStatement Query(Database, "SELECT body FROM quotations WHERE id = ?");
			Query.Bind(1, QuotationId);
			// The query runs only for an id of the right form, and text that does not parse is
			// treated like a missing draft.
			const std::optional<Json> Body = IsHex(QuotationId, 32) && Query.Step() ? ParseObject(Query.ColumnText(0)) : std::nullopt;
			if (!Body)
			{
				Res.status = 404;
				Res.set_content("<!doctype html><title>Not found</title><p>No such quotation.</p>", "text/html; charset=utf-8");
				return;
			}
			std::string Html = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Quotation draft</title></head><body style=\"font-family:sans-serif\"><h1>Quotation draft</h1>";
			double Total = 0.0;
			for (const auto& [Room, Items] : Body->items())
			{
				if (Room == "project_id" || !Items.is_array())
				{
					continue;
				}
				Html += "<h2>" + HtmlEscape(Room) + "</h2><ul>";
				for (const Json& Item : Items)
				{
					// Names and prices come from the catalog at the time the page is opened, not
					// from the draft. An id it does not have is listed as unknown at 0.00.
					const DevCatalog::FItem* Catalog = DevCatalog::GetCatalog().FindItem(Item.value("id", int64_t(0)));
					// Adds the unrounded prices, one piece for each entry; only the printed text
					// is rounded to two places.
					Total += Catalog ? Catalog->Price : 0.0;
					char Price[32];
					std::snprintf(Price, sizeof(Price), "%.2f", Catalog ? Catalog->Price : 0.0);
					Html += "<li>" + HtmlEscape(Catalog ? Catalog->Name : "Unknown item") + " &ndash; " + Price + "</li>";
				}
				Html += "</ul>";
			}
			char TotalText[32];
			std::snprintf(TotalText, sizeof(TotalText), "%.2f", Total);
			Html += std::string("<p><strong>Total ") + TotalText + "</strong></p></body></html>";
			Res.status = 200;
			Res.set_content(Html, "text/html; charset=utf-8"); });
}

void FDevService::FImpl::RegisterFileRoutes()
{
	// Every served path is built from a validated id or slug and a fixed file name, never from the request text.
	Get(R"(/files/models/([^/]+)/(model\.glb|model\.png))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::optional<int64_t> Id = ParseId(Req.matches[1].str());
			if (!Id || !DevCatalog::GetCatalog().FindItem(*Id))
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			const bool bModel = Req.matches[2] == "model.glb";
			ServeFile(Res, FilesDir() / "models" / std::to_string(*Id) / (bModel ? "model.glb" : "model.png"), bModel ? "model/gltf-binary" : "image/png"); });

	Get(R"(/files/hdrs/([^/]+)/([^/]+))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string Slug = Req.matches[1].str();
			const DevCatalog::FEnvironment* Environment = IsSlug(Slug) ? DevCatalog::GetCatalog().FindEnvironment(Slug) : nullptr;
			const std::string Name = Req.matches[2].str();
			// Just two names exist for each environment, so anything else is refused before a path
			// is made.
			if (!Environment || (Name != Environment->Slug + ".hdr" && Name != "thumbnail.png"))
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			const bool bHdr = Name != "thumbnail.png";
			ServeFile(Res, FilesDir() / "hdrs" / Environment->Slug / (bHdr ? Environment->Slug + ".hdr" : std::string("thumbnail.png")), bHdr ? "image/vnd.radiance" : "image/png"); });

	Get(R"(/files/brands/([^/]+)\.png)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string Slug = Req.matches[1].str();
			const DevCatalog::FBrand* Brand = IsSlug(Slug) ? DevCatalog::GetCatalog().FindBrand(Slug) : nullptr;
			if (!Brand)
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			ServeFile(Res, FilesDir() / "brands" / (Brand->Slug + ".png"), "image/png"); });

	Get(R"(/files/categories/(model|material)-([^/]+)\.png)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			// The word before the first dash gives the kind and the rest is the slug, dashes and
			// all: "material-wood-oak" is the material category "wood-oak".
			const bool bMaterial = Req.matches[1] == "material";
			const std::string Slug = Req.matches[2].str();
			for (const DevCatalog::FCategory& Category : DevCatalog::GetCatalog().Categories)
			{
				// The path is made from the catalog's slug once it equals the request's, so the
				// request text needs no check of its own.
				if (Category.bMaterial == bMaterial && Category.Slug == Slug)
				{
					ServeFile(Res, FilesDir() / "categories" / ((bMaterial ? "material-" : "model-") + Category.Slug + ".png"), "image/png");
					return;
				}
			}
			SendMessage(Res, 404, "Not found."); });

	Get(R"(/files/collections/([^/]+)\.png)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::optional<int64_t> Id = ParseId(Req.matches[1].str());
			if (!Id || !DevCatalog::GetCatalog().FindCollection(*Id))
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			ServeFile(Res, FilesDir() / "collections" / (std::to_string(*Id) + ".png"), "image/png"); });

	Get(R"(/files/org/([^/]+)/(avatar|banner|login_image)\.png)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			if (Req.matches[1] != OrganisationSlug)
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			// The name is chosen again from fixed texts, so the matched text itself does not enter
			// the path.
			const std::string Kind = Req.matches[2] == "avatar" ? "avatar" : Req.matches[2] == "banner" ? "banner" : "login_image";
			ServeFile(Res, FilesDir() / "org" / OrganisationSlug / (Kind + ".png"), "image/png"); });

	Get("/files/demo/floor-plan.png", [this](const httplib::Request&, httplib::Response& Res)
		{ ServeFile(Res, FilesDir() / "demo" / "floor-plan.png", "image/png"); });

	Get(R"(/files/generated/([^/]+)/model\.glb)", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			const std::string PredictionId = Req.matches[1].str();
			// The id is not looked up in the database. The file is there only after the status
			// route has reported success, and until then the answer is 404.
			if (!IsHex(PredictionId, 32))
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			ServeFile(Res, FilesDir() / "generated" / PredictionId / "model.glb", "model/gltf-binary"); });
}

void FDevService::FImpl::RegisterHookRoutes()
{
	// Admin routes are not wrapped: they are not logged, scripted or counted as application traffic.
	auto Admin = [this](FHandler Handler)
	{
		return [this, Handler = std::move(Handler)](const httplib::Request& Req, httplib::Response& Res)
		{
			if (!IsLoopback(Req.remote_addr))
			{
				SendMessage(Res, 403, "Admin requests are accepted from loopback only.");
				return;
			}
			Handler(Req, Res);
		};
	};

	Server.Post("/__admin/scripts", Admin([this](const httplib::Request& Req, httplib::Response& Res)
										  {
										   // Parsed here because CurrentBody is filled only by
										   // Wrap, which the admin routes do not pass.
										   const std::optional<Json> Body = ParseObject(Req.body);
										   const std::optional<std::string> Method = Body ? StringMember(*Body, "method") : std::nullopt;
										   const std::optional<std::string> Path = Body ? StringMember(*Body, "path") : std::nullopt;
										   if (!Method || !Path || Path->empty() || (*Path)[0] != '/')
										   {
											   SendMessage(Res, 422, "A script needs \"method\" and an absolute \"path\".");
											   return;
										   }
										   FScriptedReply Script;
										   Script.Method = *Method;
										   Script.Path = *Path;
										   const Json* Status = Member(*Body, "status");
										   const Json* Delay = Member(*Body, "delay_ms");
										   const Json* Times = Member(*Body, "times");
										   const Json* Drop = Member(*Body, "drop");
										   // All four members may be left out. In each group the
										   // type is tested before the value is read, since
										   // reading another type throws. A delay is limited to
										   // two minutes, for it holds a worker all that time.
										   if ((Status && (!Status->is_number_integer() || Status->get<int64_t>() < 100 || Status->get<int64_t>() > 599)) || (Delay && (!Delay->is_number_integer() || Delay->get<int64_t>() < 0 || Delay->get<int64_t>() > 120000)) || (Times && (!Times->is_number_integer() || Times->get<int64_t>() < 0)) || (Drop && !Drop->is_boolean()))
										   {
											   SendMessage(Res, 422, "\"status\" is 100-599, \"delay_ms\" 0-120000, \"times\" 0 or more and \"drop\" a boolean.");
											   return;
										   }
										   Script.Status = Status ? static_cast<int32_t>(Status->get<int64_t>()) : 200;
										   Script.DelayMs = Delay ? static_cast<int32_t>(Delay->get<int64_t>()) : 0;
										   // Capped before the cast so that a huge number fits 32
										   // bits. Zero stays zero and means every matching
										   // request.
										   Script.Times = Times ? static_cast<int32_t>(std::min<int64_t>(Times->get<int64_t>(), 1000000)) : 1;
										   Script.bDrop = Drop && Drop->get<bool>();
										   Script.Body = StringMember(*Body, "body").value_or("");
										   Script.ContentType = StringMember(*Body, "content_type").value_or(JsonType);
										   std::lock_guard<std::mutex> Lock(HookMutex);
										   Script.Id = NextScriptId++;
										   Scripts.push_back(Script);
										   SendJson(Res, 201, Json { { "id", Script.Id } }); }));

	Server.Delete("/__admin/scripts", Admin([this](const httplib::Request&, httplib::Response& Res)
											{
											 std::lock_guard<std::mutex> Lock(HookMutex);
											 // The ids go on counting, so an id given out before
											 // is not used again.
											 Scripts.clear();
											 SendJson(Res, 200, Json { { "cleared", true } }); }));

	Server.Get("/__admin/requests", Admin([this](const httplib::Request&, httplib::Response& Res)
										  {
										   std::lock_guard<std::mutex> Lock(HookMutex);
										   SendJson(Res, 200, Json { { "requests", RequestLog } }); }));

	Server.Delete("/__admin/requests", Admin([this](const httplib::Request&, httplib::Response& Res)
											 {
											  std::lock_guard<std::mutex> Lock(HookMutex);
											  RequestLog = Json::array();
											  SendJson(Res, 200, Json { { "cleared", true } }); }));

	Server.Post("/__admin/clock", Admin([this](const httplib::Request& Req, httplib::Response& Res)
										{
										 const std::optional<Json> Body = ParseObject(Req.body);
										 const Json* Seconds = Body ? Member(*Body, "advance_seconds") : nullptr;
										 if (!Seconds || !Seconds->is_number_integer())
										 {
											 SendMessage(Res, 422, "\"advance_seconds\" must be an integer.");
											 return;
										 }
										 // A single atomic step, so two requests at once both
										 // count. A negative number turns the clock back, and a
										 // frozen clock moves by the offset as well.
										 ClockOffsetSeconds += Seconds->get<int64_t>();
										 SendJson(Res, 200, Json { { "offset_seconds", ClockOffsetSeconds.load() } }); }));

	// Puts up a file for download tests: {"name", "base64" or "body", "status", "content_type", "chunked"}; it is
	// then served at /__test/files/<name> through the ordinary (logged, scriptable) route wrapper.
	Server.Post("/__admin/files", Admin([this](const httplib::Request& Req, httplib::Response& Res)
										{
										 const std::optional<Json> Body = ParseObject(Req.body);
										 const std::optional<std::string> Name = Body ? StringMember(*Body, "name") : std::nullopt;
										 // The same characters that the download route's pattern
										 // accepts, or a file could be put up that no address
										 // reaches. The name is a key in memory, not a file on
										 // disk.
										 const bool bNameOk = Name && !Name->empty() && Name->size() <= 64 && *Name != "." && *Name != ".." && std::all_of(Name->begin(), Name->end(), [](char C)
																																											 { return std::isalnum(static_cast<unsigned char>(C)) || C == '.' || C == '-' || C == '_'; });
										 if (!bNameOk)
										 {
											 SendMessage(Res, 422, "A file needs a \"name\" of letters, digits, '.', '-' and '_'.");
											 return;
										 }
										 const Json* Status = Member(*Body, "status");
										 const Json* Chunked = Member(*Body, "chunked");
										 if ((Status && (!Status->is_number_integer() || Status->get<int64_t>() < 200 || Status->get<int64_t>() > 599)) || (Chunked && !Chunked->is_boolean()))
										 {
											 SendMessage(Res, 422, "\"status\" is 200-599 and \"chunked\" a boolean.");
											 return;
										 }
										 FTestFile File;
										 // When both "base64" and "body" are sent, this one is
										 // used.
										 if (const std::optional<std::string> Encoded = StringMember(*Body, "base64"))
										 {
											 const std::optional<std::string> Decoded = DevCrypto::Base64Decode(*Encoded);
											 if (!Decoded)
											 {
												 SendMessage(Res, 422, "\"base64\" is not Base64.");
												 return;
											 }
											 File.Body = *Decoded;
										 }
										 else
										 {
											 File.Body = StringMember(*Body, "body").value_or("");
										 }
										 File.ContentType = StringMember(*Body, "content_type").value_or("application/octet-stream");
										 File.Status = Status ? static_cast<int32_t>(Status->get<int64_t>()) : 200;
										 File.bChunked = Chunked && Chunked->get<bool>();
										 // Taken now because the move below leaves File without
										 // its content.
										 const size_t Size = File.Body.size();
										 std::lock_guard<std::mutex> Lock(HookMutex);
										 // A second file of the same name replaces the first.
										 TestFiles[*Name] = std::move(File);
										 SendJson(Res, 201, Json { { "name", *Name }, { "size", Size } }); }));

	Server.Delete("/__admin/files", Admin([this](const httplib::Request&, httplib::Response& Res)
										  {
										   std::lock_guard<std::mutex> Lock(HookMutex);
										   TestFiles.clear();
										   SendJson(Res, 200, Json { { "cleared", true } }); }));

	Get(R"(/__test/files/([A-Za-z0-9._-]+))", [this](const httplib::Request& Req, httplib::Response& Res)
		{
			std::optional<FTestFile> File;
			{
				// Held just long enough to copy the file; the reply is built from the copy, so the
				// file may be replaced meanwhile.
				std::lock_guard<std::mutex> Lock(HookMutex);
				const auto Found = TestFiles.find(Req.matches[1].str());
				if (Found != TestFiles.end())
				{
					File = Found->second;
				}
			}
			if (!File)
			{
				SendMessage(Res, 404, "Not found.");
				return;
			}
			Res.status = File->Status;
			if (!File->bChunked)
			{
				Res.set_content(File->Body, File->ContentType.c_str());
				return;
			}
			// The library asks for the chunks after this handler has returned, so the content has
			// to be owned by the provider, not by a local.
			auto Shared = std::make_shared<std::string>(std::move(File->Body));
			Res.set_chunked_content_provider(File->ContentType, [Shared](size_t Offset, httplib::DataSink& Sink)
											 {
					if (Offset >= Shared->size())
					{
						Sink.done();
						return true;
					}
					// At most 4096 bytes a call: 10,000 bytes go out as 4096, 4096 and 1808, and
					// the call at offset 10,000 ends the reply.
					const size_t Count = std::min<size_t>(4096, Shared->size() - Offset);
					return Sink.write(Shared->data() + Offset, Count); }); });

	// Lists a project in a user's purchased projects, so that the explore endpoints have something to serve.
	Server.Post("/__admin/purchases", Admin([this](const httplib::Request& Req, httplib::Response& Res)
											{
											 const std::optional<Json> Body = ParseObject(Req.body);
											 const std::optional<std::string> Email = Body ? StringMember(*Body, "email") : std::nullopt;
											 const Json* ProjectId = Body ? Member(*Body, "project_id") : nullptr;
											 if (!Email || !ProjectId || !ProjectId->is_number_integer())
											 {
												 SendMessage(Res, 422, "A purchase needs \"email\" and \"project_id\".");
												 return;
											 }
											 // Admin routes do not pass Wrap, so this one takes
											 // the data lock itself.
											 std::unique_lock<std::shared_mutex> Lock(DataMutex);
											 // The select gives one row when both user and project
											 // exist and none otherwise, so no lookups are needed
											 // first.
											 FStatement Insert(Database, "INSERT OR IGNORE INTO purchases (user_id, project_id) SELECT u.id, p.id FROM users u, projects p WHERE u.email = ? AND p.id = ?");
											 Insert.Bind(1, Lower(*Email)).Bind(2, ProjectId->get<int64_t>());
											 // No row changed means that user or project is
											 // missing or the purchase is already there. The count
											 // belongs to the last statement on the connection, so
											 // it has to be read while the lock is held.
											 if (!Insert.Run() || Database.Changes() == 0)
											 {
												 SendMessage(Res, 404, "No such user or project, or already purchased.");
												 return;
											 }
											 SendJson(Res, 201, Json { { "purchased", true } }); }));
}

FDevService::FDevService(FDevServiceConfig InConfig)
	: Impl(std::make_unique<FImpl>())
{
	Impl->Config = std::move(InConfig);
}

FDevService::~FDevService()
{
	// The listening thread and its handlers use Impl, so they must have ended before it is
	// destroyed.
	Stop();
}

bool FDevService::Start(std::string& OutError)
{
	// The thread stays joinable until Stop has joined it, so this tells a running service from a
	// stopped one.
	if (Impl->ServerThread.joinable())
	{
		OutError = "already started";
		return false;
	}
	if (Impl->Config.DataDir.empty())
	{
		OutError = "no data folder given";
		return false;
	}
	// The overall limit that the library enforces itself; the smaller one for plain JSON routes is
	// applied by BodyCapFor.
	Impl->Server.set_payload_max_length(Impl->Config.MaxBodyBytes);
	Impl->Server.set_keep_alive_max_count(100);
	// Only the request log reads what came over the wire.
	Impl->Server.SetKeepReceivedBytes(Impl->Config.bTestHooks);
	Impl->Server.SetRequestReceiveTime(std::chrono::seconds(std::max(1, Impl->Config.RequestReceiveSeconds)));
	// At least one worker, since without any no request would be served. The count also limits how
	// many sign-ins can hash at the same time.
	const size_t Workers = static_cast<size_t>(std::max(1, Impl->Config.WorkerThreads));
	Impl->Server.new_task_queue = [Workers]
	{ return new httplib::ThreadPool(Workers); };
	// An oversized body is refused on its headers, before any of it is read; one announced with
	// "Expect: 100-continue" is then never sent at all.
	Impl->Server.set_pre_routing_handler([this](const httplib::Request& Req, httplib::Response& Res)
										 { return Impl->RefuseAnnouncedBody(Req, Res) ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled; });
	Impl->Server.set_expect_100_continue_handler([this](const httplib::Request& Req, httplib::Response& Res)
												 { return Impl->RefuseAnnouncedBody(Req, Res) ? 413 : 100; });
	// Port 0 leaves the choice to the system, so several instances can run side by side.
	if (Impl->Config.Port == 0)
	{
		Impl->Port = Impl->Server.bind_to_any_port("127.0.0.1");
	}
	else
	{
		// A failed bind becomes -1, so the test below covers both ways of binding.
		Impl->Port = Impl->Server.bind_to_port("127.0.0.1", Impl->Config.Port) ? Impl->Config.Port : -1;
	}
	if (Impl->Port <= 0)
	{
		OutError = "cannot listen on 127.0.0.1:" + std::to_string(Impl->Config.Port);
		return false;
	}
	// Can be built only now that the port is known, and has to be there before the first request
	// is answered.
	Impl->Root = "http://127.0.0.1:" + std::to_string(Impl->Port);
	if (!Impl->PrepareData(OutError))
	{
		Impl->Server.stop();
		return false;
	}
	// All routes are in place before the thread starts, so the route table does not change while
	// requests are being matched against it.
	Impl->RegisterRoutes();
	Impl->ServerThread = std::thread([this]
									 {
			// Blocks until the server is stopped. The port was bound above, so a client that
			// connects before this runs waits in the queue and is not refused.
			Impl->Server.listen_after_bind();
			Impl->bListenEnded = true; });
	return true;
}

void FDevService::Stop()
{
	if (Impl->ServerThread.joinable())
	{
		// stop() only takes effect once the listening loop runs, so wait for it first.
		while (!Impl->Server.is_running() && !Impl->bListenEnded)
		{
			std::this_thread::yield();
		}
		Impl->Server.stop();
		// Once this returns the listening thread has ended, and a second Stop finds nothing to
		// join.
		Impl->ServerThread.join();
	}
}

int32_t FDevService::GetPort() const
{
	return Impl->Port;
}

std::string FDevService::GetRoot() const
{
	return Impl->Root;
}

std::string FDevService::GetDemoCode() const
{
	// Empty until Start has prepared the data.
	return Impl->DemoCode;
}

const FDevServiceConfig& FDevService::GetConfig() const
{
	return Impl->Config;
}

void FDevService::AdvanceClock(int64_t Seconds)
{
	// Adds to earlier calls and to what the admin clock route has added.
	Impl->ClockOffsetSeconds += Seconds;
}

void FDevService::FreezeClock()
{
	// Holds the present moment of the system clock; a second call moves it to the then current
	// one. The offset is still added on top.
	Impl->FrozenAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
