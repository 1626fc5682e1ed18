/*
 * Builds one FDevServiceConfig from the command line and an optional settings file, runs an
 * FDevService with it, and waits for SIGINT or SIGTERM to stop it. Options that also exist as
 * settings keys are queued while the arguments are parsed and go through ApplySetting after the
 * file, so both sources share the same checks. The remaining options take effect during parsing.
 * Bad arguments or settings exit with 2, a failed start with 1, and help or a stop by signal with
 * 0.
 */
#include "DevService.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// The defaults quoted here repeat the initialisers in FDevServiceConfig by hand, so a change to
// one needs the same change in the other.
const char* const Usage = R"(Usage: DevService --data DIR [options]

A local web service for Halvorin: a loopback HTTP server that speaks the application's
service API with a seeded demo account and catalog. Data (SQLite and generated files)
lives in DIR.

Options:
  --port N             port on 127.0.0.1 (default 0: a free port); the chosen one is
                       printed as "listening on http://127.0.0.1:PORT"
  --data DIR           data folder, created when missing (required)
  --settings FILE      read settings from FILE (default: DIR/settings.ini when present)
  --demo-email TEXT    demo account e-mail (default demo@example.com)
  --demo-password TEXT demo account password (default demo1234)
  --totp-secret BASE32 demo account TOTP secret (default JBSWY3DPEHPK3PXP)
  --no-two-factor      sign the demo account in without a two-factor code
  --token-lifetime S   access token lifetime in seconds (default 3600)
  --latest-version V   version the version check reports (default 1.0.0)
  --test-hooks         enable the loopback admin endpoints for tests: scripted replies
                       (POST/DELETE /__admin/scripts), the request log
                       (GET/DELETE /__admin/requests), the clock (POST /__admin/clock)
                       purchases (POST /__admin/purchases) and download files
                       (POST/DELETE /__admin/files, served at /__test/files/NAME)
  --root-file FILE     once listening, write the service root (http://127.0.0.1:PORT)
                       to FILE, for scripts that start the service in the background
  --quiet              do not log requests
  --help               show this text

Settings file: one "key = value" per line with the keys demo_email, demo_password,
totp_secret, two_factor (on/off), token_lifetime and latest_version; "#" starts a comment.
Command-line options win over the file.

The demo account signs in with its password and, when two-factor is on, a six-digit code:
the current TOTP code of the secret, or the code printed at start-up.
)";

// Keys are matched exactly, including case. On failure OutError is set and Config keeps its
// previous values.
bool ApplySetting(FDevServiceConfig& Config, const std::string& Key, const std::string& Value, std::string& OutError)
{
	if (Key == "demo_email")
	{
		Config.DemoEmail = Value;
	}
	else if (Key == "demo_password")
	{
		Config.DemoPassword = Value;
	}
	else if (Key == "totp_secret")
	{
		Config.TotpSecret = Value;
	}
	else if (Key == "two_factor")
	{
		// Only these three exact spellings turn it off; any other value, even an empty one, turns
		// it on.
		Config.bDemoTwoFactor = Value != "off" && Value != "false" && Value != "0";
	}
	else if (Key == "token_lifetime")
	{
		// atoi yields 0 for text without a leading number, so "abc" is refused by the same check
		// as "0", while "60s" is accepted as 60.
		const int32_t Seconds = std::atoi(Value.c_str());
		if (Seconds <= 0)
		{
			OutError = "token_lifetime must be a positive number of seconds";
			return false;
		}
		Config.TokenLifetimeSeconds = Seconds;
	}
	else if (Key == "latest_version")
	{
		Config.LatestVersion = Value;
	}
	else
	{
		OutError = "unknown setting " + Key;
		return false;
	}
	return true;
}

std::string Trim(const std::string& Text)
{
	// For " a b " First is 1 and Last is 3, so three characters remain and the inner space
	// survives. Blank text finds neither position and gives an empty string.
	const size_t First = Text.find_first_not_of(" \t\r");
	const size_t Last = Text.find_last_not_of(" \t\r");
	return First == std::string::npos ? std::string() : Text.substr(First, Last - First + 1);
}

