// The template and icon codecs on damaged input: every count, offset and
// string the decoder reads is checked against the resource's bounds.
#include <gtest/gtest.h>

#include <os2.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#include "rc/resources.h"
#include "trovik.h"

namespace {

std::vector<unsigned char> embedded(USHORT type, USHORT id) {
    // The bytes are copied so that a test can damage them without changing the registered
    // resource.
    const auto s = pm::svc<pm::Resources>().find(NULLHANDLE, type, id);
    return {s.begin(), s.end()};
}

void set16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    // Low byte first, as the templates and icons store their words. v must fit 16 bits, and at + 1
    // must be inside b.
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// The template header takes 14 bytes and each item record 30, so item(1) is 44 and item(8) is 254.
// The nine records of the main dialog end at 284, with texts and control data after them.
constexpr std::size_t kItem0 = 14;
constexpr std::size_t item(std::size_t i) {
    return kItem0 + i * 30;
}

TEST(TemplateDecoder, RefusesEveryDamagedField) {
    const auto good = embedded(RT_DIALOG, IDD_MAIN);
    // The values in the table depend on this exact size: 321 is the first offset past the end and
    // 322 the smallest cbTemplate that is too large. If the dialog changes, both this number and
    // the cases need another look.
    ASSERT_EQ(good.size(), 321u);
    ASSERT_TRUE(pm::rc::decode_dialog(good));
    struct Case {
        const char* what;
        std::size_t at;
        unsigned value;
    };
    // Within a record, +2 holds the child count, +4 and +6 the class name's length and place, +8
    // and +10 the text's, +26 the presentation parameters' offset and +28 the control data's. With
    // a class name length of 0, the word at +6 is a class number instead. Frame data at 319 needs
    // 4 bytes and other data at 320 needs a 2-byte length, so each crosses 321. Text length 0xFFF0
    // added to an offset such as 300 would wrap to 284 in 16 bits and look valid.
    const Case cases[] = {
        {"cbTemplate past the end", 0, 322},
        {"cbTemplate inside the header", 0, 13},
        {"cbTemplate cuts the items", 0, 200},
        {"unknown template type", 2, 1},
        {"items overlap the header", 6, 4},
        {"items start past the end", 6, 300},
        {"more children than items", item(0) + 2, 200},
        {"last child has children past the end", item(8) + 2, 2},
        {"class number 0", item(1) + 6, 0},
        {"class name that is no NUL-terminated text", item(1) + 4, 4},
        {"text past the end", item(1) + 10, 321},
        {"text not terminated where cchText says", item(1) + 8, 3},
        {"text longer than the template", item(1) + 8, 0xFFF0},
        {"frame control data past the end", item(0) + 28, 319},
        {"non-frame control data past the end", item(1) + 28, 320},
        {"presentation parameters past the end", item(2) + 26, 400},
        {"focus item that does not exist", 10, 9},
    };
    for (const Case& c : cases) {
        // A new copy each time, so that one damaged field is the only reason to refuse.
        auto bad = good;
        set16(bad, c.at, c.value);
        std::string error;
        EXPECT_FALSE(pm::rc::decode_dialog(bad, &error)) << c.what;
        // A refusal must also say why; an empty message would leave the caller with nothing to
        // report.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Shorter than the header, and a resource cut short under its cbTemplate.
    EXPECT_FALSE(pm::rc::decode_dialog(std::span(good).first(13)));
    EXPECT_FALSE(pm::rc::decode_dialog(std::span(good).first(320)));
    // A valid focus item is accepted.
    auto focus = good;
    // Items are numbered from 0, so 8 is the last of nine; the table above has 9 refused.
    set16(focus, 10, 8);
    EXPECT_TRUE(pm::rc::decode_dialog(focus));
}

TEST(TemplateEncoder, NestedItemsNamedClassesAndControlDataRoundTrip) {
    pm::rc::DialogTemplate t;
    t.frame.class_number = WCN_FRAME;
    t.frame.text = "Outer";
    t.frame.control_data = pm::rc::frame_control_data(0x12345678);
    pm::rc::DialogItem inner;
    inner.class_number = WCN_FRAME;
    inner.control_data = pm::rc::frame_control_data(1);
    pm::rc::DialogItem named;
    named.class_name = "MyClass";
    named.text = "x";
    // The length word counts itself: 4 is its own two bytes plus two of data.
    named.control_data = {4, 0, 0xAB, 0xCD};  // its own length first
    // A negative coordinate and the largest id check that one keeps its sign and the other does
    // not gain one.
    named.x = -5;
    named.id = 0xFFFF;
    pm::rc::DialogItem icon;
    icon.class_number = 5;
    // A number in place of a text. 300 needs both bytes of a word, so a decoder that keeps one
    // byte would be caught.
    icon.text_resource = 300;
    inner.children = {named, icon};
    // named is used at two depths, which makes the decoder tell where the inner frame's children
    // end and the outer's go on.
    t.frame.children = {inner, named};

    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(pm::rc::encode_dialog(t, bytes, error)) << error;
    const auto d = pm::rc::decode_dialog(bytes, &error);
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->items.size(), 5u);
    // Items are stored parent first, each followed by its children: outer, inner, named, icon,
    // named. The last one's parent is 0 again, since the inner frame has used up its two children.
    const int parents[] = {-1, 0, 1, 1, 0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(d->items[i].parent, parents[i]) << i;
    // Rebuilding the tree from the flat list and comparing it whole covers the fields that have no
    // check of their own here.
    EXPECT_EQ(d->to_template(), t);
}

TEST(TemplateEncoder, RefusesWhatTheFormatCannotHold) {
    // Each case starts from a fresh template with nothing but a class, then changes one thing, so
    // no earlier fault can cause a later refusal.
    auto base = [] {
        pm::rc::DialogTemplate t;
        t.frame.class_number = WCN_FRAME;
        return t;
    };
    std::vector<unsigned char> out;
    std::string error;

    auto t = base();
    // The longest text that still encodes, so that the limit is tested from both sides.
    t.frame.text = std::string(pm::rc::kMaxTemplateText, 'a');
    EXPECT_TRUE(pm::rc::encode_dialog(t, out, error)) << error;
    t.frame.text += 'a';
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;

    t = base();
    // The length is passed because the string would otherwise end at the NUL. Such a text can't be
    // stored: the format ends texts with a NUL.
    t.frame.text = std::string("a\0b", 3);
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));

