// Decoding terminal bytes into input events, from tables of byte strings.
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os2.h"
#include "terminal_test_print.h"

namespace pm {
namespace {

// Checks that raw terminal bytes turn into the expected key and mouse events, both through the
// stateful InputDecoder and through the single-step decode_input. One table of byte strings is run
// twice, fed whole and fed a byte at a time, so both ways of reading must give the same events.
// Bytes go in through feed; next(false) then reads events while more input may come, and
// next(true) settles an unfinished tail once the input is quiet. The later tests cover waiting,
// the pause after Esc, long input in chunks and the bytes used per step.
KeyEvent ch(char32_t c, std::uint8_t mods = 0) {
    return {c, 0, mods};
}
// The character stays 0, so this suits keys that yield no text. Space carries both a character and
// a key code, which is why the table spells out its KeyEvent instead of using either builder.
KeyEvent vk(std::uint16_t v, std::uint8_t mods = 0) {
    return {0, v, mods};
}
// Columns and rows here count from 0, while the mouse sequences count from 1: "10;5" in the bytes
// is column 9, row 4 here. Button 0 stands for no button, as in plain motion and wheel events.
MouseEvent mouse(MouseAction a, int button, int col, int row, std::uint8_t mods = 0) {
    return {a, button, col, row, mods};
}

// Everything the decoder makes of bytes that all arrived at once, the input
// then going quiet (so a trailing ESC or unfinished sequence is settled).
std::vector<InputEvent> decode_whole(const std::string& bytes) {
    InputDecoder d;
    d.feed(bytes);
    std::vector<InputEvent> out;
    // Passing true tells the decoder that nothing more is coming, so a trailing ESC comes out as
    // the Esc key and a cut-off sequence is dropped instead of being held. The loop ends at the
    // first empty result.
    while (auto e = d.next(true))
        out.push_back(*e);
    // An empty result alone could also mean that bytes are still held back, so this checks that
    // the decoder really has nothing left.
    EXPECT_FALSE(d.pending());
    return out;
}

// The same bytes arriving one at a time, each read followed by a look for
// events while more may still come; then the input goes quiet.
std::vector<InputEvent> decode_bytewise(const std::string& bytes) {
    // One decoder serves the whole string, because the start of a sequence has to survive from one
    // feed to the next.
    InputDecoder d;
    std::vector<InputEvent> out;
    for (char b : bytes) {
        // The view covers only the loop variable, which is gone after this iteration, so a later
        // step cannot reach earlier bytes through it.
        d.feed(std::string_view(&b, 1));
        // With false, an unfinished sequence must give no event yet. For "\x1b[A" the first two
        // bytes yield nothing and the third yields Up; settling too early would give Esc or Alt+[
        // instead.
        while (auto e = d.next(false))
            out.push_back(*e);
    }
    // Only now may an ambiguous tail be decided, so a lone ESC in the table comes out here and not
    // in the loop above.
    while (auto e = d.next(true))
        out.push_back(*e);
    return out;
}

// The bytes are a std::string and not a C string, since Ctrl+Space is a single NUL byte, which
// would end a C string at length 0.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> want;
};

// Literals are split where a hex escape would swallow the next letter: "\x1b" "f" is ESC then f,
// while "\x1bf" is one escape. A modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4, so
// 6 means Ctrl+Shift; 9 also gives Alt. Mouse code 0 is button 1, 2 is button 2 and 1 is button 3,
// with 4, 8 and 16 added for Shift, Alt and Ctrl. In the longest-sequence row, ESC, [ and 254
// slashes make 256 bytes that are dropped, and the last "//A" is read as text.
const Case kCases[] = {
    // Text.
    {"ascii", "aZ~", {ch(U'a'), ch(U'Z'), ch(U'~')}},
    {"utf8 2-byte", "\xC3\xA9", {ch(U'\u00E9')}},
    {"utf8 3-byte", "\xE2\x82\xAC", {ch(U'\u20AC')}},
    {"utf8 4-byte", "\xF0\x9F\x98\x80", {ch(U'\U0001F600')}},
    {"space", " ", {KeyEvent{U' ', VK_SPACE, 0}}},
    {"ctrl letters", "\x01\x1A", {ch(U'a', kModCtrl), ch(U'z', kModCtrl)}},
    {"ctrl space", std::string(1, '\0'), {KeyEvent{U' ', VK_SPACE, kModCtrl}}},
    // Editing keys.
    {"tab", "\t", {vk(VK_TAB)}},
    {"shift tab", "\x1b[Z", {vk(VK_BACKTAB, kModShift)}},
    {"enter cr and lf", "\r\n", {vk(VK_NEWLINE), vk(VK_NEWLINE)}},
    {"keypad enter", "\x1bOM", {vk(VK_ENTER)}},
    {"backspace del and bs", "\x7f\x08", {vk(VK_BACKSPACE), vk(VK_BACKSPACE)}},
    {"insert delete", "\x1b[2~\x1b[3~", {vk(VK_INSERT), vk(VK_DELETE)}},
    {"pgup pgdn", "\x1b[5~\x1b[6~", {vk(VK_PAGEUP), vk(VK_PAGEDOWN)}},
    // Esc and Alt.
    {"lone esc at timeout", "\x1b", {vk(VK_ESC)}},
    {"esc esc", "\x1b\x1b", {vk(VK_ESC), vk(VK_ESC)}},
    {"alt letter",
     "\x1b"
     "f\x1bX",
     {ch(U'f', kModAlt), ch(U'X', kModAlt)}},
    {"alt space", "\x1b ", {KeyEvent{U' ', VK_SPACE, kModAlt}}},
    {"alt backspace", "\x1b\x7f", {vk(VK_BACKSPACE, kModAlt)}},
    {"alt utf8", "\x1b\xC3\xA9", {ch(U'\u00E9', kModAlt)}},
    {"alt ctrl letter", "\x1b\x01", {ch(U'a', kModCtrl | kModAlt)}},
    {"alt [ at timeout", "\x1b[", {ch(U'[', kModAlt)}},
    {"alt O at timeout", "\x1bO", {ch(U'O', kModAlt)}},
    {"shift esc modifyOtherKeys", "\x1b[27;2;27~", {vk(VK_ESC, kModShift)}},
    {"shift esc csi u", "\x1b[27;2u", {vk(VK_ESC, kModShift)}},
    // Cursor keys in their CSI, SS3, modifier and rxvt forms.
    {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {vk(VK_UP), vk(VK_DOWN), vk(VK_RIGHT), vk(VK_LEFT)}},
    {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {vk(VK_UP), vk(VK_DOWN), vk(VK_RIGHT), vk(VK_LEFT)}},
    {"arrow modifiers",
     "\x1b[1;2A\x1b[1;3B\x1b[1;5C\x1b[1;6D\x1b[1;9A",
     {vk(VK_UP, kModShift), vk(VK_DOWN, kModAlt), vk(VK_RIGHT, kModCtrl),
      vk(VK_LEFT, kModCtrl | kModShift), vk(VK_UP, kModAlt)}},
    {"rxvt shift and ctrl arrows", "\x1b[a\x1bOd", {vk(VK_UP, kModShift), vk(VK_LEFT, kModCtrl)}},
    {"alt arrow as esc esc", "\x1b\x1b[A", {vk(VK_UP, kModAlt)}},
    {"home end xterm",
     "\x1b[H\x1b[F\x1bOH\x1bOF",
     {vk(VK_HOME), vk(VK_END), vk(VK_HOME), vk(VK_END)}},
    {"home end vt and rxvt",
     "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {vk(VK_HOME), vk(VK_END), vk(VK_HOME), vk(VK_END)}},
    {"modified tilde keys",
     "\x1b[3;5~\x1b[5;2~",
     {vk(VK_DELETE, kModCtrl), vk(VK_PAGEUP, kModShift)}},
    {"rxvt suffixes",
     "\x1b[3$\x1b[5^\x1b[2@",
     {vk(VK_DELETE, kModShift), vk(VK_PAGEUP, kModCtrl), vk(VK_INSERT, kModCtrl | kModShift)}},
    // Function keys.
    {"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {vk(VK_F1), vk(VK_F2), vk(VK_F3), vk(VK_F4)}},
    {"f1-f5 vt",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {vk(VK_F1), vk(VK_F2), vk(VK_F3), vk(VK_F4), vk(VK_F5)}},
    {"f6-f12 vt",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {vk(VK_F6), vk(VK_F7), vk(VK_F8), vk(VK_F9), vk(VK_F10), vk(VK_F11), vk(VK_F12)}},
    {"f1-f5 linux console", "\x1b[[A\x1b[[E", {vk(VK_F1), vk(VK_F5)}},
    {"alt f-keys xterm",
     "\x1b[1;3P\x1b[1;3S\x1b[15;3~\x1b[24;3~",
     {vk(VK_F1, kModAlt), vk(VK_F4, kModAlt), vk(VK_F5, kModAlt), vk(VK_F12, kModAlt)}},
    {"alt f-keys esc prefix", "\x1b\x1bOS\x1b\x1b[18~", {vk(VK_F4, kModAlt), vk(VK_F7, kModAlt)}},
    // Keys named by code, as terminals report them once asked (tmux forwards
    // "CSI k;m u"; the kitty keyboard protocol sends them for Esc, Alt and Ctrl
    // combinations, and for every keypad key).
    {"shift esc by code",
     "\x1b[27;2u\x1b[27;2;27~",
     {vk(VK_ESC, kModShift), vk(VK_ESC, kModShift)}},
    {"esc by code", "\x1b[27u", {vk(VK_ESC)}},
    {"alt and ctrl letters by code",
     "\x1b[120;3u\x1b[113;5u\x1b[97;6u",
     {ch(U'x', kModAlt), ch(U'q', kModCtrl), ch(U'a', kModCtrl | kModShift)}},
    {"editing keys by code",
     "\x1b[13;3u\x1b[9;2u\x1b[127;5u\x1b[32;5u",
     {vk(VK_NEWLINE, kModAlt), vk(VK_BACKTAB, kModShift), vk(VK_BACKSPACE, kModCtrl),
      KeyEvent{U' ', VK_SPACE, kModCtrl}}},
    {"kitty keypad digits and operators",
     "\x1b[57399u\x1b[57408u\x1b[57409u\x1b[57413u\x1b[57415u\x1b[57416u",
     {ch(U'0'), ch(U'9'), ch(U'.'), ch(U'+'), ch(U'='), ch(U',')}},
    {"kitty keypad keys",
     "\x1b[57414u\x1b[57417;5u\x1b[57420u\x1b[57422u\x1b[57423u\x1b[57426u",
     {vk(VK_ENTER), vk(VK_LEFT, kModCtrl), vk(VK_DOWN), vk(VK_PAGEDOWN), vk(VK_HOME),
      vk(VK_DELETE)}},
    {"kitty keys without a use dropped",
     "\x1b[57427u\x1b[57358u\x1b[57376u\x1b[57441;2u\x1b[63743u"
     "x",
     {ch(U'x')}},
    {"codes that are no character dropped",
     "\x1b[1u\x1b[31;5u\x1b[150u\x1b[55296u\x1b[1114112u"
     "y",
     {ch(U'y')}},
    // Mouse.
    {"sgr press release left",
     "\x1b[<0;10;5M\x1b[<0;10;5m",
     {mouse(MouseAction::Press, 1, 9, 4), mouse(MouseAction::Release, 1, 9, 4)}},
    {"sgr right and middle",
     "\x1b[<2;1;1M\x1b[<1;80;24M",
     {mouse(MouseAction::Press, 2, 0, 0), mouse(MouseAction::Press, 3, 79, 23)}},
    {"sgr drag", "\x1b[<32;11;5M", {mouse(MouseAction::Move, 1, 10, 4)}},
    {"sgr motion without button", "\x1b[<35;3;3M", {mouse(MouseAction::Move, 0, 2, 2)}},
    {"sgr wheel",
     "\x1b[<64;3;4M\x1b[<65;3;4M",
     {mouse(MouseAction::WheelUp, 0, 2, 3), mouse(MouseAction::WheelDown, 0, 2, 3)}},
    {"sgr modifiers",
     "\x1b[<4;1;1M\x1b[<24;1;1M",
     {mouse(MouseAction::Press, 1, 0, 0, kModShift),
      mouse(MouseAction::Press, 1, 0, 0, kModAlt | kModCtrl)}},
    {"sgr large coordinates", "\x1b[<0;300;200M", {mouse(MouseAction::Press, 1, 299, 199)}},
    {"sgr coordinates at the limit",
     "\x1b[<0;10000;10000M\x1b[<0;10001;1M\x1b[<0;1;10001M\x1b[<0;99999;1M",
     {mouse(MouseAction::Press, 1, 9999, 9999)}},
    {"legacy mouse",
     "\x1b[M \x2a\x25\x1b[M#\x2a\x25",
     {mouse(MouseAction::Press, 1, 9, 4), mouse(MouseAction::Release, 1, 9, 4)}},
    {"sgr malformed dropped",
     "\x1b[<0;0;5M\x1b[<0;5M\x1b[<66;1;1M\x1b[<128;1;1M"
     "x",
     {ch(U'x')}},
    // Garbage and unknown sequences are dropped; decoding goes on after them.
    {"lone continuation bytes",
     "\x80\xBF"
     "a",
     {ch(U'a')}},
    {"overlong utf8",
     "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"
     "b",
     {ch(U'b')}},
    {"surrogate and beyond U+10FFFF",
     "\xED\xA0\x80\xF4\x90\x80\x80\xF5\xFF"
     "c",
     {ch(U'c')}},
    {"c1 controls in utf8 dropped whole",
     "\xC2\x80\xC2\x9F\xC2\xA0"
     "e",
     {ch(U'\u00A0'), ch(U'e')}},
    {"truncated utf8 then ascii",
     "\xE2\x82"
     "d",
     {ch(U'd')}},
    {"truncated utf8 at timeout", "e\xF0\x9F\x98", {ch(U'e')}},
    {"device replies ignored",
     "\x1b[?1;2c\x1b[>0;95;0c"
     "f",
     {ch(U'f')}},
    {"unknown csi ignored", "x\x1b[99zy\x1b[200~z", {ch(U'x'), ch(U'y'), ch(U'z')}},
    {"broken csi resyncs", "\x1b[1;\x1b[A", {vk(VK_UP)}},
    {"control byte inside csi", "\x1b[1\x01", {ch(U'a', kModCtrl)}},
    {"unfinished csi at timeout", "g\x1b[1;", {ch(U'g')}},
    {"overlong parameter",
     "\x1b[" + std::string(40, '9') +
         "A"
         "h",
     {ch(U'h')}},
    // Beyond the longest sequence waited for, the bytes are cut off at the
    // same place however they were read, and what follows counts afresh.
    {"sequence cut at its longest length",
     "\x1b[" + std::string(254, '/') + "//A",
     {ch(U'/'), ch(U'/'), ch(U'A')}},
    {"mixed stream",
     "ab\x1b[Ac\x1b[<0;2;2M\r",
     {ch(U'a'), ch(U'b'), vk(VK_UP), ch(U'c'), mouse(MouseAction::Press, 1, 1, 1), vk(VK_NEWLINE)}},
};

TEST(InputDecoder, DecodesTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // EXPECT and not ASSERT, so one failing row does not hide the results of the rows after
        // it.
        EXPECT_EQ(decode_whole(c.bytes), c.want);
    }
}

// Terminals and ptys split writes anywhere; a sequence read in pieces must
// decode exactly as one read at once.
TEST(InputDecoder, SplitReadsDecodeAlike) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Compared with the same expected list as the whole read, so a row passes both tests only
        // if the split makes no difference.
        EXPECT_EQ(decode_bytewise(c.bytes), c.want);
    }
}

