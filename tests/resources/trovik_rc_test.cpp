// The program's resources (trovik.rc) as the program embeds them: every
// field of every item of the two templates, the headers, the sizes, the
// module table's records and the icon's bits.
#include <gtest/gtest.h>

#include <os2.h>

#include <numeric>
#include <string>

#include "rc/compiler/source_reader.h"
#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#include "rc/resource_table.h"
#include "rc/resources.h"
#include "trovik.h"

namespace {

using pm::rc::decode_dialog;
using pm::rc::DecodedDialog;

// The result is a span, so it only views bytes held elsewhere and does no bounds check of its own.
// The tests that index it directly assert its size first.
std::span<const unsigned char> resource(USHORT type, USHORT id) {
    return pm::svc<pm::Resources>().find(NULLHANDLE, type, id);
}

// One expected item, listed in the order the decoder returns them, with the frame first. The
// tables fill it by position, so a new or moved field has to be matched in every row.
struct Row {
    USHORT cls;
    USHORT id;
    // A null text skips the comparison in expect_items, while "" still demands an empty text.
    const char* text;  // nullptr: a credit line of our own
    SHORT x, y, cx, cy;
    ULONG style;
};

// Class numbers: 1 frame, 3 button, 5 static, 6 entry field, 7 list box.
constexpr Row kMainItems[] = {
    {1, 1, "", 33, 46, 281, 120, 0x94000190},
    {5, 0xFFFF, "Pattern:", 4, 106, 34, 8, 0x80000001},
    {6, 100, "", 44, 106, 178, 8, 0x80030008},
    {5, 0xFFFF, "", 228, 0, 1, 120, 0x80000005},
    {3, 103, "~Search", 233, 104, 44, 12, 0x80030400},
    {3, 104, "~Run", 233, 89, 44, 12, 0xC0020000},
    {3, 105, "~Quit", 233, 74, 44, 12, 0x80020000},
    {7, 101, "", 234, 4, 42, 48, 0x80030001},
    {7, 102, "", 4, 4, 220, 96, 0x80020002},
};

// The null rows sit at indexes 4, 6, 7, 8 and 9, and the icon control at 10. The About test names
// these positions by hand, so inserting a row here means changing them there as well.
constexpr Row kAboutItems[] = {
    {1, 1, "About PM Trovik...", 36, 210, 191, 78, 0x94000090},
    {3, 1, "~OK", 147, 62, 40, 12, 0x80030400},
    {5, 0xFFFF, "", 142, 0, 1, 78, 0x80000005},
    {5, 0xFFFF, "PM Trovik", 4, 66, 134, 8, 0x80000401},
    {5, 0xFFFF, nullptr, 4, 57, 134, 8, 0x80000401},
    {5, 0xFFFF, "Designed & Developed by:", 4, 44, 134, 8, 0x80000001},
    {5, 0xFFFF, nullptr, 4, 31, 134, 8, 0x80000401},
    {5, 0xFFFF, nullptr, 4, 22, 134, 8, 0x80000401},
    {5, 0xFFFF, nullptr, 4, 13, 134, 8, 0x80000401},
    {5, 0xFFFF, nullptr, 4, 4, 134, 8, 0x80000401},
    {5, 0xFFFF, "", 156, 4, 0, 0, 0x80010003},  // text: the icon resource 1
};

// The header is seven 16-bit fields, which is why the item records start at byte 14. The About
// test uses the same 14 to find a record in the raw bytes.
void expect_header(const DecodedDialog& d, std::size_t size) {
    EXPECT_EQ(d.cbTemplate, size);
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.codepage, 850);
    EXPECT_EQ(d.offadlgti, 14);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.focus_item, 0xFFFF);
    EXPECT_EQ(d.coffPresParams, 0);
}

// N comes from the table itself, so the number of rows is also the number of items the template
// must have.
template <std::size_t N>
void expect_items(const DecodedDialog& d, const Row (&rows)[N], ULONG fcf) {
    // This has to stop the function on a mismatch, because the loop indexes d.items up to N.
    ASSERT_EQ(d.items.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const auto& di = d.items[i];
        const auto& it = di.item;
        const Row& r = rows[i];
        // A class is given by number or by name, so a numbered one must leave the name empty.
        EXPECT_EQ(it.class_number, r.cls);
        EXPECT_TRUE(it.class_name.empty());
        EXPECT_EQ(it.id, r.id);
        if (r.text) {
            EXPECT_EQ(it.text, r.text);
        }
        EXPECT_EQ(it.x, r.x);
        EXPECT_EQ(it.y, r.y);
        EXPECT_EQ(it.cx, r.cx);
        EXPECT_EQ(it.cy, r.cy);
        EXPECT_EQ(it.style, r.style);
        EXPECT_EQ(it.status, 0);
        EXPECT_EQ(di.offPresParams, DLG_NOOFFSET);
        // The tree is one level deep: item 0 has no parent, shown as -1, and the other items are
        // its direct children, so their parent is index 0.
        EXPECT_EQ(di.parent, i == 0 ? -1 : 0);
        if (i == 0) {
            // The frame's control data is its creation flags as four bytes, low byte first:
            // 0x00000813 becomes 13 08 00 00. Only the low 16 bits of fcf are used, so a flag
            // above them would need the two fixed zeros changed.
            const std::vector<unsigned char> flags{static_cast<unsigned char>(fcf & 0xFF),
                                                   static_cast<unsigned char>(fcf >> 8), 0, 0};
            EXPECT_EQ(it.control_data, flags);
        } else {
            EXPECT_EQ(di.offCtlData, DLG_NOOFFSET);
            EXPECT_TRUE(it.control_data.empty());
        }
    }
}

