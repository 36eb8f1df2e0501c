#include "tools/pack/interrupt_cleanup.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The file an interruption removes, or null. The handler reads it as it
// stands; it is changed only while no interruption can run.
std::atomic<const fs::path::value_type*> g_watched{nullptr};

#ifdef _WIN32

// Held while the watched file changes, and by the handler, which runs on a
// thread of its own.
SRWLOCK g_lock = SRWLOCK_INIT;

BOOL WINAPI RemoveWatchedFile(DWORD) {
    AcquireSRWLockExclusive(&g_lock);
    // The file may be open, being written or read back; both share it for
    // deletion, so it goes once the process has ended and closed it.
    if (const wchar_t* file = g_watched.load()) DeleteFileW(file);
    ReleaseSRWLockExclusive(&g_lock);
    return FALSE;   // the next handler, in the end the system's, ends the process
}

void Hold() { AcquireSRWLockExclusive(&g_lock); }
void LetThrough() { ReleaseSRWLockExclusive(&g_lock); }
void Catch() { SetConsoleCtrlHandler(RemoveWatchedFile, TRUE); }
void StopCatching() { SetConsoleCtrlHandler(RemoveWatchedFile, FALSE); }

#else

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
// The action each signal had before, and whether it is caught here: a
// signal the run was started with ignored (SIGHUP under nohup, SIGINT in a
// background job of a script) stays ignored, as the operator asked.
struct sigaction g_previous[kSignalCount];
bool g_caught[kSignalCount];

sigset_t CaughtSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

extern "C" void RemoveWatchedFile(int signal) {
    // The code interrupted may be about to read errno.
    const int savedErrno = errno;
    if (const char* file = g_watched.load()) unlink(file);
    // The signal is blocked while its handler runs; raised again under the
    // action it had before, it ends the run once the handler returns.
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    raise(signal);
    errno = savedErrno;
}

void Hold() {
    const sigset_t set = CaughtSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void LetThrough() {
    const sigset_t set = CaughtSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void Catch() {
    struct sigaction action {};
    action.sa_handler = RemoveWatchedFile;
    // One removal at a time: the other signals wait until the first has
    // ended the run.
    action.sa_mask = CaughtSignals();
    for (size_t i = 0; i < kSignalCount; ++i) {
        g_caught[i] = sigaction(kSignals[i], nullptr, &g_previous[i]) == 0 && !IsIgnored(g_previous[i]) &&
                      sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void StopCatching() {
    for (size_t i = 0; i < kSignalCount; ++i)
        if (g_caught[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
}

#endif

}  // namespace

InterruptCleanup::InterruptCleanup() {
    Hold();
    Catch();
}

InterruptCleanup::~InterruptCleanup() {
    if (!m_holding) Hold();
    g_watched.store(nullptr);
    StopCatching();
    LetThrough();
}

void InterruptCleanup::Watch(const fs::path& file) {
    if (!m_holding) Hold();
    m_file = file;
    g_watched.store(m_file.empty() ? nullptr : m_file.c_str());
    m_holding = false;
    LetThrough();
}
