#!/usr/bin/env python3
"""What a Windows image holds: its sections, its largest functions, and its code and unwind
tables (.eh_frame) grouped by where the code comes from.

    image_report.py STRIPPED.exe SYMBOLS.exe [PACKED.exe]

STRIPPED is the image as built, SYMBOLS the same link without -s (bench/image_report.sh makes
it), PACKED a packed copy to compare with."""
import bisect
import re
import subprocess
import sys

TOOLS = "i686-w64-mingw32-"
CXX_RUNTIME = re.compile(
    r"^(std::|__gnu_cxx::|__cxxabiv1::|operator new|operator delete|__cxa_|_Unwind_|__gxx_|"
    r"__dynamic_cast|d_[a-z_]+|__gcclibcxx|get_ttype_entry|base_of_encoded_value|"
    r"read_encoded_value|__deregister_frame|__register_frame|execute_cfa|uw_|search_object|"
    r"init_object|classify_object|fde_|frame_|linear_search|__frame_state|"
    r"(anonymous namespace)::(pool|__future|eh_)|__cxx_|__gnu_)")
C_RUNTIME = re.compile(r"^(_|mingw|pseudo|atexit|__mingw|[a-z_0-9]+$)")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def origin(name):
    if name.startswith("."):
        return "static functions without symbols (the toolchain's archives)"
    if CXX_RUNTIME.match(name):
        return "C++ runtime (libstdc++, libgcc)"
    if C_RUNTIME.match(name) and "::" not in name and "(" not in name:
        return "C runtime and mingw start-up"
    return "the toolkit (setup_* libraries)"


def sections(image):
    rows = []
    for line in run(TOOLS + "objdump", "-h", image).splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[0].isdigit():
            rows.append((fields[1], int(fields[2], 16)))
    return rows


def print_sections(title, image):
    import os
    print(f"== {title}: {image} ({os.path.getsize(image)} bytes)")
    for name, size in sections(image):
        print(f"  {name:<10} {size:>8} bytes")


def functions(image):
    """The code's symbols in address order, each with the bytes up to the next one (COFF
    symbols carry no sizes)."""
    found = []
    for line in run(TOOLS + "nm", "-n", "-C", image).splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("t", "T"):
            found.append((int(parts[0], 16), parts[2]))
    # A section's symbol (".text") stands at the address of the object's first function:
    # the function's own name is kept.
    named = {}
    for address, name in found:
        if address not in named or named[address].startswith("."):
            named[address] = name
    found = sorted(named.items())
    end = max(address for address, _ in found)
    for name, size in sections(image):
        if name == ".text":
            end = found[0][0] + size
    sized = []
    for i, (address, name) in enumerate(found):
        following = found[i + 1][0] if i + 1 < len(found) else end
        sized.append((address, following - address, name))
    return sized


def fdes(image):
    text = run(TOOLS + "objdump", "--dwarf=frames", image)
    entries = []
    for match in re.finditer(r"^\S+ ([0-9a-f]+) [0-9a-f]+ FDE .*pc=([0-9a-f]+)\.\.", text, re.M):
        entries.append((int(match.group(2), 16), int(match.group(1), 16) + 4))
    return entries


def main():
    stripped, symbols = sys.argv[1], sys.argv[2]
    print_sections("sections as built", stripped)
    funcs = functions(symbols)
    print("== the 20 largest functions of .text")
    named = [f for f in funcs if not f[2].startswith(".")]
    for _, size, name in sorted(named, key=lambda f: -f[1])[:20]:
        print(f"  {size:>7}  {name[:100]}")
    code = {}
    for _, size, name in funcs:
        code[origin(name)] = code.get(origin(name), 0) + size
    print("== .text by origin (the bytes up to the next symbol)")
    for key, size in sorted(code.items(), key=lambda item: -item[1]):
        print(f"  {size:>7}  {key}")
    starts = [f[0] for f in funcs]
    unwind = {}
    for pc, size in fdes(symbols):
        at = bisect.bisect_right(starts, pc) - 1
        key = origin(funcs[at][2]) if at >= 0 else "unknown"
        total, count = unwind.get(key, (0, 0))
        unwind[key] = (total + size, count + 1)
    print("== .eh_frame: unwind entries (FDEs, without the shared CIEs) by function origin")
    for key, (size, count) in sorted(unwind.items(), key=lambda item: -item[1][0]):
        print(f"  {size:>7} bytes in {count:>5} entries  {key}")
    if len(sys.argv) > 3:
        print_sections("the sample packed with the uninstaller", sys.argv[3])


if __name__ == "__main__":
    main()
