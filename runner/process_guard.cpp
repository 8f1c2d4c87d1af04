// brenmoor-guard: starts one program and makes sure that nothing it started
// outlives it (Linux).
//
//   brenmoor-guard [--status-fd=N] [--grace-ms=MS] -- program [argument ...]
//
// The guard is the "child subreaper" of everything below it: a process whose
// parent ends is handed to the guard instead of to init, also one that left
// its process group or session with setsid(). When the program ends, or when
// the guard is asked to end (SIGTERM, SIGINT or SIGHUP, also sent when the
// process that started the guard dies), every process still below it gets
// SIGTERM, and after the grace period SIGKILL, until none is left. The guard
// then ends as the program did: with its exit code, or by the same signal.
//
// Standard input, output and error are the program's own. When the program
// cannot be started, the guard writes the error number (decimal) to the
// status descriptor, if one was given, or a line to standard error, and
// exits with 127. Plain C++ and system calls only: no Qt.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCannotStart = 127;
// How often SIGKILL is sent again while processes are still there.
constexpr long kKillRepeatMs = 100;

long long nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Parses a whole non-negative decimal number.
bool parseNumber(const char *text, long long &value)
{
    if (*text == '\0')
        return false;
    value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9' || value > 100000000000LL)
            return false;
        value = value * 10 + (*text - '0');
    }
    return true;
}

// The parent of `pid` from /proc/<pid>/stat ("pid (name) state ppid …"; the
// name may hold anything, so the fields are read after its last ')').
pid_t parentOf(const char *pidText)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pidText);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = '\0';
    const char *nameEnd = std::strrchr(buffer, ')');
    if (!nameEnd || nameEnd[1] != ' ' || nameEnd[2] == '\0' || nameEnd[3] != ' ')
        return -1;
    char *end = nullptr;
    const long long parent = std::strtoll(nameEnd + 4, &end, 10);
    return end != nameEnd + 4 ? pid_t(parent) : -1;
}

