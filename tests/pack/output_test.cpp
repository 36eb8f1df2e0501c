// What every mc-pack command that writes a file does with its target: what
// it refuses to replace, the mode and owner the result keeps, the names it
// can write, and what an interrupted run leaves behind.
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/files.h"

#ifdef _WIN32
#include <windows.h>

#include "toolkit/win32/scoped_win.h"
#include "tools/pack/interrupt_cleanup.h"
#include "tools/pack/pack_file.h"
#else
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace packtest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
using testsupport::WriteFileText;

namespace {

const char kSettingsText[] = "<microClient><clientName value=\"Game\"/></microClient>";

// A folder with a small shell and a settings text to brand it with.
struct Shell {
    TempDir dir;
    std::string shell = dir / "shell.exe";
    std::string settings = dir / "settings.xml";
    Bytes bytes = MakeImage(PeKind::Pe32, false).bytes;

    Shell() {
        REQUIRE(WriteFileBytes(shell, bytes));
        REQUIRE(WriteFileText(settings, kSettingsText));
    }
    // The file a brand replaces: the shell itself, or an earlier output.
    std::string ExistingTarget(bool inPlace) const {
        if (inPlace) return shell;
        const std::string output = dir / "out.exe";
        REQUIRE(WriteFileText(output, "an earlier output"));
        return output;
    }
    // brand --settings into `output`, or into the shell itself when it is "".
    std::vector<std::string> Brand(const std::string& output) const {
        if (output.empty()) return {"brand", "--settings", settings, "--in-place", shell};
        return {"brand", "--settings", settings, "-o", output, shell};
    }
};

#ifndef _WIN32
// Who the refused writes run as: nobody when the tests run as root (root may
// write any file), otherwise the user running them.
constexpr uid_t kNobody = 65534;
bool IsRoot() { return geteuid() == 0; }
uid_t Actor() { return IsRoot() ? kNobody : geteuid(); }

// Whether a row that gives a file to another user is to be skipped: only
// root can do that.
bool NeedsRoot() {
    if (IsRoot()) return false;
    MESSAGE("skipped: only root can give a file to another user");
    return true;
}

void Own(const std::string& path, uid_t uid) { REQUIRE(chown(path.c_str(), uid, uid) == 0); }

fs::perms Mode(const std::string& path) { return fs::status(path).permissions(); }

struct stat StatOf(const std::string& path) {
    struct stat st {};
    REQUIRE(stat(path.c_str(), &st) == 0);
    return st;
}

// Runs mc-pack in a child process as Actor(), its error text carried back
// through a pipe; the exit code is PackExit's.
Run PackAsActor(const std::vector<std::string>& args) {
    if (!IsRoot()) return Pack(args);
    int pipeEnds[2];
    REQUIRE(pipe(pipeEnds) == 0);
    const pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(100);
        const Run run = Pack(args);
        const ssize_t written = write(pipeEnds[1], run.err.data(), run.err.size());
        _exit(written == static_cast<ssize_t>(run.err.size()) ? static_cast<int>(run.exit) : 101);
    }
    close(pipeEnds[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    REQUIRE(waitpid(child, &status, 0) == child);
    REQUIRE(WIFEXITED(status));
    return Run{static_cast<PackExit>(WEXITSTATUS(status)), std::string(), err};
}
#endif

}  // namespace

#ifndef _WIN32
TEST_CASE("an existing target the user may not write is refused, as cp would, and left as it was") {
    struct Case {
        const char* name;
        bool inPlace;
        bool othersFile;   // owned by root, not by the user who runs mc-pack
    };
    const Case cases[] = {
        {"--in-place on a read-only file of one's own", true, false},
        {"-o onto a read-only file of one's own", false, false},
        {"--in-place on another user's file in a folder one may write", true, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        if (c.othersFile && NeedsRoot()) continue;
        Shell s;
        const std::string target = s.ExistingTarget(c.inPlace);
        const Bytes before = ReadFileBytes(target);
        if (IsRoot()) {
            // nobody may write the folder and read the inputs.
            Own(s.dir.Path().string(), kNobody);
            Own(s.shell, kNobody);
            if (c.othersFile) Own(target, 0);
            else Own(target, kNobody);
        }
        fs::permissions(target, c.othersFile ? fs::perms(0644) : fs::perms(0444));
        const fs::perms mode = Mode(target);
        const std::vector<std::string> entries = s.dir.Entries();

        const Run run = PackAsActor(s.Brand(c.inPlace ? "" : target));
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Io);
        CHECK(run.err.find("is not writable for you") != std::string::npos);
        CHECK(run.err.find("make it writable") != std::string::npos);
        CHECK(ReadFileBytes(target) == before);
        CHECK(Mode(target) == mode);
        CHECK(StatOf(target).st_uid == (c.othersFile ? 0 : Actor()));
        CHECK(s.dir.Entries() == entries);
    }
}

TEST_CASE("a replaced file keeps its mode and owner; a new output takes the input's mode") {
    struct Case {
        const char* name;
        bool inPlace;
        bool outputExists;
        fs::perms targetMode;   // of the file replaced, or of the input for a new output
        bool othersFile;        // the replaced file belongs to nobody; root keeps that
        fs::perms expected;
    };
    const Case cases[] = {
        {"-o onto an existing output", false, true, fs::perms(0750), false, fs::perms(0750)},
        {"--in-place", true, true, fs::perms(0751), false, fs::perms(0751)},
        {"-o onto a new output", false, false, fs::perms(0640), false, fs::perms(0640)},
        {"--in-place on another user's file", true, true, fs::perms(0664), true, fs::perms(0664)},
        {"-o onto another user's output", false, true, fs::perms(0600), true, fs::perms(0600)},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        if (c.othersFile && NeedsRoot()) continue;
        Shell s;
        const std::string output = s.dir / "out.exe";
        const std::string target = c.inPlace ? s.shell : output;
        if (c.outputExists && !c.inPlace) {
            REQUIRE(WriteFileText(output, "an earlier output"));
            fs::permissions(s.shell, fs::perms(0644));
        }
        fs::permissions(c.outputExists ? target : s.shell, c.targetMode);
        if (c.othersFile) Own(target, kNobody);

        const Run run = Pack(s.Brand(c.inPlace ? "" : output));
        CAPTURE(run.err);
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(Mode(target) == c.expected);
        CHECK(StatOf(target).st_uid == (c.othersFile ? kNobody : geteuid()));
        CHECK(StatOf(target).st_gid == (c.othersFile ? kNobody : getegid()));
    }
}

TEST_CASE("mc-pack skin gives a new package the usual mode under the umask and keeps an existing one's") {
    struct Case {
        mode_t umask;
        bool exists;
        fs::perms expected;
    };
    const Case cases[] = {
        {022, false, fs::perms(0644)},
        {027, false, fs::perms(0640)},
        {022, true, fs::perms(0604)},   // the existing package's mode
    };
    for (const Case& c : cases) {
        CAPTURE(c.umask);
        CAPTURE(c.exists);
        TempDir dir;
        const std::string output = dir / "skin.zip";
        if (c.exists) {
            REQUIRE(WriteFileText(output, "an earlier package"));
            fs::permissions(output, fs::perms(0604));
        }
        const mode_t previous = umask(c.umask);
        const Run run = Pack({"skin", MC_SOURCE_DIR "/skin", "-o", output});
        umask(previous);
        CAPTURE(run.err);
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(Mode(output) == c.expected);
    }
}
#endif

#ifdef _WIN32
TEST_CASE("a read-only target is refused, as copy would refuse it, and left as it was") {
    for (const bool inPlace : {true, false}) {
        CAPTURE(inPlace);
        Shell s;
        const std::string target = s.ExistingTarget(inPlace);
        const Bytes before = ReadFileBytes(target);
        fs::permissions(target, fs::perms::owner_read);   // the read-only attribute
        const std::vector<std::string> entries = s.dir.Entries();

        const Run run = Pack(s.Brand(inPlace ? "" : target));
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Io);
        CHECK(run.err.find("is not writable for you") != std::string::npos);
        CHECK(ReadFileBytes(target) == before);
        CHECK(s.dir.Entries() == entries);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);   // for the folder's removal
    }
}
#endif

