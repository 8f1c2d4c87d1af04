// brenmoor-guard: starts one program and makes sure that nothing it started
// outlives it (Linux).
//
//   brenmoor-guard [--status-fd=N] [--grace-ms=MS] -- /absolute/program [argument ...]
//
// Where the system allows, the run is a PID namespace of its own (made with
// a user namespace when the guard has no privilege for it alone): the guard
// starts an inner guard, which is process 1 of the namespace and starts the
// program. Nothing inside can leave the namespace, signal the guard (its
// processes cannot name it) or end the inner guard (process 1 takes no
// signal it does not wait for from inside its namespace), and when the inner
// guard ends, for whatever reason, the kernel kills everything left in the
// namespace. The inner guard dies with the guard (parent-death signal).
// Where no namespace can be made, the guard is the "child subreaper" of
// everything below it instead: a process whose parent ends is handed to the
// guard instead of to init, also one that left its process group or session
// with setsid().
//
// When the program ends, or when the guard is asked to end (SIGTERM, SIGINT
// or SIGHUP, also sent when the process that started the guard dies), every
// process still there gets SIGTERM, and after the grace period SIGKILL,
// until none is left. The guard then ends as the program did: with its exit
// code, or by the same signal.
//
// Standard input, output and error are the program's own; the program is
// started by its absolute path (never looked up). When the program cannot be
// started, the guard writes the error number (decimal) to the status
// descriptor, if one was given, or a line to standard error, and exits with
// 127. Plain C++ and system calls only: no Qt.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sched.h>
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
    std::fprintf(stderr, "usage: brenmoor-guard [--status-fd=N] [--grace-ms=MS] -- /absolute/program [argument ...]\n");
    return kCannotStart;
}

// The signals the guards wait for are blocked and taken with sigtimedwait();
// the program gets the mask and the dispositions that the guard was started
// with.
constexpr int kWaited[] = {SIGCHLD, SIGTERM, SIGINT, SIGHUP};

struct Signals {
    sigset_t waitSet;
    sigset_t oldMask;
    struct sigaction oldActions[std::size(kWaited)];
};

void blockWaited(Signals &signals)
{
    sigemptyset(&signals.waitSet);
    for (const int sig : kWaited)
        sigaddset(&signals.waitSet, sig);
    sigprocmask(SIG_BLOCK, &signals.waitSet, &signals.oldMask);
    for (size_t i = 0; i < std::size(kWaited); ++i) {
        // An ignored signal would be dropped even while blocked.
        struct sigaction dfl { };
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(kWaited[i], &dfl, &signals.oldActions[i]);
    }
}

bool isStopRequest(int sig)
{
    return sig == SIGTERM || sig == SIGINT || sig == SIGHUP;
}

// Forks the program: the child starts it, or writes the error number to
// `execPipeWrite` and exits with 127.
pid_t startProgram(char **command, const Signals &signals, int execPipeWrite)
{
    const pid_t pid = fork();
    if (pid == 0) {
        for (size_t i = 0; i < std::size(kWaited); ++i)
            sigaction(kWaited[i], &signals.oldActions[i], nullptr);
        sigprocmask(SIG_SETMASK, &signals.oldMask, nullptr);
        execv(command[0], command);
        const int error = errno;
        (void)!write(execPipeWrite, &error, sizeof error);
        _exit(kCannotStart);
    }
    return pid;
}

// The error number of a program that could not be started, or 0 when it
// started: the pipe closes when it does.
int readExecError(int execPipeRead)
{
    int execError = 0;
    ssize_t got = 0;
    do
        got = read(execPipeRead, &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(execPipeRead);
    return got == ssize_t(sizeof execError) ? execError : 0;
}

// Reaps every child that has ended: the program (its status is kept) and
// every orphan handed over. True once the program has ended and no child is
// left.
bool reapChildren(pid_t program, bool &programEnded, int &programStatus)
{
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
        return pid < 0 && programEnded;
    }
}

timespec timeLeft(long long deadline)
{
    const long long left = deadline - nowMs();
    timespec wait{};
    wait.tv_sec = left > 0 ? left / 1000 : 0;
    wait.tv_nsec = left > 0 ? (left % 1000) * 1000000 : 0;
    return wait;
}