TEST(Templates, MainDialogHeaderAndEveryItem) {
    const auto bytes = resource(RT_DIALOG, IDD_MAIN);
    // The size adds up from the table: 14 for the header, 9 records of 30 bytes, 24 characters of
    // text with 9 terminators, and 4 bytes of frame flags make 321.
    ASSERT_EQ(bytes.size(), 321u);
    std::string error;
    const auto d = decode_dialog(bytes, &error);
    ASSERT_TRUE(d) << error;
    expect_header(*d, 321);
    // Frame creation flags: title bar, system menu, minimise button, task list.
    expect_items(*d, kMainItems, 0x00000813);
    // An item whose text is a resource number also has an empty text, as the About icon shows, so
    // comparing with "" in expect_items would not notice one here.
    for (const auto& di : d->items)
        EXPECT_FALSE(di.item.text_resource);
}

TEST(Templates, AboutDialogHeaderAndEveryItem) {
    const auto bytes = resource(RT_DIALOG, IDD_ABOUT);
    // Here the sum is 14 + 11 * 30 for header and records, 180 characters of text, 2 bytes for the
    // icon's resource number, 11 terminators and 4 bytes of flags. A credit line that changes
    // length changes this size too.
    ASSERT_EQ(bytes.size(), 541u);
    std::string error;
    const auto d = decode_dialog(bytes, &error);
    ASSERT_TRUE(d) << error;
    expect_header(*d, 541);
    expect_items(*d, kAboutItems, 0x00000001);

    // The icon control names pointer resource 1 by number: 0xFF, then 1.
    const auto& icon = d->items.back().item;
    ASSERT_TRUE(icon.text_resource);
    EXPECT_EQ(*icon.text_resource, IDP_MAIN);
    // Skips the header and ten 30-byte records to reach the eleventh, the icon control, at byte
    // 314.
    const std::size_t rec = 14 + 10 * 30;
    // The text offset is a 16-bit value, low byte first, at byte 10 of the record. It counts from
    // the start of the template, so it indexes bytes directly.
    const std::size_t off = bytes[rec + 10] | (bytes[rec + 11] << 8);
    ASSERT_LE(off + 3, bytes.size());
    EXPECT_EQ(bytes[off], 0xFF);
    EXPECT_EQ(bytes[off + 1], 1);
    EXPECT_EQ(bytes[off + 2], 0);

    // Our five credit lines: 126 characters in all, each fitting its
    // 134-unit line at 4 units a character, none blank.
    std::size_t total = 0;
    // These are the rows with a null text in kAboutItems, so their contents are checked only here.
    for (std::size_t i : {4u, 6u, 7u, 8u, 9u}) {
        const std::string& t = d->items[i].item.text;
        EXPECT_FALSE(t.empty()) << i;
        // At most 33 characters fit: 33 * 4 is 132, while 34 would need 136.
        EXPECT_LE(t.size() * 4, 134u) << t;
        EXPECT_EQ(t.find('~'), std::string::npos) << t;
        total += t.size();
    }
    EXPECT_EQ(total, 126u);
}

TEST(Templates, ReencodingTheDecodedTemplatesGivesTheSameBytes) {
    for (USHORT id : {IDD_MAIN, IDD_ABOUT}) {
        const auto bytes = resource(RT_DIALOG, id);
        const auto d = decode_dialog(bytes);
        ASSERT_TRUE(d) << id;
        std::vector<unsigned char> again;
        std::string error;
        ASSERT_TRUE(pm::rc::encode_dialog(d->to_template(), again, error)) << error;
        // A span has no equality operator, hence the copy into a vector. Comparing bytes instead
        // of decoded values also catches a text or data block that moved but still decodes the
        // same.
        EXPECT_EQ(again, std::vector<unsigned char>(bytes.begin(), bytes.end())) << id;
    }
}