TEST(InputDecoder, WaitsForTheRestOfASequence) {
    // Each entry is a prefix that further bytes could complete: "\x1b[M " has one of the three
    // bytes that follow M, "\xE2\x82" two bytes of a three-byte character, and "\x1b\xC3" Alt with
    // half of a two-byte one. None holds a NUL, so plain C strings will do.
    const char* starts[] = {"\x1b",       "\x1b[",   "\x1b[1;5", "\x1bO",    "\x1b\x1b",
                            "\x1b[<0;10", "\x1b[M ", "\xE2\x82", "\x1b\xC3", "\x1b[["};
    for (const char* s : starts) {
        SCOPED_TRACE(s);
        // The flag has the opposite sense to the one of next: true here means more bytes may come,
        // while next(true) means the input has gone quiet.
        const DecodeResult r = decode_input(s, true);
        EXPECT_EQ(r.kind, DecodeResult::Kind::NeedMore);
        InputDecoder d;
        d.feed(s);
        // An empty result with pending() true is how the decoder says that it holds bytes and is
        // waiting; both halves are needed to tell this from having no input.
        EXPECT_EQ(d.next(false), std::nullopt);
        EXPECT_TRUE(d.pending());
    }
}

// Esc, a pause, then a letter: two keys, not Alt+letter.
TEST(InputDecoder, EscThenPauseIsNotAlt) {
    InputDecoder d;
    d.feed("\x1b");
    EXPECT_EQ(d.next(false), std::nullopt);
    // Settling the ESC here also uses it up. Were it still held, the "a" fed next would join it
    // and come out as Alt+a.
    EXPECT_EQ(d.next(true), InputEvent(vk(VK_ESC)));
    d.feed("a");
    EXPECT_EQ(d.next(false), InputEvent(ch(U'a')));
    EXPECT_FALSE(d.pending());
}

