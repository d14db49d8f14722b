// Checks the C++ header and the built library against interface/exports.def:
// every listed function and global is declared by tolvane.hpp (or the C header
// it includes) with the listed type, and every listed function's symbol is
// the very function the header's name binds to. A declaration that differs
// stops the build with a message naming the entry.
#include <dlfcn.h>

#include <cstdio>
#include <type_traits>

#include "tolvane/tolvane.hpp"

#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    static_assert(std::is_same_v<decltype(&name), result(*) parameters>,           \
                  "tolvane.hpp does not declare " #name " as interface/exports.def lists it");
#define TOLVANE_METHOD(klass, name, symbol, state, result, parameters)                 \
    static_assert(std::is_same_v<decltype(&klass::name), result(klass::*) parameters>, \
                  "tolvane.hpp does not declare " #klass "::" #name " as interface/exports.def lists it");
#define TOLVANE_DATA(name, type)                        \
    static_assert(std::is_same_v<decltype(name), type>, \
                  "tolvane.hpp does not declare " #name " as interface/exports.def lists it");
#include "interface/exports.def"

int main() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&TV_Update_f), &info) == 0 || info.dli_fname == nullptr) {
        std::puts("cannot find the object that defines TV_Update_f");
        return 1;
    }
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        std::printf("cannot reopen %s: %s\n", info.dli_fname, dlerror());
        return 1;
    }
    int failures = 0, checked = 0;
    const auto same = [&](const char* name, const char* symbol, void* declared) {
        ++checked;
        if (dlsym(library, symbol) == declared) return;
        std::printf("interface/exports.def: %s is listed with symbol %s, which %s\n", name, symbol,
                    dlsym(library, symbol) == nullptr ? "the library does not define"
                                                      : "is another function than the header's");
        ++failures;
    };
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    same(#name, #symbol, reinterpret_cast<void*>(&name));
#include "interface/exports.def"
    dlclose(library);
    if (failures == 0) std::printf("%d listed functions are the header's, symbol for symbol\n", checked);
    return failures == 0 ? 0 : 1;
}
