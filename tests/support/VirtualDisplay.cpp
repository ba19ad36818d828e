/*
 * Starts an Xvfb server that reports its own display number through a pipe, runs other programs
 * against that display, and sets environment variables for a scope, restoring them when the scope
 * ends. Start must succeed before RunOnDisplay, which returns -1 while the display name is empty.
 * Stop, which the destructor also runs, terminates and reaps the server. Spawn, used for both the
 * server and the programs, sends each child's standard output and error to /dev/null.
 */
#include "VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport
{
namespace
{
// Starts the program (args: the program, then its arguments) with its output thrown away and,
// when fd is not -1, that descriptor as its descriptor 3; its process id, or -1.
pid_t Spawn(std::vector<std::string> args, char** envp, int fd)
{
    // args is taken by value so its strings can lend argv the non-const char* it needs; they
    // outlive the posix_spawnp call.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd != -1)
        posix_spawn_file_actions_adddup2(&actions, fd, 3);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; any nonzero result becomes -1.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}
} // namespace

bool ProgramInstalled(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= lets a trailing colon yield one last empty entry, which the empty check skips:
    // "/usr/bin:" gives "/usr/bin", then "" at start 9.
    while (start <= dirs.size())
    {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool XvfbInstalled()
{
    return ProgramInstalled("Xvfb");
}

bool VirtualDisplay::Start(const std::string& screen)
{
    // Close-on-exec, so the server keeps only the copy on descriptor 3: when the pipe took
    // descriptor 3 itself, closing the read end after the copy would close the copy.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    m_pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, environ, fds[1]);
    ::close(fds[1]);
    if (m_pid < 0)
    {
        ::close(fds[0]);
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    // Reads until a newline arrives or 10 s pass with no data; reading "99\n" gives the display
    // ":99".
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0)
    {
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos)
    {
        Stop();
        return false;
    }
    m_display = ":" + number.substr(0, number.find('\n'));
    return true;
}

void VirtualDisplay::Stop()
{
    // A second Stop, or the destructor after a failed Start, does nothing because the pid is reset
    // to -1.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        int status;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

int RunOnDisplay(const VirtualDisplay& display, const std::vector<std::string>& args)
{
    if (args.empty() || display.Display().empty())
        return -1;
    // Any inherited DISPLAY entry is dropped, so the child sees exactly one.
    std::vector<std::string> env = {"DISPLAY=" + display.Display()};
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("DISPLAY=", 0) != 0)
            env.push_back(*variable);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = Spawn(args, envp.data(), -1);
    if (pid < 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

ScopedEnv::~ScopedEnv()
{
    for (auto& [name, old] : m_saved)
    {
        if (old.first)
            ::setenv(name.c_str(), old.second.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnv::Set(const char* name, const char* value)
{
    // Only the first Set of a name records its old value, so the destructor restores what it was
    // before the scope. The bool records whether it existed, so a variable that was unset is unset
    // again.
    if (!m_saved.count(name))
    {
        const char* old = std::getenv(name);
        m_saved[name] = old ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string());
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

void UseOpenGLOn(const VirtualDisplay& display, ScopedEnv& env)
{
    // Clears the DORVO_HEADLESS=1 that the test main sets, so the OpenGL backend is used.
    env.Set("DORVO_HEADLESS", nullptr);
    env.Set("DISPLAY", display.Display().c_str());
    env.Set("SDL_VIDEODRIVER", "x11");
    env.Set("SDL_AUDIODRIVER", "dummy");
    env.Set("LIBGL_ALWAYS_SOFTWARE", "1");
}
} // namespace testsupport