// A long paste read in chunks that cut sequences anywhere: every event comes
// out once, in order.
TEST(InputDecoder, LongInputInChunks) {
    // The unit is 20 bytes long, 2 + 6 + 3 + 9, and gives five events, so 2000 copies make 40000
    // bytes and 10000 events.
    const std::string unit = "ab\x1b[1;5A\xE2\x82\xAC\x1b[<0;3;4M";
    const std::vector<InputEvent> unit_events = {ch(U'a'), ch(U'b'), vk(VK_UP, kModCtrl),
                                                 ch(U'\u20AC'), mouse(MouseAction::Press, 1, 2, 3)};
    std::string input;
    for (int i = 0; i < 2000; ++i)
        input += unit;
    // Neither 7 nor 13 shares a factor with 20, so their cuts fall at every offset within the
    // unit, inside the UTF-8 character and both escape sequences too. The 4096 chunk holds many
    // units at once.
    for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}, std::size_t{13}}) {
        SCOPED_TRACE(chunk);
        InputDecoder d;
        std::vector<InputEvent> got;
        for (std::size_t at = 0; at < input.size(); at += chunk) {
            // substr stops at the end of the input, so the last chunk may be shorter: with 7, it
            // has 2 bytes.
            d.feed(std::string_view(input).substr(at, chunk));
            while (auto e = d.next(false))
                got.push_back(*e);
        }
        // Only next(false) was called, yet nothing may be held back, because the input ends with a
        // complete mouse sequence.
        EXPECT_FALSE(d.pending());
        ASSERT_EQ(got.size(), 2000 * unit_events.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Event 7, for example, is compared with entry 2 of the unit, Ctrl+Up. ASSERT stops at
            // the first mismatch, since one lost event would shift those after it and flood the
            // output.
            ASSERT_EQ(got[i], unit_events[i % unit_events.size()]) << "event " << i;
        }
    }
}

TEST(InputDecoder, ReportsConsumedBytes) {
    struct {
        std::string bytes;
        DecodeResult::Kind kind;
        // Counts only the bytes of the first step, not what follows. In "\xE2\x28" just the broken
        // lead byte is skipped, leaving "(" to be read as text; in "\x1b[1\x1b[A" the skip stops
        // after 3 bytes, so that the second ESC can start a new sequence.
        std::size_t consumed;
    } const cases[] = {
        {"\x1b[1;5Arest", DecodeResult::Kind::Event, 6},
        {"\xE2\x82\xACx", DecodeResult::Kind::Event, 3},
        {"\x80x", DecodeResult::Kind::Skip, 1},
        {"\xE2\x28", DecodeResult::Kind::Skip, 1},
        {"\x1b[99zx", DecodeResult::Kind::Skip, 5},
        {"\x1b[1\x1b[A", DecodeResult::Kind::Skip, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Even with more input possible, these steps must be decided at once: each row is already
        // complete or already broken, so waiting would be wrong.
        const DecodeResult r = decode_input(c.bytes, true);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.consumed, c.consumed);
    }
}

}  // namespace
}  // namespace pm
