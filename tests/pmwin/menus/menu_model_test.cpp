// The menu's item list: insertion positions, mnemonics and the highlight's
// movement past separators and disabled items.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "menu_item.h"
#include "pmwin/menus/menu_model.h"

namespace {

// Reads the ids back in position order, so one comparison checks both what the list holds and
// where.
std::vector<USHORT> ids(const pm::MenuModel& m) {
    std::vector<USHORT> out;
    for (int i = 0; i < m.count(); ++i)
        out.push_back(m.at(i).id);
    return out;
}

TEST(MenuModel, InsertPositions) {
    pm::MenuModel m;
    EXPECT_EQ(m.insert(item(MIT_END, MIS_TEXT, 1), "one"), 0);
    EXPECT_EQ(m.insert(item(MIT_END, MIS_TEXT, 2), "two"), 1);
    // With 1 and 2 in place, 3 goes in at 0 and gives 3, 1, 2; 4 at 2 then gives 3, 1, 4, 2.
    // Position 99 lies past the end and appends, while -5 is refused and leaves the list as it
    // was.
    EXPECT_EQ(m.insert(item(0, MIS_TEXT, 3), "three"), 0);
    EXPECT_EQ(m.insert(item(2, MIS_TEXT, 4), "four"), 2);
    EXPECT_EQ(m.insert(item(99, MIS_TEXT, 5), "five"), 4);
    EXPECT_EQ(m.insert(item(-5, MIS_TEXT, 6), "six"), MIT_ERROR);
    EXPECT_EQ(ids(m), (std::vector<USHORT>{3, 1, 4, 2, 5}));
    EXPECT_EQ(m.insert(item(MIT_END, MIS_SEPARATOR, 0), "ignored"), 5);
    EXPECT_EQ(m.at(5).text, "");
    EXPECT_EQ(m.find(4), 2);
    EXPECT_EQ(m.find(77), -1);
    // Taking an entry out moves those behind it up by one; index 9 is past the end and gives an
    // empty result.
    const auto taken = m.take(2);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, "four");
    EXPECT_FALSE(m.take(9));
    EXPECT_EQ(ids(m), (std::vector<USHORT>{3, 1, 2, 5, 0}));
}

TEST(MenuModel, LabelAcceleratorAndMnemonic) {
    struct Case {
        const char* text;
        const char* label;
        const char* accel;
        char32_t mnemonic;
    };
    // The mnemonic is the character after the first single tilde, in the case it is written: a
    // doubled tilde is passed over and one at the end marks nothing. The label keeps its tildes
    // and stops at the tab.
    const Case cases[] = {
        {"~Restore\tAlt+F5", "~Restore", "Alt+F5", U'R'},
        {"A~bout...", "A~bout...", "", U'b'},
        {"Plain", "Plain", "", 0},
        {"Trailing~", "Trailing~", "", 0},
        {"A~~B ~Tilde", "A~~B ~Tilde", "", U'T'},
        {"~\u00c4pfel", "~\u00c4pfel", "", U'\u00c4'},
    };
    for (const Case& c : cases) {
        pm::MenuEntry e;
        e.text = c.text;
        EXPECT_EQ(e.label(), c.label);
        EXPECT_EQ(e.accelerator(), c.accel);
        EXPECT_EQ(pm::mnemonic_of(e.label()), c.mnemonic) << c.text;
    }
}

TEST(MenuModel, StepAndMnemonicSkipSeparatorsAndDisabledItems) {
    pm::MenuModel m;
    m.insert(item(MIT_END, MIS_TEXT, 1, NULLHANDLE, MIA_DISABLED), "~Restore");  // 0
    m.insert(item(MIT_END, MIS_TEXT, 2), "~Move");                               // 1
    m.insert(item(MIT_END, MIS_SEPARATOR, 0), "");                               // 2
    m.insert(item(MIT_END, MIS_TEXT, 3), "~Close");                              // 3
    m.insert(item(MIT_END, MIS_TEXT, 4), "A~bout...");                           // 4
    struct Step {
        int from;
        int dir;
        int want;
    };
    // A start of -1 means no highlight: +1 then looks from the top and -1 from the bottom. Going
    // up from 1 meets the disabled item 0 and wraps to 4.
    const Step steps[] = {
        {-1, +1, 1}, {1, +1, 3}, {3, +1, 4}, {4, +1, 1},  // wraps past the disabled item
        {-1, -1, 4}, {1, -1, 4}, {3, -1, 1}, {0, +1, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m.step(s.from, s.dir), s.want) << s.from << " " << s.dir;
    }
    EXPECT_EQ(m.mnemonic(U'm'), 1);
    EXPECT_EQ(m.mnemonic(U'B'), 4);
    EXPECT_EQ(m.mnemonic(U'r'), -1) << "Restore is disabled";
    EXPECT_EQ(m.mnemonic(U'x'), -1);

    pm::MenuModel none;
    none.insert(item(MIT_END, MIS_SEPARATOR, 0), "");
    none.insert(item(MIT_END, MIS_TEXT, 9, NULLHANDLE, MIA_DISABLED), "~Off");
    // With nothing selectable the search has to give up with -1 instead of going round for good.
    EXPECT_EQ(none.step(-1, +1), -1);
    EXPECT_EQ(pm::MenuModel{}.step(-1, +1), -1);
}

}  // namespace