// Every process below this one.
std::vector<pid_t> descendants()
{
    std::unordered_multimap<pid_t, pid_t> children;
    if (DIR *proc = opendir("/proc")) {
        while (const dirent *entry = readdir(proc)) {
            long long pid = 0;
            if (!parseNumber(entry->d_name, pid))
                continue;
            const pid_t parent = parentOf(entry->d_name);
            if (parent > 0)
                children.emplace(parent, pid_t(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> next{getpid()};
    while (!next.empty()) {
        const pid_t parent = next.back();
        next.pop_back();
        const auto range = children.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            found.push_back(it->second);
            next.push_back(it->second);
        }
    }
    return found;
}

// Signals every process below this one; with `outsideGroupOnly`, only those
// that left its process group.
void signalDescendants(int sig, bool outsideGroupOnly = false)
{
    const pid_t group = getpgrp();
    for (const pid_t pid : descendants()) {
        if (!outsideGroupOnly || getpgid(pid) != group)
            kill(pid, sig);
    }
}

void reportCannotStart(int statusFd, const char *program, int error)
{
    if (statusFd >= 0) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%d\n", error);
        if (write(statusFd, text, size_t(n)) == n)
            return;
    }
    std::fprintf(stderr, "brenmoor-guard: cannot start %s: %s\n", program, std::strerror(error));
}

// Ends this process as the program ended.
[[noreturn]] void endAs(int status)
{
    if (WIFEXITED(status))
        std::_Exit(WEXITSTATUS(status));
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
    // The program left its own core file, if any; the guard leaves none.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
}

int usage()
{
    std::fprintf(stderr, "usage: brenmoor-guard [--status-fd=N] [--grace-ms=MS] -- program [argument ...]\n");
    return kCannotStart;
}

} // namespace

int main(int argc, char **argv)
{
    int statusFd = -1;
    long long graceMs = 2000;
    int first = 1;
    for (; first < argc; ++first) {
        const char *arg = argv[first];
        long long value = 0;
        if (std::strcmp(arg, "--") == 0) {
            ++first;
            break;
        }
        if (std::strncmp(arg, "--status-fd=", 12) == 0 && parseNumber(arg + 12, value) && value > 2 && value < 1 << 20)
            statusFd = int(value);
        else if (std::strncmp(arg, "--grace-ms=", 11) == 0 && parseNumber(arg + 11, value) && value <= 600000)
            graceMs = value;
        else
            return usage();
    }
    if (first >= argc)
        return usage();
    if (statusFd >= 0 && fcntl(statusFd, F_SETFD, FD_CLOEXEC) != 0)
        statusFd = -1;

    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    // The signals the guard waits for are blocked and taken with
    // sigtimedwait(); the program gets the mask and the dispositions that the
    // guard was started with.
    const int waited[] = {SIGCHLD, SIGTERM, SIGINT, SIGHUP};
    sigset_t waitSet;
    sigemptyset(&waitSet);
    for (const int sig : waited)
        sigaddset(&waitSet, sig);
    sigset_t oldMask;
    sigprocmask(SIG_BLOCK, &waitSet, &oldMask);
    struct sigaction oldActions[std::size(waited)];
    for (size_t i = 0; i < std::size(waited); ++i) {
        // An ignored signal would be dropped even while blocked.
        struct sigaction dfl { };
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(waited[i], &dfl, &oldActions[i]);
    }

    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        reportCannotStart(statusFd, argv[first], errno);
        return kCannotStart;
    }
    const pid_t program = fork();
    if (program == 0) {
        for (size_t i = 0; i < std::size(waited); ++i)
            sigaction(waited[i], &oldActions[i], nullptr);
        sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        execvp(argv[first], argv + first);
        const int error = errno;
        (void)!write(execPipe[1], &error, sizeof error);
        _exit(kCannotStart);
    }
    const int forkError = errno;
    close(execPipe[1]);
    if (program < 0) {
        reportCannotStart(statusFd, argv[first], forkError);
        return kCannotStart;
    }
    // The pipe closes when the program starts; an error number comes
    // through it when it could not.
    int execError = 0;
    ssize_t got = 0;
    do
        got = read(execPipe[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(execPipe[0]);
    if (got == ssize_t(sizeof execError)) {
        while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) { }
        reportCannotStart(statusFd, argv[first], execError);
        return kCannotStart;
    }
    if (statusFd >= 0)
        close(statusFd);

    bool programEnded = false;
    int programStatus = 0;
    bool stopAsked = false;
    // The app asks by signalling the whole group, which the processes in it
    // got too; they get no second request.
    bool groupAsked = false;
    bool ending = false;
    long long deadline = 0;
    for (;;) {
        // Reap every child: the program, and whatever was handed to the guard.
        for (;;) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, WNOHANG);
            if (pid > 0) {
                if (pid == program) {
                    programEnded = true;
                    programStatus = status;
                }
                continue;
            }
            if (pid < 0 && errno == EINTR)
                continue;
            if (pid < 0 && programEnded)
                endAs(programStatus); // no child left, so nothing below
            break;
        }
        if ((programEnded || stopAsked) && !ending) {
            ending = true;
            signalDescendants(SIGTERM, groupAsked);
            deadline = nowMs() + graceMs;
        }
        if (ending && nowMs() >= deadline) {
            signalDescendants(SIGKILL);
            deadline = nowMs() + kKillRepeatMs;
        }
        timespec wait{};
        if (ending) {
            const long long left = deadline - nowMs();
            wait.tv_sec = left > 0 ? left / 1000 : 0;
            wait.tv_nsec = left > 0 ? (left % 1000) * 1000000 : 0;
        }
        siginfo_t info{};
        const int sig = sigtimedwait(&waitSet, &info, ending ? &wait : nullptr);
        if ((sig == SIGTERM || sig == SIGINT || sig == SIGHUP) && !stopAsked) {
            stopAsked = true;
            groupAsked = info.si_code == SI_USER && info.si_pid == getppid();
        }
    }
}