// False with errno set when `text` could not be written whole.
bool writeText(const char *path, const char *text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t n = std::strlen(text);
    const ssize_t written = write(fd, text, n);
    const int error = written < 0 ? errno : EIO;
    close(fd);
    if (written == ssize_t(n))
        return true;
    errno = error;
    return false;
}

enum class PidNamespace { Entered, Unavailable, Broken };

// Makes the next child of this process the first process of a new PID
// namespace: with privilege for it alone, else inside a new user namespace
// in which this process keeps its own user and group ids. Unavailable when
// the system allows neither; Broken (errno set) when the user namespace was
// made but its ids could not be mapped, which cannot be undone: the program
// would run as nobody.
PidNamespace enterPidNamespace()
{
    if (unshare(CLONE_NEWPID) == 0)
        return PidNamespace::Entered;
    const unsigned uid = geteuid();
    const unsigned gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
        return PidNamespace::Unavailable;
    char map[64];
    std::snprintf(map, sizeof map, "%u %u 1\n", uid, uid);
    if (!writeText("/proc/self/uid_map", map))
        return PidNamespace::Broken;
    // A group map may be written only once setgroups() is off (a system
    // without the switch takes the map as it is).
    writeText("/proc/self/setgroups", "deny");
    std::snprintf(map, sizeof map, "%u %u 1\n", gid, gid);
    if (!writeText("/proc/self/gid_map", map))
        return PidNamespace::Broken;
    return PidNamespace::Entered;
}

void noteSignal(int) { }

// The inner guard, process 1 of the run's namespace. Inside the namespace
// /proc still shows the system's process ids (this process is 1 only to
// itself), so nothing here reads /proc: kill(-1, …) reaches every process of
// the namespace and no other. When the program has ended (and with it
// everything else) the program's wait status goes to `endPipeWrite`.
[[noreturn]] void runInner(char **command, long long graceMs, const Signals &signals, int execPipeWrite,
                           int endPipeWrite)
{
    // Process 1 is sent no signal from inside its namespace that it has no
    // handler for; blocked, they are taken with sigtimedwait() all the same.
    struct sigaction noted { };
    noted.sa_handler = noteSignal;
    sigemptyset(&noted.sa_mask);
    for (const int sig : kWaited)
        sigaction(sig, &noted, nullptr);

    const pid_t program = startProgram(command, signals, execPipeWrite);
    if (program < 0) {
        const int error = errno;
        (void)!write(execPipeWrite, &error, sizeof error);
        _exit(kCannotStart);
    }
    close(execPipeWrite);

    bool programEnded = false;
    int programStatus = 0;
    bool stopAsked = false;
    bool ending = false;
    long long deadline = 0;
    for (;;) {
        // The program, and every orphan of the namespace.
        if (reapChildren(program, programEnded, programStatus)) {
            // No process left in the namespace.
            (void)!write(endPipeWrite, &programStatus, sizeof programStatus);
            _exit(0);
        }
        if ((programEnded || stopAsked) && !ending) {
            ending = true;
            kill(-1, SIGTERM);
            deadline = nowMs() + graceMs;
        }
        if (ending && nowMs() >= deadline) {
            kill(-1, SIGKILL);
            deadline = nowMs() + kKillRepeatMs;
        }
        const timespec wait = timeLeft(deadline);
        siginfo_t info{};
        const int sig = sigtimedwait(&signals.waitSet, &info, ending ? &wait : nullptr);
        if (isStopRequest(sig))
            stopAsked = true;
    }
}

