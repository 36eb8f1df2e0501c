#!/usr/bin/env python3
"""Checks of branded files, on the brand make_brand.py made in WORK.

--agree    the build machine's mc-pack and the Windows mc-pack.exe, run under
           Wine, brand the shell with the same brand into the same bytes
--signing  a branded shell signed with a throwaway certificate verifies
           against it, and mc-pack brand refuses the signed file (exit code 5)
           and writes nothing; WORK/signing/signed.exe is left for the Wine
           test that starts it

Each check prints "[ok] what" or "[FAIL] what: detail"; the last line counts them."""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys

from make_brand import brand_arguments

SIGNED_EXIT = 5


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, condition, detail=""):
        print(f"[{'ok' if condition else 'FAIL'}] {name}" + (f": {detail}" if detail and not condition else ""))
        if condition:
            self.passed += 1
        else:
            self.failed += 1
        return condition


def run(command, timeout=180):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def own_folder(work, name):
    """An empty folder of WORK for one test, which others running beside it leave alone."""
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def test_agree(args, checks):
    brand = os.path.join(args.work, "brand")
    folder = own_folder(args.work, "agree")
    linux_out = os.path.join(folder, "linux.exe")
    windows_out = os.path.join(folder, "windows.exe")

    linux = run([args.pack, "brand", *brand_arguments(brand), "-o", linux_out, args.shell])
    checks.check("the build machine's mc-pack brands the shell", linux.returncode == 0 and os.path.isfile(linux_out),
                 f"exit {linux.returncode}: {linux.stderr}")

    # The Windows tool is given the same files by their Wine names.
    options = brand_arguments(brand)
    for i, value in enumerate(options):
        if value.startswith(os.path.sep):
            options[i] = windows_path(value)
    windows = run([args.wine, args.windows_pack, "brand", *options, "-o", windows_path(windows_out),
                   windows_path(args.shell)], timeout=300)
    checks.check("mc-pack.exe under Wine brands the shell", windows.returncode == 0 and os.path.isfile(windows_out),
                 f"exit {windows.returncode}: {windows.stdout}{windows.stderr}")

    if os.path.isfile(linux_out) and os.path.isfile(windows_out):
        cmp = run(["cmp", linux_out, windows_out])
        checks.check("both branded files are byte for byte the same (cmp)", cmp.returncode == 0,
                     cmp.stdout + cmp.stderr)
        # Not the trivial agreement of two unchanged copies.
        checks.check("the branded file differs from the shell it was made from",
                     not filecmp.cmp(linux_out, args.shell, shallow=False))


def test_signing(args, checks):
    work = own_folder(args.work, "signing")
    key, cert = os.path.join(work, "signer-key.pem"), os.path.join(work, "signer-cert.pem")
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                "-days", "2", "-subj", "/CN=MicroClient brand test signer"])
    if not checks.check("openssl makes a throwaway certificate and key", made.returncode == 0, made.stderr):
        return

    branded = os.path.join(args.work, "MicroClientBrand.exe")
    signed = os.path.join(work, "signed.exe")
    sign = run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", "MicroClient", "-in", branded,
                "-out", signed])
    if not checks.check("osslsigncode signs the branded shell", sign.returncode == 0 and os.path.isfile(signed),
                        sign.stdout + sign.stderr):
        return

    def verify(path, ca):
        result = run(["osslsigncode", "verify", "-in", path, "-CAfile", ca])
        return result.returncode == 0 and "Signature verification: ok" in result.stdout, result.stdout + result.stderr

    verified, output = verify(signed, cert)
    checks.check("osslsigncode verify accepts the signed shell against the certificate", verified, output)
    # The verification is against that certificate: another one does not do.
    other_key, other_cert = os.path.join(work, "other-key.pem"), os.path.join(work, "other-cert.pem")
    other = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", other_key,
                 "-out", other_cert, "-days", "2", "-subj", "/CN=Someone else"])
    if checks.check("openssl makes a second, unrelated certificate", other.returncode == 0, other.stderr):
        verified, output = verify(signed, other_cert)
        checks.check("verification against an unrelated certificate fails", not verified, output)

    before = open(signed, "rb").read()
    brand = os.path.join(args.work, "brand")
    rebranded = os.path.join(work, "rebranded-signed.exe")
    files_before = sorted(os.listdir(work))
    for mode in (["-o", rebranded], ["--in-place"]):
        result = run([args.pack, "brand", *brand_arguments(brand), *mode, signed])
        checks.check(f"mc-pack brand {mode[0]} refuses the signed shell with exit code {SIGNED_EXIT}",
                     result.returncode == SIGNED_EXIT and "signed" in result.stderr,
                     f"exit {result.returncode}: {result.stderr}")
    checks.check("no branded output was written", not os.path.exists(rebranded))
    files_after = sorted(os.listdir(work))
    checks.check("no file was added to the folder, temporary or not", files_after == files_before,
                 str(sorted(set(files_after) - set(files_before))))
    checks.check("the signed shell is byte for byte as signed", open(signed, "rb").read() == before)
    verified, output = verify(signed, cert)
    checks.check("it still verifies", verified, output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True, help="the folder make_brand.py filled")
    parser.add_argument("--shell", required=True, help="the built MicroClient.exe")
    parser.add_argument("--pack", required=True, help="the build machine's mc-pack")
    parser.add_argument("--windows-pack", help="mc-pack.exe, for --agree")
    parser.add_argument("--wine", help="the wrapper that runs a Windows program, for --agree")
    what = parser.add_mutually_exclusive_group(required=True)
    what.add_argument("--agree", action="store_true")
    what.add_argument("--signing", action="store_true")
    args = parser.parse_args()

    checks = Checks()
    if args.agree:
        if not args.windows_pack or not args.wine:
            parser.error("--agree needs --windows-pack and --wine")
        test_agree(args, checks)
    else:
        test_signing(args, checks)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed or not checks.passed else 0


if __name__ == "__main__":
    sys.exit(main())