    t = base();
    t.frame.control_data = {1, 2, 3};  // a frame's flags are 4 bytes
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));

    t = base();
    t.frame.children.resize(1);  // a child without a class
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));

    t = base();
    t.frame.children.resize(1);
    t.frame.children[0].class_number = 5;
    t.frame.children[0].control_data = {9, 0, 1};  // says 9 bytes, has 3
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));

    t = base();
    pm::rc::DialogItem big;
    big.class_number = 5;
    big.text = std::string(200, 'x');
    // That comes to 92400 bytes, while sizes and offsets are 16-bit words and stop at 65535. Each
    // single item is valid, so only the sum can be refused.
    t.frame.children.assign(400, big);  // 400 * (30 + 201) bytes
    EXPECT_FALSE(pm::rc::encode_dialog(t, out, error));
}

// A string whose cch bytes end at the template's last byte leaves no room
// for its NUL: refused, without a look at the byte after the template. The
// template is read once inside a larger buffer whose next byte is that NUL
// (a decoder that looks there accepts it, in any build), and once from an
// allocation of exactly its size (the sanitizers see a look past it).
TEST(TemplateDecoder, RefusesAStringRunningToTheLastByte) {
    const auto frame_with = [](pm::rc::DialogItem last) {
        pm::rc::DialogTemplate t;
        t.frame.class_number = WCN_FRAME;
        t.frame.text = "Frame";
        // The one child makes its string the last thing written, and its record is item(1), where
        // the loop below looks for it.
        t.frame.children = {std::move(last)};
        return t;
    };
    pm::rc::DialogItem text_last;
    text_last.class_number = 5;
    text_last.text = "Last words";
    pm::rc::DialogItem class_last;  // its empty text's NUL comes after the name
    class_last.class_name = "LastClass";
    const struct {
        const char* what;
        pm::rc::DialogTemplate tpl;
        std::size_t cch_at;  // where the child's record holds the string's length
    } cases[] = {
        {"an item's text", frame_with(text_last), 8},
        {"an item's class name", frame_with(class_last), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(pm::rc::encode_dialog(c.tpl, bytes, error)) << error;
        ASSERT_TRUE(pm::rc::decode_dialog(bytes, &error)) << error;

        // cbTemplate ends the template just before the string's NUL.
        const std::size_t rec = item(1);
        // The length word is followed directly by the offset word, for class names and texts
        // alike, so cch_at + 2 finds the string.
        const std::size_t cch = bytes[rec + c.cch_at] | (bytes[rec + c.cch_at + 1] << 8);
        const std::size_t off = bytes[rec + c.cch_at + 2] | (bytes[rec + c.cch_at + 3] << 8);
        const std::size_t cut = off + cch;
        ASSERT_GT(cch, 0u);
        ASSERT_LT(cut, bytes.size());
        // These three checks make sure the edit below does what the case needs: a non-empty string
        // with its NUL still inside the buffer.
        ASSERT_EQ(bytes[cut], 0);
        // Only the stated size shrinks. The vector keeps its bytes, so the NUL is still there for
        // a decoder that reads one too far.
        set16(bytes, 0, static_cast<unsigned>(cut));
        error.clear();
        EXPECT_FALSE(pm::rc::decode_dialog(bytes, &error));
        EXPECT_FALSE(error.empty());

        // Not a vector, whose spare capacity could hide a read past the end.
        const auto exact = std::make_unique<unsigned char[]>(cut);
        std::copy_n(bytes.begin(), cut, exact.get());
        EXPECT_FALSE(pm::rc::decode_dialog(std::span<const unsigned char>(exact.get(), cut)));
    }
}

TEST(IconDecoder, RefusesDamagedHeaders) {
    const auto good = embedded(RT_POINTER, IDP_MAIN);
    ASSERT_EQ(good.size(), 1056u);
    ASSERT_TRUE(pm::rc::decode_icon(good));
    struct Case {
        const char* what;
        std::size_t at;
        unsigned value;
    };
    // The bits need 1024 bytes after the first 32: a start at 40 would end at 1064, and 1000 bytes
    // in all are too few. A width of 65 takes 12 bytes a row once padded to 4, so 1536 in all.
    // set16 changes just the low word of the 32-bit size and offset, which is enough as both are
    // small.
    const Case cases[] = {
        {"bitmap type", 0, 0x4D42},
        {"cbSize past the end", 2, 1057},
        {"cbSize cuts the bits", 2, 1000},
        {"cbFix", 14, 40},
        {"odd cy", 20, 127},
        {"cx too wide for the bits", 18, 65},
        {"two planes", 22, 2},
        {"four bits", 24, 4},
        {"colour 0 not black", 26, 0x00FF},
        {"bits past the end", 10, 40},
    };
    for (const Case& c : cases) {
        auto bad = good;
        set16(bad, c.at, c.value);
        std::string error;
        EXPECT_FALSE(pm::rc::decode_icon(bad, &error)) << c.what;
    }
    // One byte less than the headers and the colour table take together.
    EXPECT_FALSE(pm::rc::decode_icon(std::span(good).first(31)));
}

TEST(IconText, ParsesStatesAndRefusesBadPictures) {
    pm::rc::IconImage img;
    int line = 0;
    std::string error;
    ASSERT_TRUE(pm::rc::parse_icon_text("#. \n .#\n", img, line, error)) << error;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    // The text gives no hotspot, so the parser puts it at half the size: 3 / 2 and 2 / 2, both 1.
    EXPECT_EQ(img.x_hotspot, 1);
    EXPECT_EQ(img.y_hotspot, 1);
    using P = pm::rc::IconPixel;
    const std::vector<P> want{P::black,       P::white, P::transparent,
                              P::transparent, P::white, P::black};
    EXPECT_EQ(img.pixels, want);

    // Round trip through the binary form, for a width that needs row padding.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(pm::rc::encode_icon(img, bytes, error));
    // Three pixels fit in one byte, but rows are padded to 4: two masks of two rows make 16 bytes
    // after the 32 of headers.
    EXPECT_EQ(bytes.size(), 32u + 2 * 2 * 4);
    const auto back = pm::rc::decode_icon(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, img);

    const struct {
        const char* text;
        int line;
    } bad[] = {
        {"", 1}, {"\n", 1}, {"##\n#\n", 2}, {"##\n##\n###\n", 3}, {"#x\n", 1}, {"##\n#\t\n", 2},
    };
    for (const auto& b : bad) {
        // Cleared for each case, since neighbours can expect the same number and a value left from
        // the last one would pass.
        line = 0;
        EXPECT_FALSE(pm::rc::parse_icon_text(b.text, img, line, error)) << b.text;
        EXPECT_EQ(line, b.line) << b.text;
    }
}

}  // namespace
