// The session run by a host that links the library and nothing else.
#include "session.h"

int main() {
    tv_session_print();
    return 0;
}
