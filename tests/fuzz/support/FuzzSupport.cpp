#include "FuzzSupport.h"

#include "common/Assert.h"
#include "common/COctTree.h"
#include "common/ConsoleInterface.h"
#include "common/Scheduler.h"
#include "common/math/AABB.h"
#include "engine/GobManager.h"
#include "engine/RegisterCoreComponentTypes.h"
#include "engine/StateMachineComponent.h"
#include "engine/gfx/frame/CDorvoGfx.h"
#include "engine/phy/DynamicsEngine.h"
#include "platform/win32.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// The fuzz programs never wait for the disk. What a sync promises is what survives a crash of the
// machine, which no input can show, and its time is not the input's but the disk's, which other
// builds share: a script writing its 64 files costs 128 syncs, and each input has 25 s. Every call
// still goes where it went; it returns at once.
extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}

namespace fuzzsupport
{
namespace
{
std::string s_folder;
std::string s_previous;

void RemoveFolder()
{
    std::error_code ec;
    if (!s_folder.empty())
        std::filesystem::remove_all(s_folder, ec);
}

void CountAssert(const common::AssertReport&) {}
} // namespace

void Init()
{
    setenv("DORVO_HEADLESS", "1", 1);
    namespace fs = std::filesystem;
    s_previous = fs::current_path().string();
    // The runner names the folder, so every run of a target works under the same path (a random
    // name would reach libFuzzer through the comparisons the path checks make, and each run would
    // try other inputs). Run by hand, a target takes a fresh temporary folder.
    std::error_code ec;
    if (const char* named = std::getenv("DORVO_FUZZ_FOLDER"); named && *named)
    {
        fs::remove_all(named, ec);
        if (fs::create_directories(named, ec))
            s_folder = fs::absolute(named, ec).string();
    }
    else
    {
        std::string pattern = (fs::temp_directory_path() / "dorvo-fuzz-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            s_folder = made;
    }
    if (s_folder.empty())
        Fail("cannot make the work folder");
    std::atexit(&RemoveFolder);
    common::SetAssertHandler(&CountAssert);
    // Time moves only when a target moves it, as in the tests: on the system clock, what a frame
    // or a sound update does would follow the machine's load.
    plat::testclock::Enable(true);
    plat::testclock::Set(1.0);
}

const std::string& Folder()
{
    return s_folder;
}

InWorkFolder::InWorkFolder()
{
    if (::chdir(s_folder.c_str()) != 0)
        Fail("cannot enter " + s_folder);
}

InWorkFolder::~InWorkFolder()
{
    if (::chdir(s_previous.c_str()) != 0)
        std::fputs("cannot leave the work folder\n", stderr);
}

void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RepoPath(const std::string& relative)
{
    return std::string(DORVO_SOURCE_DIR) + "/" + relative;
}

void Fail(const std::string& what)
{
    // Standard error is closed while fuzzing; the sanitizers' report goes where libFuzzer's does.
    const std::string line = "fuzz check failed: " + what;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    __sanitizer_report_error_summary(line.c_str());
    std::abort();
}

void InitGameObjects()
{
    GobManager::Instance().RegisterConsoleCommands();
    common::ConsoleInterface::Instance().RegisterConsoleCommands();
    common::Scheduler::Instance().RegisterConsoleCommands();
    RegisterCoreComponentTypes();
    StateMachineComponent::RegisterType();
    dorvo::gfx::CDorvoGfx::Instance().RegisterComponentCreators();
    dorvo::phy::DynamicsEngine::Instance().Init();
    common::COctTree& octTree = common::COctTree::Global();
    octTree.SetDepth(4);
    octTree.SetWorldBox(
        math::AABB(math::Vector3(-90.0f, -90.0f, -90.0f), math::Vector3(150.0f, 630.0f, 150.0f)));
    octTree.Rebuild();
}

bool IsOneLine(const std::string& text)
{
    return !text.empty() && text.find('\n') == std::string::npos;
}
} // namespace fuzzsupport