// The guard of a run in a PID namespace of its own (enterPidNamespace()):
// it starts the inner guard, passes a request to end on to it, and ends as
// the program did.
[[noreturn]] void runIsolated(char **command, int statusFd, long long graceMs, const Signals &signals)
{
    int execPipe[2];
    int endPipe[2];
    int lifePipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0 || pipe2(endPipe, O_CLOEXEC) != 0 || pipe2(lifePipe, O_CLOEXEC) != 0) {
        reportCannotStart(statusFd, command[0], errno);
        std::_Exit(kCannotStart);
    }
    const pid_t inner = fork();
    if (inner == 0) {
        close(execPipe[0]);
        close(endPipe[0]);
        close(lifePipe[1]);
        if (statusFd >= 0)
            close(statusFd);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The guard may have ended before that: then the pipe is closed.
        pollfd life{lifePipe[0], POLLIN, 0};
        if (poll(&life, 1, 0) != 0)
            _exit(kCannotStart);
        close(lifePipe[0]);
        // A group of its own: what the program signals as its group (kill(0,
        // …)) does not reach the guard.
        setpgid(0, 0);
        runInner(command, graceMs, signals, execPipe[1], endPipe[1]);
    }
    const int forkError = errno;
    close(execPipe[1]);
    close(endPipe[1]);
    close(lifePipe[0]);
    if (inner < 0) {
        reportCannotStart(statusFd, command[0], forkError);
        std::_Exit(kCannotStart);
    }
    const int execError = readExecError(execPipe[0]);
    if (execError != 0) {
        while (waitpid(inner, nullptr, 0) < 0 && errno == EINTR) { }
        reportCannotStart(statusFd, command[0], execError);
        std::_Exit(kCannotStart);
    }
    if (statusFd >= 0)
        close(statusFd);

    bool forwarded = false;
    long long deadline = 0;
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(inner, &status, WNOHANG);
        if (pid == inner) {
            // The program's status; the inner guard's own when it ended
            // without one (it was killed).
            int programStatus = 0;
            if (read(endPipe[0], &programStatus, sizeof programStatus) == ssize_t(sizeof programStatus))
                endAs(programStatus);
            endAs(status);
        }
        if (forwarded && nowMs() >= deadline) {
            // The inner guard ends after the grace; one that does not (it
            // was stopped) is killed, and the namespace with it.
            kill(inner, SIGKILL);
            deadline = nowMs() + kKillRepeatMs;
        }
        const timespec wait = timeLeft(deadline);
        siginfo_t info{};
        const int sig = sigtimedwait(&signals.waitSet, &info, forwarded ? &wait : nullptr);
        if (isStopRequest(sig) && !forwarded) {
            forwarded = true;
            kill(inner, SIGTERM);
            deadline = nowMs() + graceMs + 1000;
        }
    }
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
    char **command = argv + first;
    // The app looks every program up itself: a name here is never searched
    // for (the search would start in the run's own folder).
    if (command[0][0] != '/') {
        reportCannotStart(statusFd, command[0], EINVAL);
        return kCannotStart;
    }

    prctl(PR_SET_PDEATHSIG, SIGTERM);
    Signals signals{};
    blockWaited(signals);
    switch (enterPidNamespace()) {
    case PidNamespace::Entered:
        // (Kept across the new user namespace; set again all the same.)
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        runIsolated(command, statusFd, graceMs, signals);
    case PidNamespace::Broken:
        reportCannotStart(statusFd, command[0], errno);
        return kCannotStart;
    case PidNamespace::Unavailable:
        break;
    }

    // No namespace: the guard adopts every orphan below it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        reportCannotStart(statusFd, command[0], errno);
        return kCannotStart;
    }
    const pid_t program = startProgram(command, signals, execPipe[1]);
    const int forkError = errno;
    close(execPipe[1]);
    if (program < 0) {
        reportCannotStart(statusFd, command[0], forkError);
        return kCannotStart;
    }
    const int execError = readExecError(execPipe[0]);
    if (execError != 0) {
        while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) { }
        reportCannotStart(statusFd, command[0], execError);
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
        // The program, and whatever was handed to the guard.
        if (reapChildren(program, programEnded, programStatus))
            endAs(programStatus); // no child left, so nothing below
        if ((programEnded || stopAsked) && !ending) {
            ending = true;
            signalDescendants(SIGTERM, groupAsked);
            deadline = nowMs() + graceMs;
        }
        if (ending && nowMs() >= deadline) {
            signalDescendants(SIGKILL);
            deadline = nowMs() + kKillRepeatMs;
        }
        const timespec wait = timeLeft(deadline);
        siginfo_t info{};
        const int sig = sigtimedwait(&signals.waitSet, &info, ending ? &wait : nullptr);
        if (isStopRequest(sig) && !stopAsked) {
            stopAsked = true;
            groupAsked = info.si_code == SI_USER && info.si_pid == getppid();
        }
    }
}
