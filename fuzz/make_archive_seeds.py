#!/usr/bin/env python3
"""Writes the archive seeds of the nodelist fuzz target, one of each kind of
packed list zvldata reads, each holding the same small list:

    fuzz/make_archive_seeds.py fuzz/corpus/nodelist

ZIP (with a FILE_ID.DIZ beside the list, as BBS archives carry), 7-Zip,
LHA, gzip, bzip2, xz and a tar in gzip are made with Debian's zip, p7zip-full,
jlha-utils, gzip, bzip2, xz-utils and tar. RAR has no free tool that
writes it: the RAR 4 and RAR 5 seeds are written here, a list stored
(method 0) in each, from the formats' public descriptions (rarlab.com's
technote.txt and "RAR 5.0 archive format"). The seeds are committed; run
this again only to change them.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

FIRST = ";A Seednet Nodelist for Friday, January 5, 2024 -- Day number 005"
BODY = ("Zone,2,Zone_Two,Here_ST,Sam_Sysop,000-0-0,300,IBN\r\n"
        "Host,20,Net_Twenty,Elsewhere_TX,Ann,1-555-010-2000,9600\r\n"
        ",1,Copper_Lantern,Turkey_TX,Bob,-Unpublished-,2400\r\n").encode()
NAME = b"NODELIST.005"
STAMP = "202401050000"  # every member's time, so the seeds stay the same


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


LIST = (FIRST + " : %d\r\n" % crc16(BODY)).encode() + BODY + b"\x1a"


def rar4(name, data):
    """Marker, archive header, one stored file, end of archive."""
    def block(kind, flags, rest):
        head = struct.pack("<BHH", kind, flags, 7 + len(rest)) + rest
        return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head
    stored = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data),
                         0x58250000, 20, 0x30, len(name), 0x20) + name
    return (b"Rar!\x1a\x07\x00" + block(0x73, 0, struct.pack("<HI", 0, 0)) +
            block(0x74, 0x8000, stored) + data + block(0x7B, 0x4000, b""))


def vint(n):
    out = bytearray()
    while True:
        low, n = n & 0x7F, n >> 7
        out.append(low | 0x80 if n else low)
        if not n:
            return bytes(out)


def rar5(name, data):
    """Signature, main header, one stored file (Windows attributes), end."""
    def header(body):
        sized = vint(len(body)) + body
        return struct.pack("<I", zlib.crc32(sized)) + sized
    fields = (vint(0x0004) + vint(len(data)) + vint(0x20) + struct.pack("<I", zlib.crc32(data)) +
              vint(0) + vint(0) + vint(len(name)) + name)
    return (b"Rar!\x1a\x07\x01\x00" + header(vint(1) + vint(0) + vint(0)) +
            header(vint(2) + vint(0x0002) + vint(len(data)) + fields) + data +
            header(vint(5) + vint(0) + vint(0)))


def main(out):
    with tempfile.TemporaryDirectory() as work:
        def run(*command):
            subprocess.run(command, cwd=work, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "NODELIST.005"), "wb") as f:
            f.write(LIST)
        with open(os.path.join(work, "FILE_ID.DIZ"), "wb") as f:
            f.write(b"Seednet weekly nodelist\r\n")
        run("touch", "-t", STAMP, "NODELIST.005", "FILE_ID.DIZ")
        run("zip", "-q", "-X", "archive.zip", "FILE_ID.DIZ", "NODELIST.005")
        run("7z", "a", "-bd", "-mx=9", "archive.7z", "NODELIST.005")
        run("jlha", "a", "archive.lzh", "NODELIST.005")
        for tool, ending in (("gzip", "gz"), ("bzip2", "bz2"), ("xz", "xz")):
            with open(os.path.join(work, "archive." + ending), "wb") as f:
                subprocess.run([tool, "-9", "-c"] + (["-n"] if tool == "gzip" else []) +
                               ["NODELIST.005"], cwd=work, check=True, stdout=f)
        with open(os.path.join(work, "archive.tar.gz"), "wb") as f:
            tar = subprocess.run(["tar", "--owner=0", "--group=0", "--mtime=2024-01-05",
                                  "-cf", "-", "NODELIST.005"], cwd=work, check=True,
                                 stdout=subprocess.PIPE).stdout
            f.write(subprocess.run(["gzip", "-9", "-n"], input=tar, check=True,
                                   stdout=subprocess.PIPE).stdout)
        with open(os.path.join(work, "archive.rar"), "wb") as f:
            f.write(rar4(NAME, LIST))
        with open(os.path.join(work, "archive.rar5"), "wb") as f:
            f.write(rar5(NAME, LIST))
        for ending in ("zip", "7z", "lzh", "gz", "bz2", "xz", "tar.gz", "rar", "rar5"):
            with open(os.path.join(work, "archive." + ending), "rb") as f:
                seed = f.read()
            with open(os.path.join(out, "packed_" + ending.replace(".", "_")), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/nodelist")
