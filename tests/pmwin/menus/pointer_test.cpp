// Pointers: system pointers, icons loaded from resources, stale handles,
// malformed icon bytes, the busy sign, and icons drawn in cells.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "core/platform.h"
#include "pmwin/menus/pointer.h"
#include "rc/icon_image.h"
#include "rc/resources.h"
#include "screen/headless_display.h"
#include "screen/screen.h"

namespace {

// Drives the pointer calls and the icon drawing against a headless display. The fixture encodes a
// small picture into icon bytes and registers them as a resource; the tests load handles from that
// resource or from altered copies of the bytes. Setting and destroying pointers is judged by what
// WinQueryPointer returns and by the busy sign on the display. The malformed cases patch the
// encoded bytes at fixed offsets, so they depend on the exact layout the encoder writes. The
// drawing test compares pixels with braille cells, first directly and then through a painter.
constexpr USHORT kIcon = 7;

// A 64 x 64 picture: black top-left block, a white square, the rest clear.
pm::rc::IconImage picture() {
    pm::rc::IconImage img;
    img.width = 64;
    img.height = 64;
    img.x_hotspot = 32;
    img.y_hotspot = 32;
    // Pixels are stored row by row, so (x, y) is at y * 64 + x. Filling with transparent first
    // means the loops below write just the two blocks.
    img.pixels.assign(64 * 64, pm::rc::IconPixel::transparent);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            img.pixels[static_cast<std::size_t>(y * 64 + x)] = pm::rc::IconPixel::black;
    }
    // White draws as blank paper, so this square must leave no dots; it proves that opaque is not
    // the same as ink.
    for (int y = 20; y < 40; ++y) {
        for (int x = 20; x < 40; ++x)
            img.pixels[static_cast<std::size_t>(y * 64 + x)] = pm::rc::IconPixel::white;
    }
    return img;
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot contain a fatal
// assertion. If encoding fails, the size check in SetUp stops the test.
std::vector<unsigned char> icon_bytes(const pm::rc::IconImage& img) {
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_TRUE(pm::rc::encode_icon(img, out, error)) << error;
    return out;
}

// Fixture with a fresh platform, a headless 80 x 24 display and the picture registered under
// kIcon.
class Pointers : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        auto d = std::make_unique<pm::HeadlessDisplay>(pm::ScreenSize{80, 24});
        // The raw pointer is taken before the move, since d is empty afterwards. The screen owns
        // the display, so this pointer must not be used after the platform is reset.
        display = d.get();
        pm::svc<pm::Screen>().set_display(std::move(d));
        bytes = icon_bytes(picture());
        // 14 bytes of file header, 12 of info header, 6 for two colours and 64 * 128 / 8 = 1024
        // for the two stacked masks make 1056. The offsets patched in the malformed test hold only
        // for this layout.
        ASSERT_EQ(bytes.size(), 1056u);
        pm::svc<pm::Resources>().add(NULLHANDLE, RT_POINTER, kIcon, bytes);
    }
    void TearDown() override { pm::Platform::get().reset(); }

    // Registers the bytes under id 99, apart from kIcon, and loads them. Repeated calls reuse the
    // id, so a test relies on the newest bytes being the ones that are loaded.
    HPOINTER load(const std::vector<unsigned char>& b) {
        pm::svc<pm::Resources>().add(NULLHANDLE, RT_POINTER, 99, b);
        return WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 99);
    }

    pm::HeadlessDisplay* display = nullptr;
    std::vector<unsigned char> bytes;
};

TEST_F(Pointers, LoadedIconLivesUntilDestroyedAndItsHandleThenGoesStale) {
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kIcon);
    ASSERT_NE(icon, NULLHANDLE);
    EXPECT_EQ(pm::pointer_size(icon), (std::pair{64, 64}));
    // A second handle from the same resource shows later that destroying one load does not affect
    // the other.
    const HPOINTER other = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kIcon);
    EXPECT_NE(other, icon) << "every load is a pointer of its own";

    EXPECT_EQ(WinSetPointer(HWND_DESKTOP, icon), TRUE);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), icon);
    // The icon is the current pointer at this moment, which is why the destroy must also replace
    // the current pointer.
    EXPECT_EQ(WinDestroyPointer(icon), TRUE);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE))
        << "destroying the current pointer brings the arrow back";

    // The stale handle is refused everywhere, and the other load is untouched.
    EXPECT_EQ(WinDestroyPointer(icon), FALSE);
    EXPECT_EQ(WinSetPointer(HWND_DESKTOP, icon), FALSE);
    EXPECT_FALSE(pm::pointer_size(icon));
    EXPECT_EQ(pm::pointer_size(other), (std::pair{64, 64}));
    EXPECT_EQ(WinDestroyPointer(other), TRUE);

    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 1234), NULLHANDLE) << "no such resource";
    EXPECT_EQ(WinLoadPointer(0x5555, NULLHANDLE, kIcon), NULLHANDLE) << "not the desktop";
    EXPECT_EQ(WinDestroyPointer(NULLHANDLE), FALSE);
    // A number that no load in this test returned must be refused just like a handle that was once
    // valid.
    EXPECT_EQ(WinDestroyPointer(0x00030009), FALSE);
    EXPECT_EQ(WinSetPointer(HWND_DESKTOP, 0x00030009), FALSE);
}

