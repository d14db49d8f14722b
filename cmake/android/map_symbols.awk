# Reads the version script of an Android system library (libc.map.txt and its
# kind) and lists the symbols it gives one architecture, each with the API
# level that introduced it there, or writes the assembly source of a stub
# library that defines exactly the symbols an app may use at one API level.
#
#   awk -v arch=ARCH -f map_symbols.awk MAP...            list: NAME KIND LEVEL USE
#   awk -v arch=ARCH -v api=N -v stub=1 -f map_symbols.awk MAP...
#
# ARCH is a tag of the maps: arm64 or x86_64. KIND is func or var; LEVEL is the
# API level from which the symbol exists on ARCH (0: always); USE is "app" for
# a symbol any app may link, else why apps may not: the tag platform-only,
# apex, systemapi or llndk, "private" (a *_PRIVATE or *_PLATFORM version, the
# platform's own) or "future". A symbol or version tagged with architectures
# exists only on those. Tags of a version apply to all its symbols; an
# "introduced-ARCH=" tag overrides "introduced=".
BEGIN {
    split("arm arm64 x86 x86_64 riscv64", names, " ")
    for (i in names) arches[names[i]] = 1
    if (stub) printf "/* Generated from the Android version scripts: API %d, %s. */\n", api, arch
}

# Tag list of a line: the words after "#".
function tags_of(line,    at) {
    at = index(line, "#")
    return at ? substr(line, at + 1) : ""
}

# Whether the tags leave the symbol on this architecture.
function on_arch(tags,    n, t, i, any) {
    n = split(tags, t, " ")
    any = 0
    for (i = 1; i <= n; ++i) {
        if (t[i] == arch) return 1
        if (t[i] in arches) any = 1
    }
    return !any
}

function level_of(tags,    n, t, i, level, specific) {
    n = split(tags, t, " ")
    level = 0
    specific = 0
    for (i = 1; i <= n; ++i) {
        if (index(t[i], "introduced-" arch "=") == 1) {
            level = substr(t[i], length("introduced-" arch "=") + 1) + 0
            specific = 1
        } else if (!specific && index(t[i], "introduced=") == 1) {
            level = substr(t[i], length("introduced=") + 1) + 0
        }
    }
    return level
}

function use_of(tags,    n, t, i) {
    n = split(tags, t, " ")
    for (i = 1; i <= n; ++i)
        if (t[i] == "platform-only" || t[i] == "apex" || t[i] == "systemapi" || t[i] == "llndk" ||
            t[i] == "future")
            return t[i]
    return "app"
}

/^[ \t]*#/ || /^[ \t]*$/ { next }

# A version block opens: "NAME { # tags".
/^[A-Za-z_][A-Za-z0-9_]* *\{/ {
    version = $1
    sub(/\{.*/, "", version)
    version_tags = tags_of($0)
    version_private = version ~ /_(PRIVATE|PLATFORM) *$/
    next
}
/^ *\}/ { version = ""; next }
/^ *(global|local): *$/ { next }

# A symbol: "    name; # tags".
version != "" && /^ *[A-Za-z_][A-Za-z0-9_]* *;/ {
    name = $1
    sub(/;.*/, "", name)
    tags = tags_of($0)
    if (!on_arch(version_tags) || !on_arch(tags)) next
    level = level_of(version_tags)
    if (level_of(tags) > level) level = level_of(tags)
    use = use_of(version_tags)
    if (use == "app") use = use_of(tags)
    if (use == "app" && version_private) use = "private"
    kind = (" " tags " ") ~ / var / ? "var" : "func"
    if (!stub) {
        print name, kind, level, use
    } else if (use == "app" && level <= api) {
        # The stub is only linked against, never run: a symbol needs a name,
        # a type and a place, not a body.
        if (kind == "var") {
            printf ".data\n.globl %s\n.type %s, %%object\n.size %s, 8\n%s:\n.zero 8\n", name, name, name, name
        } else {
            printf ".text\n.globl %s\n.type %s, %%function\n%s:\n", name, name, name
        }
    }
}