TEST_CASE("a target with other hard links is refused, naming the count and saying to copy it first") {
    for (const bool inPlace : {true, false}) {
        CAPTURE(inPlace);
        Shell s;
        const std::string target = s.ExistingTarget(inPlace);
        fs::create_hard_link(target, s.dir / "other-name.exe");
        const Bytes before = ReadFileBytes(target);

        const Run run = Pack(s.Brand(inPlace ? "" : target));
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Io);
        CHECK(run.err.find("has 2 names (hard links)") != std::string::npos);
        CHECK(run.err.find("copy it first") != std::string::npos);
        CHECK(ReadFileBytes(target) == before);
        CHECK(ReadFileBytes(s.dir / "other-name.exe") == before);
    }
}

#ifndef _WIN32
TEST_CASE("an output name as long as a file name may be is written; a longer one is refused with the limit") {
    struct Case {
        size_t length;
        PackExit exit;
        const char* said;
    };
    const Case cases[] = {
        {236, PackExit::Ok, ""},
        {255, PackExit::Ok, ""},
        {256, PackExit::Io, "a file name may have at most 255"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.length);
        Shell s;
        const std::string output = s.dir / (std::string(c.length - 4, 'n') + ".exe");
        const Run run = Pack(s.Brand(output));
        CAPTURE(run.err);
        CHECK(run.exit == c.exit);
        CHECK(run.err.find(c.said) != std::string::npos);
        if (c.exit != PackExit::Ok) CHECK(run.err.find("give a shorter output name") != std::string::npos);
        CHECK(s.dir.Entries().size() == (c.exit == PackExit::Ok ? 3u : 2u));
    }
}
#endif