TEST_F(Pointers, SystemPointersAreSharedUnlessCopied) {
    const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    ASSERT_NE(wait, NULLHANDLE);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), wait);
    EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), wait);
    EXPECT_EQ(WinDestroyPointer(wait), FALSE) << "the system's own pointer stays";
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), wait);
    EXPECT_EQ(WinSetPointer(HWND_DESKTOP, wait), TRUE);

    // With TRUE the caller gets a handle of its own, which it may destroy once; the shared handle
    // refuses destruction.
    const HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE);
    ASSERT_NE(copy, NULLHANDLE);
    EXPECT_NE(copy, wait);
    EXPECT_EQ(WinDestroyPointer(copy), TRUE);
    EXPECT_EQ(WinDestroyPointer(copy), FALSE);

    // Indexes on both sides of the valid range, including a negative one, with and without the
    // copy flag, since copying must not get past the check.
    for (const SHORT bad : {SHORT{0}, SHORT{15}, SHORT{99}, SHORT{-1}}) {
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, bad, FALSE), NULLHANDLE) << bad;
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, bad, TRUE), NULLHANDLE) << bad;
    }
    EXPECT_EQ(WinQuerySysPointer(HWND_OBJECT, SPTR_ARROW, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQueryPointer(HWND_OBJECT), NULLHANDLE);
    // The handle is a valid one here, so the refusal can come only from the window argument.
    EXPECT_EQ(WinSetPointer(HWND_OBJECT, wait), FALSE);
}

TEST_F(Pointers, WaitPointerRaisesTheBusySignUntilAnotherIsSet) {
    const HPOINTER saved = WinQueryPointer(HWND_DESKTOP);
    EXPECT_EQ(saved, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    EXPECT_FALSE(display->busy());

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    EXPECT_TRUE(display->busy());
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // The count separates a sign that stays up from one that is raised again, which busy() alone
    // could not show.
    EXPECT_EQ(display->busy_count(), 1) << "setting it again raises no second sign";
    WinSetPointer(HWND_DESKTOP, saved);
    EXPECT_FALSE(display->busy());

    // A copy of the wait pointer is the wait pointer too; a refused handle
    // changes nothing.
    const HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE);
    WinSetPointer(HWND_DESKTOP, copy);
    EXPECT_TRUE(display->busy());
    // The copy is still the current pointer after the refusal, so the sign must stay up.
    EXPECT_EQ(WinSetPointer(HWND_DESKTOP, 0x00420042), FALSE);
    EXPECT_TRUE(display->busy());
    WinDestroyPointer(copy);
    EXPECT_FALSE(display->busy()) << "destroying the current wait pointer ends the busy sign";

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    WinSetPointer(HWND_DESKTOP, NULLHANDLE);  // hides the pointer
    EXPECT_FALSE(display->busy());
    // NULLHANDLE is an accepted value, unlike a stale handle: it becomes the current pointer and
    // is reported back as such.
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), NULLHANDLE);
}

