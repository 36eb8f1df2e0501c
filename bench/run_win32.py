#!/usr/bin/env python3
"""Start-up, size and memory figures of the Windows build, under Wine.

Usage: run_win32.py <Windows build folder> <the shipped 32-bit MicroClient.exe>
(needs an X display; make bench provides one). The programs run in a Wine prefix of their own, so that no
other program of the shell running in the build's prefix (whose
single-instance guard would stop this one) can disturb them. Runs the shell's start-up build and the bare window several
times each, interleaved, and prints the median start-up time of each with
their ratio; then the stripped shell's size with the DLLs it imports, and its
private bytes after the login window is shown against the bare window's.
Last, the start-up at 192 DPI against 96 DPI (the prefix's
LogPixels set for each), on a screen large enough for the login window at
200% (make bench provides one)."""
import os
import statistics
import subprocess
import sys
import tempfile

RUNS = 5
RUN_TIMEOUT_S = 120
STARTUP_GOAL = 1.5
# The shipped 32-bit shell, stripped, with its launch block: 1.25 MiB.
SIZE_GOAL_BYTES = 1310720
# Start-up at 192 DPI against 96 DPI.
SCALED_STARTUP_GOAL = 1.6
EXTRA_PRIVATE_GOAL_BYTES = 10 * 1024 * 1024
# The MinGW objdump that reads the image's kind: the 32-bit one reads PE32
# only, the 64-bit one PE32+ only.
OBJDUMPS = {0x014C: "i686-w64-mingw32-objdump", 0x8664: "x86_64-w64-mingw32-objdump"}
# DLLs every Windows installation has; anything else would have to ship.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "gdiplus.dll", "kernel32.dll",
    "msimg32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "urlmon.dll", "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "imm32.dll",
}


def fail(message):
    sys.exit("bench: " + message)


