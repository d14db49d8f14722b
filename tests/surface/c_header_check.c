/* Checks that the C header alone declares every entry interface/exports.def
 * places in it, with the listed type: a difference stops the build with a
 * message naming the entry. */
#include "tolvane/tolvane.h"

#define TOLVANE_CHECK_h(name, result, parameters)                          \
    _Static_assert(_Generic(&name, result(*) parameters : 1, default : 0), \
                   "tolvane.h does not declare " #name " as interface/exports.def lists it");
#define TOLVANE_CHECK_hpp(name, result, parameters)
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    TOLVANE_CHECK_##header(name, result, parameters)
#include "interface/exports.def"

int main(void) { return 0; }
