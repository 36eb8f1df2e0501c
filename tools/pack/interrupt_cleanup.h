// Removing mc-pack's temporary file when a run is interrupted: by Ctrl-C,
// SIGTERM or SIGHUP on POSIX systems, by a console control event (Ctrl-C,
// Ctrl-Break, the console closing) on Windows. Without it the full-size
// hidden file beside the target would stay, and no later run removes it.
#pragma once

#include <filesystem>

// While an object exists the interruptions are caught: each removes the file
// being watched and then ends the run as it would have ended without the
// object. One object at a time.
class InterruptCleanup {
public:
    // Starts catching the interruptions, and holds them back until the
    // first Watch: between creating the temporary file and watching it none
    // may end the run.
    InterruptCleanup();
    // Stops watching and catching; an interruption held back arrives now.
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // From now on an interruption removes `file` (nothing, for an empty
    // path). Lets the interruptions held back through.
    void Watch(const std::filesystem::path& file);

private:
    std::filesystem::path m_file;
    bool m_holding = true;
};
