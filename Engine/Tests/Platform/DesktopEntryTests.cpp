#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::filesystem::path Script = std::filesystem::path(HALVORIN_SCRIPTS_DIR) / "install-desktop-entry.sh";

// Runs the script with only the given environment (no desktop tools on the PATH); its exit status.
int RunScript(const std::string& Program, const std::vector<std::string>& Environment)
{
	std::vector<std::string> Arguments = {"/bin/bash", Script.string(), Program};
	std::vector<char*> Argv;
	for (std::string& Argument : Arguments)
	{
		Argv.push_back(Argument.data());
	}
	Argv.push_back(nullptr);
	std::vector<std::string> Variables = Environment;
	Variables.push_back("PATH=/usr/bin:/bin");
	std::vector<char*> Envp;
	for (std::string& Variable : Variables)
	{
		Envp.push_back(Variable.data());
	}
	Envp.push_back(nullptr);
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	pid_t Pid = -1;
	const int Error = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
	posix_spawn_file_actions_destroy(&Actions);
	if (Error != 0)
	{
		return -1;
	}
	int Status = 0;
	waitpid(Pid, &Status, 0);
	return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string ReadAll(const std::filesystem::path& Path)
{
	std::ifstream File(Path);
	return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}
} // namespace

TEST(DesktopEntry, RegistersTheProgramForTheLinkScheme)
{
	ASSERT_TRUE(std::filesystem::exists(Script)) << Script;
	char Template[] = "/tmp/HalvorinDesktopEntry-XXXXXX";
	ASSERT_NE(mkdtemp(Template), nullptr);
	const std::string Root = Template;
	// A path with characters the Exec syntax must quote.
	const std::string Folder = Root + "/build $1 %d \"x\"";
	std::filesystem::create_directories(Folder);
	const std::string Program = Folder + "/Halvorin";
	std::ofstream(Program) << "#!/bin/sh\n";
	chmod(Program.c_str(), 0755);

	// An entry of the installed application's name left by an earlier run would hide the installed one.
	const std::filesystem::path Earlier = Root + "/data/applications/halvorin.desktop";
	std::filesystem::create_directories(Earlier.parent_path());
	std::ofstream(Earlier) << "[Desktop Entry]\nType=Application\nName=Halvorin\nComment=Opens tarvonel:// links in Halvorin\nExec=/old/Halvorin DeepLink=%u\nNoDisplay=true\n";

	const std::vector<std::string> Environment = {"HOME=" + Root + "/home", "XDG_DATA_HOME=" + Root + "/data"};
	ASSERT_EQ(RunScript(Program, Environment), 0);
	EXPECT_FALSE(std::filesystem::exists(Earlier)) << "the earlier hidden entry is gone";
	const std::filesystem::path Entry = Root + "/data/applications/halvorin-build.desktop";
	const std::string Contents = ReadAll(Entry);
	EXPECT_NE(Contents.find("\nExec=\"" + Root + "/build \\\\$1 %%d \\\\\"x\\\\\"/Halvorin\" DeepLink=%u\n"), std::string::npos) << Contents;
	EXPECT_NE(Contents.find("\nMimeType=x-scheme-handler/tarvonel;\n"), std::string::npos) << Contents;
	EXPECT_EQ(Contents.rfind("[Desktop Entry]\n", 0), 0u);

	// A second run leaves the same file in place; a relative XDG_DATA_HOME is ignored for the home's folder.
	const auto Written = std::filesystem::last_write_time(Entry);
	ASSERT_EQ(RunScript(Program, Environment), 0);
	EXPECT_EQ(std::filesystem::last_write_time(Entry), Written);
	EXPECT_EQ(ReadAll(Entry), Contents);
	ASSERT_EQ(RunScript(Program, {"HOME=" + Root + "/home", "XDG_DATA_HOME=relative"}), 0);
	EXPECT_EQ(ReadAll(Root + "/home/.local/share/applications/halvorin-build.desktop"), Contents);

	// An entry of that name that this script did not write is the user's own and stays.
	const std::string Own = "[Desktop Entry]\nType=Application\nName=Halvorin\nExec=halvorin\n";
	std::ofstream(Earlier) << Own;
	ASSERT_EQ(RunScript(Program, Environment), 0);
	EXPECT_EQ(ReadAll(Earlier), Own);

	// Nothing to register never fails the run command.
	EXPECT_EQ(RunScript(Root + "/missing", Environment), 0);
	EXPECT_EQ(RunScript(Program, {}), 0);

	std::error_code Error;
	std::filesystem::remove_all(Root, Error);
}
