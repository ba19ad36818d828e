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

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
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

namespace
{
// ---- listings of the folders above the work folders ----

// A folder above a work folder, by its real path, and the names in it that lead down to one.
struct Above
{
    std::string folder;
    std::vector<std::string> ways;
};
std::vector<Above> s_above;

// Each open listing of such a folder: the stream and its place in s_above.
struct Trimmed
{
    DIR* dir;
    std::size_t above;
};
std::vector<Trimmed> s_trimmed;

// The C library's function of that name, which this program's own stands before.
template <class Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// What follows compares the machine's names and paths, which must not reach libFuzzer: without
// coverage, and by hand (the sanitizers pass each strcmp and memcmp on to it).
__attribute__((no_sanitize("coverage"))) bool SameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

__attribute__((no_sanitize("coverage"))) DIR* Opened(DIR* dir)
{
    if (dir == nullptr || s_above.empty())
        return dir;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", ::dirfd(dir));
    char real[PATH_MAX];
    const ssize_t length = ::readlink(link, real, sizeof real - 1);
    if (length <= 0)
        return dir;
    real[length] = '\0';
    for (std::size_t i = 0; i < s_above.size(); ++i)
        if (SameText(s_above[i].folder.c_str(), real))
            s_trimmed.push_back(Trimmed{dir, i});
    return dir;
}

__attribute__((no_sanitize("coverage"))) const Above* TrimmedAs(DIR* dir)
{
    for (const Trimmed& trimmed : s_trimmed)
        if (trimmed.dir == dir)
            return &s_above[trimmed.above];
    return nullptr;
}

__attribute__((no_sanitize("coverage"))) bool Shown(const Above& above, const char* name)
{
    if (SameText(name, ".") || SameText(name, ".."))
        return true;
    for (const std::string& way : above.ways)
        if (SameText(way.c_str(), name))
            return true;
    return false;
}

template <class Entry>
__attribute__((no_sanitize("coverage"))) Entry* NextShown(DIR* dir, Entry* (*real)(DIR*))
{
    const Above* above = TrimmedAs(dir);
    for (;;)
    {
        Entry* entry = real(dir);
        if (entry == nullptr || above == nullptr || Shown(*above, entry->d_name))
            return entry;
    }
}
} // namespace

// Every road by which this program lists a folder; each calls the C library's own.
extern "C" DIR* opendir(const char* name)
{
    static const auto real = Real<DIR* (*)(const char*)>("opendir");
    return Opened(real(name));
}

extern "C" DIR* fdopendir(int fd)
{
    static const auto real = Real<DIR* (*)(int)>("fdopendir");
    return Opened(real(fd));
}

extern "C" struct dirent* readdir(DIR* dir)
{
    static const auto real = Real<struct dirent* (*)(DIR*)>("readdir");
    return NextShown(dir, real);
}

extern "C" struct dirent64* readdir64(DIR* dir)
{
    static const auto real = Real<struct dirent64* (*)(DIR*)>("readdir64");
    return NextShown(dir, real);
}

extern "C" int closedir(DIR* dir)
{
    static const auto real = Real<int (*)(DIR*)>("closedir");
    for (std::size_t i = 0; i < s_trimmed.size(); ++i)
        if (s_trimmed[i].dir == dir)
        {
            s_trimmed.erase(s_trimmed.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return real(dir);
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
        RemoveLeftovers(named);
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
    ListOnlyTheWayTo(s_folder);
    ListOnlyTheWayTo(RepoPath("data"));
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

void RemoveLeftovers(const std::string& folder)
{
    // Spawned, not forked: a fork leaves this process's memory shared with the child, to be copied
    // on its next write, and the runs that followed one did not keep their figures.
    std::string remove = "/bin/rm";
    std::string flags = "-rf";
    std::string target = folder;
    char* const arguments[] = {remove.data(), flags.data(), target.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (::posix_spawn(&child, arguments[0], nullptr, nullptr, arguments, environ) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("cannot remove what an earlier run left in " + folder);
}

void ListOnlyTheWayTo(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path below = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        Fail("cannot find the way to " + folder);
    if (below.filename().empty())
        below = below.parent_path();
    for (fs::path above = below.parent_path(); !below.filename().empty();
         below = above, above = above.parent_path())
    {
        const std::string name = below.filename().string();
        Above* entry = nullptr;
        for (Above& known : s_above)
            if (known.folder == above.string())
                entry = &known;
        if (entry == nullptr)
            entry = &s_above.emplace_back(Above{above.string(), {}});
        if (std::find(entry->ways.begin(), entry->ways.end(), name) == entry->ways.end())
            entry->ways.push_back(name);
    }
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
