// The program as a module: DosGetProcAddr by name and by "#ordinal", and
// DosGetModName, answered from the table made from the module definition.
#include <gtest/gtest.h>

#include <os2.h>

// Declared by hand because the tests compare the addresses of these procedures. The linker takes
// their definitions from procs.cpp, where each answers its own ordinal.
extern "C" MRESULT EXPENTRY ABOUTDLGPROC(HWND, USHORT, MPARAM, MPARAM);
extern "C" MRESULT EXPENTRY TROVIKDLGPROC(HWND, USHORT, MPARAM, MPARAM);

namespace {

// What a failed call must overwrite.
MRESULT EXPENTRY Sentinel(HWND, USHORT, MPARAM, MPARAM) {
    // The result is never looked at: only the address counts, and it equals neither an export nor
    // nullptr.
    return nullptr;
}

TEST(DosGetProcAddr, FindsExportsByNameAndOrdinal) {
    // "#0002" shows that leading zeros are read as decimal 2. "#65537" must be refused before it
    // is narrowed: cut to 16 bits it would be 65537 - 65536 = 1 and would wrongly find
    // ABOUTDLGPROC.
    const struct {
        const char* name;
        USHORT rc;
        PFN proc;
    } cases[] = {
        {"ABOUTDLGPROC", NO_ERROR, ABOUTDLGPROC},
        {"TROVIKDLGPROC", NO_ERROR, TROVIKDLGPROC},
        {"#1", NO_ERROR, ABOUTDLGPROC},
        {"#2", NO_ERROR, TROVIKDLGPROC},
        {"#0002", NO_ERROR, TROVIKDLGPROC},
        {"#3", ERROR_INVALID_ORDINAL, nullptr},
        {"#0", ERROR_INVALID_ORDINAL, nullptr},
        {"#65537", ERROR_INVALID_ORDINAL, nullptr},
        {"#", ERROR_INVALID_ORDINAL, nullptr},
        {"#1x", ERROR_INVALID_ORDINAL, nullptr},
        {"aboutdlgproc", ERROR_PROC_NOT_FOUND, nullptr},  // names are exact
        {"ABOUTDLGPROC ", ERROR_PROC_NOT_FOUND, nullptr},
        {"pm_program_module", ERROR_PROC_NOT_FOUND, nullptr},  // not exported
        {"", ERROR_PROC_NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        // Set again for each row, so a nullptr seen after a failed lookup was written by that call
        // and is not left from the row before.
        PFN pfn = Sentinel;
        EXPECT_EQ(DosGetProcAddr(NULLHANDLE, c.name, &pfn), c.rc) << c.name;
        EXPECT_EQ(pfn, c.proc) << c.name;
    }
    // The procedure reached is the one exported under that ordinal.
    PFN pfn = nullptr;
    // Fatal on failure, since the next line calls through the pointer.
    ASSERT_EQ(DosGetProcAddr(NULLHANDLE, "#2", &pfn), NO_ERROR);
    EXPECT_EQ(SHORT1FROMMR(pfn(NULLHANDLE, WM_NULL, nullptr, nullptr)), 2);
}

TEST(DosGetProcAddr, RefusesOtherModulesAndMissingArguments) {
    PFN pfn = Sentinel;
    EXPECT_EQ(DosGetProcAddr(1, "ABOUTDLGPROC", &pfn), ERROR_INVALID_HANDLE);
    EXPECT_EQ(pfn, nullptr);
    EXPECT_EQ(DosGetProcAddr(0xDEAD, "#1", &pfn), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosGetProcAddr(NULLHANDLE, nullptr, &pfn), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosGetProcAddr(NULLHANDLE, "ABOUTDLGPROC", nullptr), ERROR_INVALID_PARAMETER);
}

TEST(DosGetModName, AnswersTheModuleNameWhenItFits) {
    char buf[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(DosGetModName(NULLHANDLE, sizeof buf, buf), NO_ERROR);
    EXPECT_STREQ(buf, "TROVIK");
    // Six letters and the terminating NUL need exactly 7 bytes, so this is the smallest buffer
    // that succeeds; the 6-byte one below is one short.
    char exact[7];
    EXPECT_EQ(DosGetModName(NULLHANDLE, sizeof exact, exact), NO_ERROR);
    EXPECT_STREQ(exact, "TROVIK");
    char small[6] = "abcde";
    EXPECT_EQ(DosGetModName(NULLHANDLE, sizeof small, small), ERROR_BUFFER_OVERFLOW);
    EXPECT_STREQ(small, "abcde");  // untouched
    EXPECT_EQ(DosGetModName(3, sizeof buf, buf), ERROR_INVALID_HANDLE);
    // A length of 4 would also be too short for the name, so this expects the null pointer to be
    // reported ahead of the overflow.
    EXPECT_EQ(DosGetModName(NULLHANDLE, 4, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
