#include "tools/pack/interrupt_cleanup.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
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
    // The file is open for writing (shared for deletion): it goes once the
    // process has ended and closed it.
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
struct sigaction g_previous[kSignalCount];

sigset_t CaughtSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

extern "C" void RemoveWatchedFile(int signal) {
    if (const char* file = g_watched.load()) unlink(file);
    // The signal is blocked while its handler runs; raised again under the
    // action it had before, it ends the run once the handler returns.
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    raise(signal);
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
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

void StopCatching() {
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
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
