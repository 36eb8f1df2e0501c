#!/usr/bin/env python3
"""Launch block tests against real stamped copies of the probe program, run
under Wine: the edge cases of the block format, the tool's stamp/show/restamp
round trip on a real image, and the message box for a file that is held open
for writing elsewhere.

The probe prints key=value lines; texts are hexadecimal (two digits a byte,
four a UTF-16 unit). The image data end is computed here from the file with a few struct reads,
independently of the reader under test."""

import argparse
import os
import shutil
import struct
import subprocess
import sys

OPEN_ERROR = "资源文件不存在，打开错误"
CAPTION = "提示"
NONE = None


def data_end(path):
    """The image data end: PointerToRawData + SizeOfRawData of the last section-table entry."""
    with open(path, "rb") as f:
        data = f.read()
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, nt + 6)[0]
    optional_size = struct.unpack_from("<H", data, nt + 20)[0]
    last = nt + 24 + optional_size + (count - 1) * 40
    size, pointer = struct.unpack_from("<II", data, last + 16)
    return pointer + size


def with_checksum(data):
    """The file with its PE checksum set, as the image tools compute it: the
    16-bit one's complement sum of the file with the field taken as zero, plus
    the file's length."""
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    at = nt + 24 + 64
    data = bytearray(data)
    data[at:at + 4] = bytes(4)
    total = 0
    for (word,) in struct.iter_unpack("<H", bytes(data) + bytes(len(data) % 2)):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    struct.pack_into("<I", data, at, total + len(data))
    return bytes(data)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Runner:
    def __init__(self, args):
        self.args = args
        self.failures = 0
        os.makedirs(args.work, exist_ok=True)

    def check(self, name, condition, detail=""):
        status = "ok" if condition else "FAIL"
        print(f"[{status}] {name}" + (f": {detail}" if detail and not condition else ""))
        if not condition:
            self.failures += 1

    def copy_probe(self, name):
        path = os.path.join(self.args.work, name + ".exe")
        shutil.copyfile(self.args.probe, path)
        return path

    def run_probe(self, exe, *extra):
        result = subprocess.run([self.args.wine, exe, *extra], capture_output=True, timeout=120)
        values = {}
        for line in result.stdout.decode("ascii", "replace").splitlines():
            key, sep, value = line.strip().partition("=")
            if sep:
                values[key] = value
        return result.returncode, values

    def pack(self, *args):
        return subprocess.run([self.args.pack, *args], capture_output=True, text=True, timeout=60)


def decode_wide(hexits):
    if hexits == "none":
        return NONE
    return "".join(chr(int(hexits[i:i + 4], 16)) for i in range(0, len(hexits), 4))


def expected_fields(text):
    """The fields as the shell's users take them, from the format's rules."""
    if b"|" not in text:
        return NONE, NONE
    pieces = [p for p in text.split(b"|") if p]
    return (pieces[0] if len(pieces) > 0 else NONE, pieces[1] if len(pieces) > 1 else NONE)


EDGE_CASES = [
    # name, bytes appended at the image data end, expected block text
    ("nothing appended", b"", b""),
    ("a bar then an address", b"|http://login.example/\0", b"|http://login.example/"),
    ("an address then a bar", b"http://login.example/|\0", b"http://login.example/|"),
    ("two addresses joined by two bars", b"http://l.example/||http://s.example/\0",
     b"http://l.example/||http://s.example/"),
    ("one address and no bar", b"http://login.example/\0", b"http://login.example/"),
    ("three fields", b"http://l.example/|http://s.example/|http://third.example/\0",
     b"http://l.example/|http://s.example/|http://third.example/"),
    ("exactly 255 bytes then a zero byte", b"A" * 120 + b"|" + b"B" * 134 + b"\0",
     b"A" * 120 + b"|" + b"B" * 134),
    ("other data after the block without a zero byte", b"http://l.example/|http://s.example/TRAILER\0more",
     b"http://l.example/|http://s.example/TRAILER"),
    ("no zero byte in the first 256 bytes: only 256 are read", b"x|" + b"y" * 400, b"x|" + b"y" * 254),
    ("a byte of 0x80 and above", b"http://l.example/|http://s.example/\xe9\0", b"http://l.example/|http://s.example/\xe9"),
]


def check_report(runner, name, exe, text):
    code, values = runner.run_probe(exe)
    runner.check(f"{name}: probe exits with 0", code == 0, f"exit {code}")
    end = data_end(exe)
    runner.check(f"{name}: the image data end in memory and over the file agree", values.get("memory_end") == str(end) and
                 values.get("file_end") == str(end), f"{values.get('memory_end')} / {values.get('file_end')} / {end}")
    runner.check(f"{name}: block text", values.get("text") == text.hex().upper(), f"{values.get('text')}")
    codepage = "cp" + values.get("acp", "1252")
    for key, field in zip(("field0", "field1"), expected_fields(text)):
        expected = NONE if field is NONE else field.decode(codepage, errors="replace")
        got = decode_wide(values.get(key, ""))
        runner.check(f"{name}: {key}", got == expected, f"got {got!r}, expected {expected!r}")


def test_edge_cases(runner):
    for index, (name, appended, text) in enumerate(EDGE_CASES):
        exe = runner.copy_probe(f"edge{index}")
        with open(exe, "ab") as f:
            f.write(appended)
        check_report(runner, name, exe, text)


