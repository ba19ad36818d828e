// LuaUtil::RunScript on any script, in a fresh interpreter each time and under a small
// instruction budget: it returns, reports one failure at most, and leaves the stack as it was.
// The scripts keep the game's io library, run in a run folder of their own that holds a link to a
// file outside it, a second name of another file outside it and a FIFO: afterwards the files
// outside are as they were and the run folder holds nothing but those, the script and the ".txt"
// and ".log" files the io library may write, none past its size. "print" is silent; everything
// else is the game's interpreter.
// Bounded run: 4500 inputs
#include "FuzzSupport.h"

#include "common/LuaIoLibrary.h"
#include "common/LuaUtil.h"

#include <lua.hpp>

#include <cctype>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

int s_reports = 0;

void CountReport(const std::string&, const std::string&)
{
    ++s_reports;
}

int Silent(lua_State*)
{
    return 0;
}

const char* const kOutside = "outside";
const char* const kLinked = "linked";

// The run folder afresh: the script's folder "run" beside the two files outside it.
void MakeRunFolder()
{
    std::error_code ec;
    fs::remove_all("run", ec);
    fs::create_directory("run");
    fuzzsupport::WriteFile("Outside.txt", kOutside);
    fuzzsupport::WriteFile("Linked.txt", kLinked);
    fs::create_symlink("../Outside.txt", "run/Link.txt", ec);
    fs::create_hard_link("Linked.txt", "run/Hard.txt", ec);
    ::mkfifo("run/Pipe.txt", 0600);
}

// A ".txt" or ".log" file, the ending in any case as the io library takes it ("Link.txT" is a
// file of its own beside the link "Link.txt"): from the name's last dot, whatever stands before it
// (".txt" is one, though std::filesystem gives that name no extension).
bool IsScriptFile(const fs::path& path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".txt" || extension == ".log";
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    LuaUtil::SetReportHandler(&CountReport);
    LuaUtil::SetInstructionBudget(200000);
    // The budget, not the machine's speed, ends an input, so a bounded run does the same work each
    // time; the clock stays a backstop, under libFuzzer's own 25 s.
    LuaUtil::SetTimeLimit(20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    MakeRunFolder();
    if (::chdir("run") != 0)
        fuzzsupport::Fail("cannot enter the run folder");
    LuaUtil::ResetInstance();
    LuaUtil& lua = LuaUtil::Instance();
    lua_State* L = lua.GetState();
    lua_pushcfunction(L, &Silent);
    lua_setglobal(L, "print");

    fuzzsupport::WriteFile("Script.lua", std::string(reinterpret_cast<const char*>(data), size));
    const int top = lua.GetStackTop();
    s_reports = 0;
    lua.RunScript("Script.lua");
    FUZZ_CHECK(s_reports <= 1, "a run reported " + std::to_string(s_reports) + " failures");
    FUZZ_CHECK(lua.GetStackTop() == top, "the stack changed");
    lua.GetDouble("XML_PATH");
    lua.GetString("XML_PATH");
    FUZZ_CHECK(lua.GetStackTop() == top, "reading globals changed the stack");
    // Files the script left open are closed before they are looked at.
    LuaUtil::ResetInstance();

    for (const fs::directory_entry& entry : fs::directory_iterator("."))
    {
        const fs::path name = entry.path().filename();
        if (name == "Script.lua" || name == "Link.txt" || name == "Pipe.txt")
            continue;
        FUZZ_CHECK(entry.is_regular_file() && !entry.is_symlink() && IsScriptFile(name),
                   name.string() + " is no file a script may write");
        FUZZ_CHECK(entry.file_size() <= LuaIoLibrary::kMaxBytesWritten, name.string() + " is past its size");
    }
    FUZZ_CHECK(fs::is_symlink("Link.txt") && fs::is_fifo("Pipe.txt"), "a link or the FIFO was replaced");
    if (::chdir("..") != 0)
        fuzzsupport::Fail("cannot leave the run folder");
    FUZZ_CHECK(fuzzsupport::ReadFile("Outside.txt") == kOutside, "the file a link names was written");
    FUZZ_CHECK(fuzzsupport::ReadFile("Linked.txt") == kLinked, "a file with a second name was written");
    return 0;
}