// Stops at the first bad line; settings from the lines before it stay applied, so the caller must
// not go on with Config after a failure.
bool ReadSettingsFile(FDevServiceConfig& Config, const std::string& Path, std::string& OutError)
{
	std::ifstream In(Path);
	if (!In)
	{
		OutError = "cannot read settings file " + Path;
		return false;
	}
	std::string Line;
	while (std::getline(In, Line))
	{
		// The comment is cut off before the line is split, so a value cannot contain "#". Without
		// one, find returns npos and substr keeps the whole line.
		Line = Trim(Line.substr(0, Line.find('#')));
		if (Line.empty())
		{
			continue;
		}
		// Only the first "=" separates, so "demo_password = a=b" sets the password to "a=b".
		const size_t Equals = Line.find('=');
		if (Equals == std::string::npos || !ApplySetting(Config, Trim(Line.substr(0, Equals)), Trim(Line.substr(Equals + 1)), OutError))
		{
			// A line without "=" never reaches ApplySetting and leaves OutError empty, which
			// selects the generic text. This relies on the caller passing in an empty OutError.
			OutError = Path + ": " + (OutError.empty() ? "expected key = value" : OutError);
			return false;
		}
	}
	return true;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	FDevServiceConfig Config;
	std::string SettingsPath;
	std::string RootFile;
	// Kept in command-line order, so when an option is repeated the last one wins.
	std::vector<std::pair<std::string, std::string>> Overrides;
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const std::string Arg = ArgV[Index];
		// Captures Index by reference and moves it on, so the loop does not read the value as an
		// option. Whatever follows is taken, even text starting with "--".
		auto Next = [&]() -> const char*
		{
			if (Index + 1 >= ArgC)
			{
				std::fprintf(stderr, "DevService: %s needs a value\n", Arg.c_str());
				std::exit(2);
			}
			return ArgV[++Index];
		};
		if (Arg == "--help" || Arg == "-h")
		{
			std::fputs(Usage, stdout);
			return 0;
		}
		else if (Arg == "--port")
		{
			char* End = nullptr;
			const char* Text = Next();
			const long Port = std::strtol(Text, &End, 10);
			// An empty argument leaves End at its terminator and would pass as port 0, hence the
			// test on Text. "80x" fails because parsing stops at the "x".
			if (*Text == '\0' || *End != '\0' || Port < 0 || Port > 65535)
			{
				std::fprintf(stderr, "DevService: --port takes a number from 0 to 65535\n");
				return 2;
			}
			Config.Port = static_cast<int32_t>(Port);
		}
		else if (Arg == "--data")
		{
			Config.DataDir = Next();
		}
		else if (Arg == "--settings")
		{
			SettingsPath = Next();
		}
		else if (Arg == "--demo-email")
		{
			Overrides.emplace_back("demo_email", Next());
		}
		else if (Arg == "--demo-password")
		{
			Overrides.emplace_back("demo_password", Next());
		}
		else if (Arg == "--totp-secret")
		{
			Overrides.emplace_back("totp_secret", Next());
		}
		else if (Arg == "--no-two-factor")
		{
			Overrides.emplace_back("two_factor", "off");
		}
		else if (Arg == "--token-lifetime")
		{
			Overrides.emplace_back("token_lifetime", Next());
		}
		else if (Arg == "--latest-version")
		{
			Overrides.emplace_back("latest_version", Next());
		}
		else if (Arg == "--test-hooks")
		{
			Config.bTestHooks = true;
		}
		else if (Arg == "--root-file")
		{
			RootFile = Next();
		}
		else if (Arg == "--quiet")
		{
			Config.bLogRequests = false;
		}
		else
		{
			std::fprintf(stderr, "DevService: unknown option %s (see --help)\n", Arg.c_str());
			return 2;
		}
	}
	if (Config.DataDir.empty())
	{
		std::fprintf(stderr, "DevService: --data DIR is required (see --help)\n");
		return 2;
	}
	std::string Error;
	// The file in the data folder is optional and is picked up only if it opens; one named with
	// --settings must be readable or the program exits.
	if (SettingsPath.empty() && std::ifstream(Config.DataDir + "/settings.ini"))
	{
		SettingsPath = Config.DataDir + "/settings.ini";
	}
	if (!SettingsPath.empty() && !ReadSettingsFile(Config, SettingsPath, Error))
	{
		std::fprintf(stderr, "DevService: %s\n", Error.c_str());
		return 2;
	}
	for (const auto& [Key, Value] : Overrides)
	{
		if (!ApplySetting(Config, Key, Value, Error))
		{
			std::fprintf(stderr, "DevService: %s\n", Error.c_str());
			return 2;
		}
	}

	// The signals are taken by sigwait below, so the server's threads must not receive them.
	sigset_t Signals;
	sigemptyset(&Signals);
	sigaddset(&Signals, SIGINT);
	sigaddset(&Signals, SIGTERM);
	// New threads inherit the mask of the thread that creates them, so this has to come before
	// Start.
	pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
	// Writing to a connection or pipe closed by the other end then fails with an error instead of
	// ending the process.
	signal(SIGPIPE, SIG_IGN);

	FDevService Service(Config);
	if (!Service.Start(Error))
	{
		std::fprintf(stderr, "DevService: %s\n", Error.c_str());
		return 1;
	}
	std::printf("DevService: demo account %s, password %s", Config.DemoEmail.c_str(), Config.DemoPassword.c_str());
	if (Config.bDemoTwoFactor)
	{
		std::printf(", two-factor code %s (or the TOTP code of %s)", Service.GetDemoCode().c_str(), Config.TotpSecret.c_str());
	}
	std::printf("\nDevService: data in %s%s\n", Config.DataDir.c_str(), Config.bTestHooks ? ", test hooks on" : "");
	// Done after Start because with port 0 the root is known only once a port is bound. A failed
	// rename is reported, but the service keeps running.
	if (!RootFile.empty())
	{
		// Written under another name and renamed, so that a reader never sees half a line.
		const std::string Temporary = RootFile + ".tmp";
		std::ofstream(Temporary, std::ios::trunc) << Service.GetRoot() << "\n";
		if (std::rename(Temporary.c_str(), RootFile.c_str()) != 0)
		{
			std::fprintf(stderr, "DevService: cannot write %s\n", RootFile.c_str());
		}
	}

	std::printf("listening on %s\n", Service.GetRoot().c_str());
	// Output to a pipe or file is buffered in blocks, so without the flush a script waiting for
	// this line would not see it while the service runs.
	std::fflush(stdout);

	int Received = 0;
	// A signal that arrived since the mask was set is still pending and is taken here at once, so
	// an early stop request is not lost.
	sigwait(&Signals, &Received);
	std::printf("DevService: stopping on signal %d\n", Received);
	std::fflush(stdout);
	Service.Stop();
	return 0;
}
