// Loads the plug-in (which brings the library in as its dependency) the way
// an app loads a native plug-in, and runs the session from inside it.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
        return 2;
    }
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void* entry = plugin ? dlsym(plugin, "tv_session_print") : nullptr;
    if (!entry) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    reinterpret_cast<void (*)()>(entry)();
    return 0;
}