def probe(build, exe):
    """One run of a probed program: (seconds to first paint, private bytes)."""
    with tempfile.TemporaryDirectory() as folder:
        record = os.path.join(folder, "startup.txt")
        env = dict(os.environ, MC_BENCH_STARTUP_FILE="Z:" + record.replace("/", "\\"),
                   WINEPREFIX=os.path.abspath(os.path.join(build, "bench", "wineprefix")))
        try:
            subprocess.run([os.path.join(build, "wine-run.sh"), exe], env=env, timeout=RUN_TIMEOUT_S,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            fail(exe + " did not end")
        if not os.path.exists(record):
            fail(exe + " wrote no start-up record")
        values = dict(line.split() for line in open(record) if line.strip())
        return float(values["seconds"]), int(values["private_bytes"])


def set_dpi(build, dpi):
    """Gives the bench prefix the DPI `dpi`; Wine reads it when a process starts."""
    env = dict(os.environ, WINEPREFIX=os.path.abspath(os.path.join(build, "bench", "wineprefix")))
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "wine-prefix.sh")
    for key in (r"HKCU\Control Panel\Desktop",
                r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
        subprocess.run(["sh", script, "run", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                        "/f"], env=env, timeout=RUN_TIMEOUT_S, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
    subprocess.run(["sh", script, "wait"], env=env, timeout=RUN_TIMEOUT_S, check=True)


# The login window's size at 100% and at 200%.
LOGIN_SIZES = ((1235, 728), (2470, 1456))


def layered_updates(build):
    """Median times of the first and the second update of a bare see-through window, per login window size."""
    exe = os.path.join(build, "bench", "bench_layered_update.exe")
    env = dict(os.environ, WINEPREFIX=os.path.abspath(os.path.join(build, "bench", "wineprefix")))
    times = {}
    for width, height in LOGIN_SIZES:
        runs = []
        for _ in range(RUNS + 1):
            done = subprocess.run([os.path.join(build, "wine-run.sh"), exe, str(width), str(height)], env=env,
                                  timeout=RUN_TIMEOUT_S, capture_output=True, text=True)
            words = done.stdout.split()
            if done.returncode != 0 or len(words) != 4:
                fail("%s %dx%d failed: %s" % (exe, width, height, done.stdout + done.stderr))
            runs.append((float(words[1]), float(words[3])))
        runs = runs[1:]   # the first run warms Wine up
        times[(width, height)] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
    return times


def startup_at_dpis(build, shell):
    """Median start-up of the shell at 192 DPI and at 96 DPI, one DPI after the other."""
    medians = {}
    try:
        for dpi in (192, 96):
            set_dpi(build, dpi)
            probe(build, shell)
            medians[dpi] = statistics.median(probe(build, shell)[0] for _ in range(RUNS))
    finally:
        set_dpi(build, 96)
    return medians


def text_of(seconds):
    return "%.3g ms" % (seconds * 1e3)


def goal_text(ratio, goal):
    return "goal <= %gx, met" % goal if ratio <= goal else "goal <= %gx, MISSED by %.2fx" % (goal, ratio - goal)


def objdump_for(exe):
    with open(exe, "rb") as f:
        head = f.read(4096)
    nt = int.from_bytes(head[0x3C:0x40], "little")
    machine = int.from_bytes(head[nt + 4:nt + 6], "little")
    if machine not in OBJDUMPS:
        fail("%s: not an i386 or AMD64 image (machine 0x%04X)" % (exe, machine))
    return OBJDUMPS[machine]


def commit():
    """The commit the tree stands at, as the figures quote it."""
    here = os.path.dirname(os.path.abspath(__file__))
    found = subprocess.run(["git", "-C", here, "describe", "--always", "--dirty"], capture_output=True, text=True)
    return found.stdout.strip() or "an unknown commit"


def imported_dlls(exe):
    dump = subprocess.run([objdump_for(exe), "-p", exe], capture_output=True, text=True, check=True).stdout
    return sorted({line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line})


def main():
    if len(sys.argv) != 3:
        fail("usage: run_win32.py <Windows build folder> <the shipped 32-bit MicroClient.exe>")
    build = sys.argv[1]
    shell = os.path.join(build, "bench", "MicroClient_startup.exe")
    bare = os.path.join(build, "bench", "bench_bare_window.exe")
    released = sys.argv[2]

    # One run of each first, so that Wine's own start-up is not measured.
    probe(build, shell)
    probe(build, bare)
    shell_runs, bare_runs = [], []
    for _ in range(RUNS):
        shell_runs.append(probe(build, shell))
        bare_runs.append(probe(build, bare))

    shell_time = statistics.median(t for t, _ in shell_runs)
    bare_time = statistics.median(t for t, _ in bare_runs)
    ratio = shell_time / bare_time
    print("start-up to first painted login window (Wine): %.2fx bare window (ours %s, bare window %s; %s)"
          % (ratio, text_of(shell_time), text_of(bare_time), goal_text(ratio, STARTUP_GOAL)))

    size = os.path.getsize(released)
    dlls = imported_dlls(released)
    others = [d for d in dlls if d not in SYSTEM_DLLS]
    print("stripped 32-bit MicroClient.exe at %s: %s bytes (goal <= %s bytes, 1.25 MiB, %s); DLLs: %s; %s"
          % (commit(), "{:,}".format(size), "{:,}".format(SIZE_GOAL_BYTES),
             "met" if size <= SIZE_GOAL_BYTES else "MISSED by %d bytes" % (size - SIZE_GOAL_BYTES),
             " ".join(dlls), "none besides Windows' own" if not others else "NOT Windows' own: " + " ".join(others)))

    shell_private = statistics.median(p for _, p in shell_runs)
    bare_private = statistics.median(p for _, p in bare_runs)
    extra = shell_private - bare_private
    print("private bytes after the login window is shown (Wine): %.2fx bare window (ours %.1f MB, bare window %.1f MB;"
          " %.1f MB more; goal < 10 MB more, %s)"
          % (shell_private / bare_private, shell_private / 1048576.0, bare_private / 1048576.0, extra / 1048576.0,
             "met" if extra < EXTRA_PRIVATE_GOAL_BYTES else "MISSED by %.1f MB" % ((extra - EXTRA_PRIVATE_GOAL_BYTES) / 1048576.0)))

    at = startup_at_dpis(build, shell)
    scaled = at[192] / at[96]
    print("start-up to first painted login window at 192 DPI (Wine): %.2fx the same at 96 DPI"
          " (192: %s, 96: %s; %s)" % (scaled, text_of(at[192]), text_of(at[96]), goal_text(scaled, SCALED_STARTUP_GOAL)))

    # The system's own share of that first paint: what Wine takes to update
    # a bare see-through window of each size. The 192-DPI start-up can be no
    # shorter than the 96-DPI one plus the difference.
    updates = layered_updates(build)
    small, large = (updates[size] for size in LOGIN_SIZES)
    floor = (at[96] + (large[0] - small[0]) / 1e3) / at[96]
    print("  report only: first update of a bare see-through window (Wine): %dx%d %.1f ms, %dx%d %.1f ms"
          " (later updates %.1f and %.1f ms); with the rest of start-up as fast as at 96 DPI, the 192-DPI"
          " start-up is at least %.2fx the 96-DPI one"
          % (LOGIN_SIZES[0] + (small[0],) + LOGIN_SIZES[1] + (large[0], small[1], large[1], floor)))


if __name__ == "__main__":
    main()
