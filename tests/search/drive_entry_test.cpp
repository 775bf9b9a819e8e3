// The drive list's entries: made for every drive letter, and read back,
// nothing else taken for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "search/search.h"

namespace {

TEST(DriveEntry, EveryLetterIsMadeAndReadBack) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(std::string(1, letter));
        char entry[CCHDRIVEENTRY];
        // Filling with 'x' keeps a chance zero byte from standing in for a terminator that
        // FormatDriveEntry failed to write.
        std::fill(std::begin(entry), std::end(entry), 'x');
        FormatDriveEntry(letter, entry);
        EXPECT_EQ(std::string(entry), std::string("[-") + letter + "-]");
        EXPECT_EQ(DriveEntryLetter(entry), letter);
    }
}

// '\0' is the answer for no drive, so callers can test the letter itself.
TEST(DriveEntry, TextsThatAreNoEntryGiveNoLetter) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Most texts miss the form "[-C-]" by a single detail. "[-C-]x" starts with a whole entry, so
    // comparing only the first five characters would wrongly accept it.
    const Case cases[] = {
        {"empty", ""},
        {"the opening alone", "[-"},
        {"cut after the letter", "[-C"},
        {"cut before the close", "[-C-"},
        {"a drive's name", "C:"},
        {"a lower-case letter", "[-c-]"},
        {"a digit", "[-1-]"},
        {"no dash before", "[C-]x"},
        {"no dash after", "[-C]"},
        {"more after it", "[-C-]x"},
        {"a header line", "C:\\DOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DriveEntryLetter(c.text), '\0');
    }
    // A null pointer is answered like any other text that is no entry.
    EXPECT_EQ(DriveEntryLetter(nullptr), '\0');
}

}  // namespace
