// Terminal input decoding: pure functions from the bytes a terminal sends to
// input events. No terminal library is involved; the backend reads raw bytes
// and hands them here.
//
// Keys come out as KeyEvent with these conventions:
//   - printable text: ch = the code point, vk = 0 (Space also has vk VK_SPACE);
//   - Tab VK_TAB, Shift+Tab VK_BACKTAB with kModShift, Enter VK_NEWLINE (the
//     keypad's Enter VK_ENTER), Esc VK_ESC, Backspace VK_BACKSPACE, and the
//     cursor, editing and function keys by their VK_ codes, all with ch = 0;
//   - Ctrl+letter (bytes 0x01..0x1A other than Tab, Enter and Backspace):
//     ch = the lower-case letter with kModCtrl;
//   - Alt: ESC followed by a key, or the modifier parameter of a sequence.
// Accepted sequences: CSI and SS3 cursor keys with xterm modifier parameters
// (";2" Shift, ";3" Alt, ";5" Ctrl and their sums), the vt220 "CSI n ~" keys,
// rxvt's "$" / "^" / "@" suffixes and lower-case shifted arrows, the Linux
// console's "CSI [ A".."E" for F1-F5, Shift+Esc as "CSI 27;2;27~" (xterm's
// modifyOtherKeys) or "CSI 27;2u" (CSI u), and any key so named ("CSI 27;m;k~",
// "CSI k;m u", the kitty keyboard protocol's keypad keys among them), SGR
// mouse reports "CSI < b;x;y M/m" and, for terminals without SGR, the legacy
// "CSI M bxy".
// Anything else that looks like a sequence is swallowed, never shown.
//
// What comes out is sane: a key's ch is a Unicode scalar value that may be
// shown (never a control character or a surrogate), its vk one of the VK_
// codes, its mods only kModShift, kModCtrl and kModAlt; a mouse report names
// a cell with both coordinates below kMaxMouseCells. Every byte is consumed
// eventually: with more_may_follow false nothing is left waiting, and with
// it true the decoder waits only for what could still complete a sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/display.h"

namespace pm {

// Mouse reports naming a cell this far out, or farther, are dropped.
inline constexpr int kMaxMouseCells = 10000;

struct DecodeResult {
    enum class Kind : std::uint8_t {
        Event,     // event holds the input; consumed bytes make it up
        Skip,      // consumed bytes are garbage or an unknown sequence: drop them
        NeedMore,  // the bytes so far are the start of something longer
    };
    Kind kind = Kind::NeedMore;
    std::size_t consumed = 0;
    InputEvent event = KeyEvent{};
};

// Decodes the input at the start of bytes. more_may_follow tells whether the
// rest of a sequence may still arrive (the backend waits a short moment after
// an ESC); when false nothing is left pending: a lone ESC is the Esc key, ESC
// and a letter is Alt+letter, and an unfinished sequence is dropped.
// With bytes empty the answer is NeedMore.
DecodeResult decode_input(std::string_view bytes, bool more_may_follow);

// A byte buffer in front of decode_input, for a backend that reads in chunks.
class InputDecoder {
  public:
    void feed(std::string_view bytes);
    // The next event, if one is complete. With timed_out, an incomplete
    // sequence at the end of the buffer is settled (see decode_input).
    std::optional<InputEvent> next(bool timed_out);
    // Bytes are waiting that do not yet make a whole event.
    bool pending() const { return pos_ < buf_.size(); }

  private:
    std::string buf_;
    std::size_t pos_ = 0;  // bytes before pos_ are decoded already
};

}  // namespace pm
