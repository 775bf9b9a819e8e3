// Stand-ins for the program's two exported window procedures, so that a
// test program without the front end links the generated module table as
// the program does (compiled into each such program, not into the support
// library). Each
// answers its own ordinal, so a test can tell which one it reached.
#include <os2.h>

extern "C" MRESULT EXPENTRY ABOUTDLGPROC(HWND, USHORT, MPARAM, MPARAM) {
    return MRFROMSHORT(1);
}

extern "C" MRESULT EXPENTRY TROVIKDLGPROC(HWND, USHORT, MPARAM, MPARAM) {
    return MRFROMSHORT(2);
}