// Stores the low byte first, as the icon format does: 5000 is 0x1388 and becomes 88 13. The caller
// must keep at + 1 inside the vector.
void put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(std::vector<unsigned char>& b, std::size_t at, unsigned long v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

TEST_F(Pointers, MalformedIconBytesAreRefused) {
    ASSERT_NE(load(bytes), NULLHANDLE) << "the unchanged bytes load";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; their auto
        // parameter is deduced from this signature.
        void (*spoil)(std::vector<unsigned char>&);
    };
    // Each entry breaks one field. The huge bits offset checks for wrap-around: 0xFFFFFFF0 + 1024
    // is 1008 in 32 bits, which would look as if it fitted in 1056. A stacked height of 256 needs
    // 8 * 256 = 2048 bytes of bits where 1024 exist.
    const Case cases[] = {
        {"bitmap, not icon", [](auto& b) { put16(b, 0, BFT_BMAP); }},
        {"colour icon", [](auto& b) { put16(b, 0, BFT_COLORICON); }},
        {"size beyond the bytes", [](auto& b) { put32(b, 2, 5000); }},
        {"size below the headers", [](auto& b) { put32(b, 2, 20); }},
        {"bits beyond the size", [](auto& b) { put32(b, 10, 1000); }},
        {"bits offset huge", [](auto& b) { put32(b, 10, 0xFFFFFFF0UL); }},
        {"bits inside the headers", [](auto& b) { put32(b, 10, 4); }},
        {"bad info header size", [](auto& b) { put32(b, 14, 40); }},
        {"zero width", [](auto& b) { put16(b, 18, 0); }},
        {"odd stacked height", [](auto& b) { put16(b, 20, 127); }},
        {"taller than the bits", [](auto& b) { put16(b, 20, 256); }},
        {"wider than the bits", [](auto& b) { put16(b, 18, 255); }},
        {"two planes", [](auto& b) { put16(b, 22, 2); }},
        {"four bits a pixel", [](auto& b) { put16(b, 24, 4); }},
        {"colour table not black and white", [](auto& b) { b[29] = 0x80; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one fault never hides another.
        std::vector<unsigned char> b = bytes;
        c.spoil(b);
        EXPECT_EQ(load(b), NULLHANDLE) << c.what;
    }
    // Every truncation of a valid icon is refused (and, under the sanitizers,
    // read within its bytes).
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<unsigned char> cut(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(n));
        if (n == 0)
            continue;  // an empty resource is no resource at all
        // Fatal, so that a broken length check reports the first bad length and not hundreds of
        // them.
        ASSERT_EQ(load(cut), NULLHANDLE) << "first " << n << " bytes";
    }
}

TEST_F(Pointers, IconDrawsAsBrailleInEightByFourCells) {
    struct Case {
        const char* what;
        pm::rc::IconPixel pixel;
        int x0, y0, w, h;  // a rectangle of that pixel on a clear picture
        int col, row;      // the cell to look at
        char32_t want;
    };
    using P = pm::rc::IconPixel;
    // A cell covers 8 x 16 pixels and holds 2 x 4 dots, so a dot stands for 4 x 4 pixels. The
    // block at (4, 12) is the bottom right dot, 0x80. The line at y = 17 falls in the top dots of
    // row 1 and fills 4 of 16 pixels in each, enough for both: 0x01 + 0x08 = 0x09. One pixel of 16
    // is not enough.
    const Case cases[] = {
        {"clear", P::transparent, 0, 0, 0, 0, 0, 0, U'\u2800'},
        {"white is paper", P::white, 0, 0, 64, 64, 3, 1, U'\u2800'},
        {"black top-left block", P::black, 0, 0, 4, 4, 0, 0, U'\u2801'},
        {"inverted counts as ink", P::inverted, 4, 12, 4, 4, 0, 0, U'\u2880'},
        {"one-pixel line across", P::black, 0, 17, 64, 1, 5, 1, U'\u2809'},
        {"solid cell", P::black, 56, 48, 8, 16, 7, 3, U'\u28FF'},
        {"a lone pixel is too little", P::black, 9, 9, 1, 1, 1, 0, U'\u2800'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pm::rc::IconImage img;
        img.width = 64;
        img.height = 64;
        img.pixels.assign(64 * 64, P::transparent);
        for (int y = c.y0; y < c.y0 + c.h; ++y) {
            for (int x = c.x0; x < c.x0 + c.w; ++x) {
                img.pixels[static_cast<std::size_t>(y * 64 + x)] = c.pixel;
            }
        }
        const auto cells = pm::icon_cells(img);
        // Fatal because the largest index used below is 3 * 8 + 7 = 31.
        ASSERT_EQ(cells.size(), 32u);
        EXPECT_EQ(static_cast<unsigned>(cells[static_cast<std::size_t>(c.row * 8 + c.col)]),
                  static_cast<unsigned>(c.want));
    }

    // Drawn through a painter: 8 x 4 cells of Role::Icon from (col, row),
    // clipped to the painter.
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kIcon);
    pm::Canvas canvas(20, 6);
    // The painter starts at canvas (2, 1), so drawing at its (1, 0) lands on canvas columns 3 to
    // 10 and rows 1 to 4.
    pm::Painter p(canvas, {2, 1, 12, 5}, {2, 1, 12, 5});
    pm::draw_icon(p, icon, 1, 0);
    EXPECT_EQ(canvas.at(3, 1).ch, U'\u2801') << "the black block at the picture's top left";
    for (int r = 1; r < 5; ++r) {
        for (int c = 3; c < 11; ++c)
            EXPECT_EQ(canvas.at(c, r).role, pm::Role::Icon) << c << r;
    }
    EXPECT_NE(canvas.at(2, 1).role, pm::Role::Icon);
    EXPECT_NE(canvas.at(11, 1).role, pm::Role::Icon);
    EXPECT_NE(canvas.at(3, 5).role, pm::Role::Icon) << "row 5 is outside the painter";

    pm::Canvas untouched(20, 6);
    pm::Painter q(untouched, {0, 0, 20, 6}, {0, 0, 20, 6});
    // The system arrow is a valid handle without a picture and the other value is no handle; both
    // must leave the canvas as it was made.
    pm::draw_icon(q, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), 0, 0);
    pm::draw_icon(q, 0x0BAD0BAD, 0, 0);
    EXPECT_EQ(untouched, pm::Canvas(20, 6)) << "no picture, nothing drawn";
}

}  // namespace