def test_tool_round_trip(runner):
    base = runner.copy_probe("unstamped")
    before = open(base, "rb").read()
    first = os.path.join(runner.args.work, "stamped.exe")
    result = runner.pack("stamp", "--login", "http://first.example/login/" + "p" * 150, "--service",
                         "http://first.example/help", "-o", first, base)
    runner.check("tool: stamp a copy", result.returncode == 0, result.stderr)
    runner.check("tool: the input is unchanged", open(base, "rb").read() == before)
    check_report(runner, "tool: first stamp", first,
                 b"http://first.example/login/" + b"p" * 150 + b"|http://first.example/help")

    result = runner.pack("stamp", "--login", "http://second.example/", "--service", "http://help2.example/",
                         "--in-place", first)
    runner.check("tool: restamp in place", result.returncode == 0, result.stderr)
    text = b"http://second.example/|http://help2.example/"
    runner.check("tool: restamp keeps nothing of the earlier block, and sets the checksum",
                 open(first, "rb").read() == with_checksum(before + text + b"\0"))
    check_report(runner, "tool: restamped", first, text)

    shown = runner.pack("show", first)
    runner.check("tool: show prints both fields", shown.returncode == 0 and
                 "login page (field 0): http://second.example/" in shown.stdout and
                 "customer service (field 1): http://help2.example/" in shown.stdout, shown.stdout + shown.stderr)
    shown = runner.pack("show", base)
    runner.check("tool: show on the unstamped copy finds no block", shown.returncode == 8 and
                 "no launch block" in shown.stdout, shown.stdout + shown.stderr)


def test_locked_file(runner):
    probe = runner.copy_probe("locked-reader")
    target = runner.copy_probe("locked-target")
    path = windows_path(target)
    code, values = runner.run_probe(probe, "--locked", path)
    runner.check("locked: the other process holds the file", values.get("held") == "1", str(values))
    runner.check("locked: a message box is shown", values.get("box") == "1", str(values))
    runner.check("locked: caption", decode_wide(values.get("caption", "")) == CAPTION,
                 repr(decode_wide(values.get("caption", ""))))
    runner.check("locked: message is the text followed directly by the path",
                 decode_wide(values.get("message", "")) == OPEN_ERROR + path,
                 repr(decode_wide(values.get("message", ""))))
    runner.check("locked: no icon", values.get("icon") == "0", str(values))
    runner.check("locked: the caller's text is left as it was", values.get("text") == b"untouched".hex().upper(),
                 str(values))
    runner.check("locked: probe exits with 0", code == 0, f"exit {code}")


def test_signing(runner):
    """Append, then sign: the signature covers the block, the signed program
    still reads both fields, and the tool refuses to stamp it."""
    work = runner.args.work
    key, cert = os.path.join(work, "key.pem"), os.path.join(work, "cert.pem")
    made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                           "-days", "2", "-subj", "/CN=MicroClient throwaway test signer"], capture_output=True, text=True)
    runner.check("signing: throwaway certificate", made.returncode == 0, made.stderr)
    base = runner.copy_probe("to-sign")
    stamped = os.path.join(work, "stamped-for-signing.exe")
    text = b"http://login.example/|http://help.example/"
    runner.pack("stamp", "--login", "http://login.example/", "--service", "http://help.example/", "-o", stamped, base)
    signed = os.path.join(work, "signed.exe")
    if os.path.exists(signed):
        os.remove(signed)
    result = subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", "MicroClient", "-in", stamped,
                             "-out", signed], capture_output=True, text=True)
    runner.check("signing: osslsigncode signs the stamped copy", result.returncode == 0, result.stdout + result.stderr)

    def verifies(path):
        check = subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", cert], capture_output=True, text=True)
        return check.returncode == 0 and "Signature verification: ok" in check.stdout

    runner.check("signing: the signature verifies", verifies(signed))
    check_report(runner, "signing: the signed copy", signed, text)

    # The block lies inside what the signature covers: changing it breaks it.
    tampered = os.path.join(work, "tampered.exe")
    data = bytearray(open(signed, "rb").read())
    data[data_end(signed)] ^= 0x20
    open(tampered, "wb").write(data)
    runner.check("signing: a changed block no longer verifies", not verifies(tampered))

    before = open(signed, "rb").read()
    for mode in (["--in-place", signed], ["-o", os.path.join(work, "restamped-signed.exe"), signed]):
        result = runner.pack("stamp", "--login", "http://other.example/", "--service", "http://other.example/", *mode)
        runner.check(f"signing: stamping the signed copy ({mode[0]}) is refused with exit 5",
                     result.returncode == 5 and "stamp the unsigned build first, then sign" in result.stderr,
                     f"exit {result.returncode}: {result.stderr}")
    runner.check("signing: the signed copy is byte for byte unchanged", open(signed, "rb").read() == before)
    runner.check("signing: no output was written", not os.path.exists(os.path.join(work, "restamped-signed.exe")))
    runner.check("signing: it still verifies", verifies(signed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--wine", required=True, help="the wrapper that runs a Windows program")
    parser.add_argument("--work", required=True)
    parser.add_argument("--signing", action="store_true", help="run only the append-then-sign tests")
    args = parser.parse_args()
    runner = Runner(args)
    if args.signing:
        test_signing(runner)
    else:
        test_edge_cases(runner)
        test_tool_round_trip(runner)
        test_locked_file(runner)
    print(f"{runner.failures} failure(s)")
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main())