#if defined(MC_PACK_PROGRAM) && defined(MC_FSYNC_SIGNAL_SHIM)
// Runs mc-pack with `args` as its own process, with `signal` raised when it
// syncs the temporary file: the moment the file is full size, before it is
// read back and renamed over the target. With `ignored` the run starts with
// the signal ignored, as under nohup or in a background job of a script.
// Returns the status waitpid gives.
namespace {
int RunSignalled(const std::vector<std::string>& args, int signal, bool ignored) {
    const pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(MC_PACK_PROGRAM)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        setenv("LD_PRELOAD", MC_FSYNC_SIGNAL_SHIM, 1);
        setenv("MC_FSYNC_SIGNAL", std::to_string(signal).c_str(), 1);
        // An ignored signal stays ignored across exec.
        std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        execv(MC_PACK_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    REQUIRE(waitpid(child, &status, 0) == child);
    return status;
}
}  // namespace

TEST_CASE("an interrupted run removes its temporary file and leaves the target intact") {
    struct Case {
        int signal;
        bool inPlace;
    };
    const Case cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        CAPTURE(c.signal);
        CAPTURE(c.inPlace);
        Shell s;
        const std::vector<std::string> args = s.Brand(c.inPlace ? "" : s.dir / "out.exe");
        const std::vector<std::string> entries = s.dir.Entries();
        const int status = RunSignalled(args, c.signal, false);
        CHECK(WIFSIGNALED(status));
        CHECK(WTERMSIG(status) == c.signal);
        CHECK(ReadFileBytes(s.shell) == s.bytes);
        CHECK(s.dir.Entries() == entries);
    }
}

TEST_CASE("a signal the run was started with ignored neither ends it nor removes its temporary file") {
    struct Case {
        int signal;
        bool inPlace;
    };
    const Case cases[] = {{SIGINT, false}, {SIGHUP, false}, {SIGTERM, false}, {SIGINT, true}};
    for (const Case& c : cases) {
        CAPTURE(c.signal);
        CAPTURE(c.inPlace);
        Shell s;
        const std::string output = c.inPlace ? s.shell : s.dir / "out.exe";
        const std::vector<std::string> args = s.Brand(c.inPlace ? "" : output);
        std::vector<std::string> entries = s.dir.Entries();
        if (!c.inPlace) entries.push_back("out.exe");
        std::sort(entries.begin(), entries.end());
        const int status = RunSignalled(args, c.signal, true);
        REQUIRE(WIFEXITED(status));
        CHECK(WEXITSTATUS(status) == static_cast<int>(PackExit::Ok));
        CHECK(s.dir.Entries() == entries);
        // The output is the branded shell: the same run without the signal
        // writes the same bytes.
        const Bytes branded = ReadFileBytes(output);
        CHECK(branded != s.bytes);
        Shell again;
        REQUIRE(Pack(again.Brand(again.dir / "out.exe")).exit == PackExit::Ok);
        CHECK(branded == ReadFileBytes(again.dir / "out.exe"));
    }
}
#endif

#ifdef _WIN32
namespace {

// Set by the test's own console handler, which the system calls after the
// cleanup's: the event has then been handled by the cleanup.
HANDLE g_eventPassed = nullptr;

BOOL WINAPI KeepTestRunning(DWORD) {
    SetEvent(g_eventPassed);
    return TRUE;   // handled: the test goes on instead of ending as mc-pack would
}

}  // namespace

TEST_CASE("a console interrupt while the temporary file is read back removes it") {
    Shell s;
    const std::string temp = s.dir / ".out.exe.mc-pack-1-0.tmp";
    REQUIRE(WriteFileBytes(temp, s.bytes));
    ScopedKernelHandle passed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(passed);
    g_eventPassed = passed.Get();
    // A console of the test's own, which the event goes to: the one a test
    // program starts with may take none (under Wine it has no console
    // window and refuses to generate events).
    FreeConsole();
    REQUIRE(AllocConsole());
    // Handlers run from the last one added: the test's, added first, runs
    // after the cleanup's and keeps the process alive.
    REQUIRE(SetConsoleCtrlHandler(nullptr, FALSE));
    REQUIRE(SetConsoleCtrlHandler(KeepTestRunning, TRUE));
    {
        InterruptCleanup cleanup;
        cleanup.Watch(temp);
        // Open as the read-back opens it, and interrupted while open.
        const FileHolder reading = OpenForReading(temp);
        REQUIRE(reading);
        REQUIRE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        CHECK(WaitForSingleObject(passed.Get(), 10000) == WAIT_OBJECT_0);
        // The read goes on; the file goes when it is closed.
        Bytes back;
        std::string error;
        CHECK(ReadToEnd(reading.get(), back, error));
        CHECK(back == s.bytes);
    }
    SetConsoleCtrlHandler(KeepTestRunning, FALSE);
    FreeConsole();
    g_eventPassed = nullptr;
    CHECK_FALSE(fs::exists(temp));
}
#endif