TEST(Templates, ModuleTableHoldsExactlyTheThreeResourcesWithTheirLoadOptions) {
    const PM_MODULE* m = pm_program_module();
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "TROVIK");
    const std::string description = m->description;
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find('\n'), std::string::npos);
    ASSERT_EQ(m->resource_count, 3u);
    const struct {
        USHORT type, id;
        std::size_t size;
    } expected[] = {
        {RT_POINTER, IDP_MAIN, 1056}, {RT_DIALOG, IDD_MAIN, 321}, {RT_DIALOG, IDD_ABOUT, 541}};
    // Entries are compared by index, so their order in the module table matters as well as their
    // contents.
    for (std::size_t i = 0; i < 3; ++i) {
        const PM_RESOURCE& r = m->resources[i];
        EXPECT_EQ(r.type, expected[i].type);
        EXPECT_EQ(r.id, expected[i].id);
        EXPECT_EQ(r.size, expected[i].size);
        // Read-only, shared, moveable, discardable, loaded on call (no preload).
        EXPECT_EQ(r.flags, PM_RES_READONLY | PM_RES_SHARED | PM_RES_MOVEABLE | PM_RES_DISCARDABLE);
    }
}

// Icon: header fields as bytes, and the picture as its text source draws it.
TEST(Icon, HeaderFieldsAndBitsMatchTheTextSource) {
    const auto b = resource(RT_POINTER, IDP_MAIN);
    // 32 bytes of header and colours, then two masks of 64 rows at 8 bytes each: 32 + 2 * 512 =
    // 1056.
    ASSERT_EQ(b.size(), 1056u);
    // Both helpers read low byte first, whatever the host's byte order: 'I' (0x49) followed by 'C'
    // (0x43) gives 0x4349.
    auto u16 = [&](std::size_t at) { return b[at] | (b[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(u16(0), 0x4349);  // "IC"
    EXPECT_EQ(b[0], 'I');
    EXPECT_EQ(b[1], 'C');
    EXPECT_EQ(u32(2), 1056);
    EXPECT_EQ(u16(6), 32);
    EXPECT_EQ(u16(8), 32);
    // Where the bits begin. The mask loop below relies on this 32.
    EXPECT_EQ(u32(10), 32);
    EXPECT_EQ(u32(14), 12);
    EXPECT_EQ(u16(18), 64);
    // Twice the picture's height, because the two masks are stacked in one bitmap.
    EXPECT_EQ(u16(20), 128);
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u16(24), 1);
    const unsigned char colours[] = {0, 0, 0, 255, 255, 255};
    EXPECT_TRUE(std::equal(colours, colours + 6, b.begin() + 26));

    const auto text = pm::rc::read_text_file(TROVIK_SOURCE_DIR "/resources/trovik.ico.txt");
    ASSERT_TRUE(text);
    pm::rc::IconImage picture;
    int line = 0;
    std::string error;
    ASSERT_TRUE(pm::rc::parse_icon_text(*text, picture, line, error)) << line << ": " << error;
    // The loops below run to 64 both ways, so a picture of another size must stop the test here.
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);

    // Bits: 8 bytes a row, rows bottom-up; the XOR mask (rows 0-63) below
    // the AND mask (rows 64-127). Black 0/0, white AND 0 XOR 1,
    // transparent AND 1 XOR 0.
    int counts[3] = {};
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 64; ++x) {
            // For x 10 in the top row, bottom_up is 63, so the XOR byte is 32 + 63 * 8 + 1 = 537,
            // the AND byte is 512 further on at 1049, and the mask is 0x80 >> 2 = 0x20.
            const std::size_t bottom_up = static_cast<std::size_t>(63 - row);
            const auto mask = static_cast<unsigned char>(0x80 >> (x % 8));
            const bool xr = b[32 + bottom_up * 8 + static_cast<std::size_t>(x / 8)] & mask;
            const bool an = b[32 + 512 + bottom_up * 8 + static_cast<std::size_t>(x / 8)] & mask;
            const auto p = picture.at(x, row);
            const bool want_and = p == pm::rc::IconPixel::transparent;
            const bool want_xor = p == pm::rc::IconPixel::white;
            ASSERT_EQ(an, want_and) << "x " << x << " row " << row;
            ASSERT_EQ(xr, want_xor) << "x " << x << " row " << row;
            ++counts[static_cast<int>(p)];
        }
    }
    // A picture, not a blank: all three states appear in quantity.
    for (int c : counts)
        EXPECT_GT(c, 200);

    // The bits are already checked against the text source, so a mismatch here points to
    // decode_icon.
    const auto decoded = pm::rc::decode_icon(b, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, picture);
}

}  // namespace
