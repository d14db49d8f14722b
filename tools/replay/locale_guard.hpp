// Numbers are parsed and printed in the C locale whatever the host has set:
// the guard makes the calling thread use the C locale while it lives and
// puts the thread's own locale back afterwards. Every entry (the tool's
// main, the recording library's C entries, the fuzz targets) holds one.
#ifndef TOLVANE_TOOLS_LOCALE_GUARD_HPP
#define TOLVANE_TOOLS_LOCALE_GUARD_HPP

#include <locale.h>

namespace replay {

class CLocale {
public:
    CLocale() : previous_(uselocale(Locale())) {}
    ~CLocale() { uselocale(previous_); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    static locale_t Locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c ? c : LC_GLOBAL_LOCALE;
    }
    locale_t previous_;
};

}  // namespace replay

#endif
