# Sourced by the surface checks.
# compare_lists LEFT RIGHT ONLY_LEFT ONLY_RIGHT
# Compares two sorted lists of names, one per line: prints the names only in
# LEFT under the heading ONLY_LEFT and those only in RIGHT under ONLY_RIGHT.
# Returns 0 when the lists are equal, 1 otherwise.
compare_lists() {
    local status=0 names
    names=$(comm -23 <(printf '%s\n' "$1") <(printf '%s\n' "$2"))
    if [ -n "$names" ]; then
        echo "$3:"; printf '  %s\n' $names; status=1
    fi
    names=$(comm -13 <(printf '%s\n' "$1") <(printf '%s\n' "$2"))
    if [ -n "$names" ]; then
        echo "$4:"; printf '  %s\n' $names; status=1
    fi
    return $status
}
