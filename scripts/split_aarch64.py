"""Exact instruction counts per accepted update from qemu's execution logs
(scripts/split_aarch64.sh): totals, the device library's functions and steps."""
import collections
import re
import subprocess
import sys
import tempfile


def executed(log):
    """Instruction address -> executions, and address -> mnemonic."""
    blocks, runs, block = {}, collections.Counter(), None
    with open(log, errors="replace") as f:
        for line in f:
            if line.startswith("Trace"):
                runs[int(line.split("/")[1], 16)] += 1
                block = None
            elif line.startswith("IN:"):
                block = []
            elif block is not None and line.startswith("0x"):
                fields = line.split(None, 3)
                pc = int(fields[0].rstrip(":"), 16)
                if not block:
                    blocks[pc] = block
                block.append((pc, fields[2] if len(fields) > 2 else ""))
            elif block is not None and not line.strip():
                block = None
    counts, mnemonic = collections.Counter(), {}
    for start, n in runs.items():
        for pc, op in blocks.get(start, []):
            counts[pc] += n
            mnemonic[pc] = op
    return counts, mnemonic


def disassembly(path):
    """Library offset -> (mnemonic, function)."""
    code, function = {}, None
    for line in open(path):
        m = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if m:
            function = m.group(1)
            continue
        m = re.match(r"\s+([0-9a-f]+):\s+(\S+)", line)
        if m:
            code[int(m.group(1), 16)] = (m.group(2), function)
    return code


def load_base(counts, mnemonic, code):
    """The library's load address: the page offset whose mnemonics match best."""
    best = (0, 0)
    for region, _ in collections.Counter(pc >> 20 for pc in counts).most_common(6):
        pcs = [pc for pc in counts if pc >> 20 == region][:400]
        low = min(pcs)
        for base in range((low - 0x40000) & ~0xFFF, low + 1, 0x1000):
            hits = sum(1 for pc in pcs if code.get(pc - base, ("",))[0] == mnemonic[pc])
            best = max(best, (hits, base))
    return best[1]


def main(work, updates, debug_library):
    c0, _ = executed(f"{work}/log.0")
    c1, mnemonic = executed(f"{work}/log.{updates}")
    per = {pc: (c1[pc] - c0.get(pc, 0)) / updates for pc in c1}
    per = {pc: v for pc, v in per.items() if v > 0}
    code = disassembly(f"{work}/library.dis")
    base = load_base(per, mnemonic, code)
    library = {pc: v for pc, v in per.items() if code.get(pc - base, ("",))[0] == mnemonic[pc]}
    print(f"instructions per accepted update: {sum(per.values()):.0f}")
    print(f"  in libTolvane.so: {sum(library.values()):.0f}")
    print(f"  elsewhere (the math library, the driver's loop): {sum(per.values()) - sum(library.values()):.0f}")
    functions = collections.Counter()
    for pc, v in library.items():
        functions[code[pc - base][1]] += v
    for name, v in functions.most_common(12):
        print(f"    {v:7.0f}  {name}")
    if not debug_library:
        return
    pcs = sorted(library)
    frames = subprocess.run(["llvm-symbolizer-14", "--obj=" + debug_library, "--inlining", "--functions=short"],
                            input="\n".join(hex(pc - base) for pc in pcs), capture_output=True,
                            text=True, check=True).stdout.strip().split("\n\n")
    steps = collections.Counter()
    listing = tempfile.NamedTemporaryFile("w", prefix="split_aarch64.", suffix=".txt", delete=False)
    for pc, frame in zip(pcs, frames):
        lines = frame.split("\n")
        chain = lines[0::2]
        # The step inlined into the top function, below the flattened body.
        inner = [n for n in chain if not n.startswith(("FusionStep<", "UpdateStep<"))]
        step = inner[-2] if len(inner) > 1 else "(its own lines)"
        steps[f"{inner[-1].split('(')[0][:28]} > {step}"] += library[pc]
        listing.write(f"{library[pc]:7.1f} {pc - base:6x} {mnemonic[pc]:8s} {lines[1].split('/')[-1]:28s} "
                      f"{' < '.join(chain[:4])}\n")
    print("  by step:")
    for name, v in steps.most_common(24):
        print(f"    {v:7.0f}  {name}")
    print(f"  listing: {listing.name}")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else "")
