# Compares two listings of the same calls, one output per line (the replay
# digests' --list, the call transcript), written through the Linux build and
# through the Android build of the library:
#   awk -v label=NAME -f compare_outputs.awk LINUX_LISTING ANDROID_LISTING
# Tokens of 8 and 16 hex digits are the bits of floats and doubles. Two lines
# are the same output when their tokens are identical, or differ only where
# both are NaN: IEEE 754 leaves a NaN's sign and payload open, and clang and
# GCC order the operands of commutative operations differently, which shows in
# the NaN results of calls with NaN arguments. Any other bit counts. Prints the
# counts and the first differences; exits 1 on any difference.
function is_nan(t) {
    if (length(t) == 8) return t ~ /^[7f]f[89a-f]/ && t !~ /^[7f]f800000$/
    if (length(t) == 16) return t ~ /^[7f]ff/ && t !~ /^[7f]ff0000000000000$/
    return 0
}
function same_but_nan(a, b,    n, m, x, y, k) {
    n = split(a, x, " ")
    m = split(b, y, " ")
    if (n != m) return 0
    for (k = 1; k <= n; ++k)
        if (x[k] != y[k] && !(is_nan(x[k]) && is_nan(y[k]))) return 0
    return 1
}
BEGIN {
    android = ARGV[2]
    ARGC = 2
}
{
    if ((getline other < android) <= 0) { missing = 1; exit }
    if ($0 == other) {
        ++identical
    } else if (same_but_nan($0, other)) {
        ++nan_bits
    } else if (++differ <= 5) {
        print label ": output " NR " differs:\n  Linux:   " $0 "\n  Android: " other
    }
}
END {
    if (!missing && (getline other < android) > 0) extra = 1
    if (missing) print label ": the Android listing ends at output " NR - 1 ", the Linux one goes on"
    if (extra) print label ": the Android listing goes on after the Linux one's " NR " outputs"
    printf "%s: %d outputs: %d identical, %d equal but for the bits of NaNs, %d different\n",
        label, NR - missing, identical, nan_bits, differ
    exit (differ || missing || extra || NR == 0) ? 1 : 0
}
