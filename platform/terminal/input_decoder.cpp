#include "terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "os2.h"
#include "screen/utf8.h"

namespace pm {

namespace {

using Kind = DecodeResult::Kind;

constexpr unsigned char kEsc = 0x1B;
// Longest control sequence we wait for; a longer one is dropped.
constexpr std::size_t kMaxSequence = 256;
constexpr int kMaxParams = 4;

DecodeResult event(std::size_t n, InputEvent e) {
    return {Kind::Event, n, e};
}
DecodeResult skip(std::size_t n) {
    return {Kind::Skip, n, KeyEvent{}};
}
DecodeResult need_more() {
    return {Kind::NeedMore, 0, KeyEvent{}};
}

DecodeResult vkey(std::size_t n, std::uint16_t vk, std::uint8_t mods = 0) {
    return event(n, KeyEvent{0, vk, mods});
}

unsigned char byte_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::uint8_t mods_from_param(int p) {
    if (p < 2)
        return 0;
    const int bits = p - 1;
    std::uint8_t m = 0;
    if (bits & 1)
        m |= kModShift;
    if (bits & 2)
        m |= kModAlt;
    if (bits & 4)
        m |= kModCtrl;
    if (bits & 8)
        m |= kModAlt;
    return m;
}

// One UTF-8 character at the start of s, or garbage. Garbage (overlong
// forms, surrogates, code points past U+10FFFF, stray bytes) is skipped up
// to where decoding resynchronises; a C1 control character is dropped whole.
DecodeResult decode_text(std::string_view s, bool more_may_follow) {
    const Utf8Char u = decode_utf8(s);
    if (!u.valid) {
        if (u.truncated && more_may_follow)
            return need_more();
        return skip(u.bytes);
    }
    // A C1 control character is a whole character, but no key of text.
    if (u.cp < 0xA0)
        return skip(u.bytes);
    return event(u.bytes, KeyEvent{u.cp, 0, 0});
}

// A key that is not an escape sequence: one byte of C0 or DEL, or text.
DecodeResult decode_plain(std::string_view s, bool more_may_follow) {
    const unsigned char b = byte_at(s, 0);
    switch (b) {
        case 0x09:
            return vkey(1, VK_TAB);
        case 0x0D:
        case 0x0A:
            return vkey(1, VK_NEWLINE);
        case 0x08:
        case 0x7F:
            return vkey(1, VK_BACKSPACE);
        case 0x00:
            return event(1, KeyEvent{U' ', VK_SPACE, kModCtrl});
        case 0x20:
            return event(1, KeyEvent{U' ', VK_SPACE, 0});
        default:
            break;
    }
    if (b >= 0x01 && b <= 0x1A)
        return event(1, KeyEvent{char32_t(U'a' + (b - 1)), 0, kModCtrl});
    if (b >= 0x1C && b <= 0x1F)
        return event(1, KeyEvent{char32_t(U'\\' + (b - 0x1C)), 0, kModCtrl});
    if (b < 0x80)
        return event(1, KeyEvent{char32_t(b), 0, 0});
    return decode_text(s, more_may_follow);
}

// The vt220 "CSI n ~" key numbers.
std::uint16_t tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return VK_HOME;
        case 2:
            return VK_INSERT;
        case 3:
            return VK_DELETE;
        case 4:
        case 8:
            return VK_END;
        case 5:
            return VK_PAGEUP;
        case 6:
            return VK_PAGEDOWN;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<std::uint16_t>(VK_F1 + (n - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<std::uint16_t>(VK_F6 + (n - 17));
        case 23:
            return VK_F11;
        case 24:
            return VK_F12;
        default:
            return 0;
    }
}

// The key a final letter names in "CSI 1;m X" and "SS3 X".
std::uint16_t letter_key(unsigned char f) {
    switch (f) {
        case 'A':
            return VK_UP;
        case 'B':
            return VK_DOWN;
        case 'C':
            return VK_RIGHT;
        case 'D':
            return VK_LEFT;
        case 'H':
            return VK_HOME;
        case 'F':
            return VK_END;
        case 'P':
            return VK_F1;
        case 'Q':
            return VK_F2;
        case 'R':
            return VK_F3;
        case 'S':
            return VK_F4;
        default:
            return 0;
    }
}

// The kitty keyboard protocol names keys without a character by numbers in
// the Private Use Area: the keypad 57399 (0) to 57427 (Begin), and others
// (locks, F13 on, media and modifier keys) that this platform has no use for.
constexpr int kFunctionalFirst = 0xE000;
constexpr int kFunctionalLast = 0xF8FF;
constexpr int kKeypadFirst = 57399;

DecodeResult keypad_key(std::size_t n, int code, std::uint8_t mods) {
    // Keypad keys, in the protocol's order from 0: ten digits, then these.
    static constexpr char32_t kChars[] = U"0123456789./*-+";
    static constexpr std::uint16_t kKeys[] = {VK_ENTER, 0,         0,         VK_LEFT,     VK_RIGHT,
                                              VK_UP,    VK_DOWN,   VK_PAGEUP, VK_PAGEDOWN, VK_HOME,
                                              VK_END,   VK_INSERT, VK_DELETE};
    const int i = code - kKeypadFirst;
    constexpr int kCharCount = static_cast<int>(std::size(kChars)) - 1;
    if (i >= 0 && i < kCharCount)
        return event(n, KeyEvent{kChars[i], 0, mods});
    const int k = i - kCharCount;
    if (k == 1)
        return event(n, KeyEvent{U'=', 0, mods});
    if (k == 2)
        return event(n, KeyEvent{U',', 0, mods});
    if (k >= 0 && k < static_cast<int>(std::size(kKeys)) && kKeys[k] != 0)
        return vkey(n, kKeys[k], mods);
    return skip(n);  // Begin, and anything else of the protocol's own
}

// A key named by its character code with modifiers (modifyOtherKeys, CSI u).
DecodeResult coded_key(std::size_t n, int code, std::uint8_t mods) {
    if (code >= kFunctionalFirst && code <= kFunctionalLast)
        return keypad_key(n, code, mods);
    switch (code) {
        case 27:
            return vkey(n, VK_ESC, mods);
        case 9:
            return vkey(n, (mods & kModShift) ? VK_BACKTAB : VK_TAB, mods);
        case 13:
            return vkey(n, VK_NEWLINE, mods);
        case 127:
        case 8:
            return vkey(n, VK_BACKSPACE, mods);
        case 32:
            return event(n, KeyEvent{U' ', VK_SPACE, mods});
        default:
            break;
    }
    if (code > 32 && code < 0x110000 && code != 127 && !(code >= 0x80 && code < 0xA0) &&
        !(code >= 0xD800 && code <= 0xDFFF)) {
        return event(n, KeyEvent{static_cast<char32_t>(code), 0, mods});
    }
    return skip(n);
}

struct Params {
    std::array<int, kMaxParams> v{};
    int count = 0;
    bool overflow = false;
    unsigned char marker = 0;  // '<', '=', '>' or '?' before the parameters

    int get(int i, int def) const { return i < count && v[i] >= 0 ? v[i] : def; }
};

// Parses "digits;digits..." (bytes 0x30..0x3F); an empty field is -1.
Params parse_params(std::string_view p) {
    Params out;
    std::size_t i = 0;
    if (!p.empty() && (p[0] == '<' || p[0] == '=' || p[0] == '>' || p[0] == '?')) {
        out.marker = static_cast<unsigned char>(p[0]);
        i = 1;
    }
    int cur = -1;
    for (; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == ';') {
            if (out.count < kMaxParams) {
                out.v[out.count++] = cur;
            } else {
                out.overflow = true;
            }
            cur = -1;
        } else if (p[i] >= '0' && p[i] <= '9') {
            if (cur > 99999) {
                out.overflow = true;
            } else {
                cur = (cur < 0 ? 0 : cur * 10) + (p[i] - '0');
            }
        } else {
            out.overflow = true;  // ':' sub-parameters and other bytes: not ours
        }
    }
    return out;
}

// An SGR mouse report "CSI < b;x;y M" (press, motion) or "... m" (release).
DecodeResult sgr_mouse(std::size_t n, const Params& p, unsigned char fb) {
    if (p.overflow || p.count != 3 || p.v[0] < 0 || p.v[1] < 1 || p.v[2] < 1 ||
        p.v[1] > kMaxMouseCells || p.v[2] > kMaxMouseCells) {
        return skip(n);
    }
    const int b = p.v[0];
    MouseEvent m;
    m.col = p.v[1] - 1;
    m.row = p.v[2] - 1;
    if (b & 4)
        m.mods |= kModShift;
    if (b & 8)
        m.mods |= kModAlt;
    if (b & 16)
        m.mods |= kModCtrl;
    if (b & 128)
        return skip(n);  // buttons 8..11
    static constexpr std::array<int, 4> kButton = {1, 3, 2, 0};
    m.button = kButton[b & 3];
    if (b & 64) {
        if ((b & 3) > 1 || fb != 'M' || (b & 32))
            return skip(n);  // horizontal wheel
        m.action = (b & 3) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
        m.button = 0;
        return event(n, m);
    }
    if (b & 32) {
        m.action = MouseAction::Move;
    } else if (fb == 'M') {
        if (m.button == 0)
            return skip(n);
        m.action = MouseAction::Press;
    } else {
        m.action = MouseAction::Release;
    }
    return event(n, m);
}

// The legacy mouse report "CSI M" and three bytes, each offset by 32.
DecodeResult x10_mouse(std::string_view s, bool more_may_follow) {
    constexpr std::size_t n = 6;
    if (s.size() < n)
        return more_may_follow ? need_more() : skip(s.size());
    const int b = byte_at(s, 3) - 32;
    const int x = byte_at(s, 4) - 32;
    const int y = byte_at(s, 5) - 32;
    if (b < 0 || x < 1 || y < 1)
        return skip(n);
    Params p;
    p.count = 3;
    p.v = {b, x, y, 0};
    if ((b & 3) == 3 && !(b & 64)) {
        // Releases do not say which button; the left one is the usual.
        p.v[0] = b & ~3;
        return sgr_mouse(n, p, 'm');
    }
    return sgr_mouse(n, p, 'M');
}

// s starts with "ESC [". Decodes one control sequence.
DecodeResult decode_csi(std::string_view s, bool more_may_follow) {
    if (s.size() >= 3 && s[2] == 'M')
        return x10_mouse(s, more_may_follow);
    if (s.size() >= 3 && s[2] == '[') {
        // Linux console: F1..F5 as "CSI [ A".."E".
        if (s.size() < 4)
            return more_may_follow ? need_more() : skip(s.size());
        const unsigned char f = byte_at(s, 3);
        if (f >= 'A' && f <= 'E')
            return vkey(4, static_cast<std::uint16_t>(VK_F1 + (f - 'A')));
        return skip(4);
    }
    // No further than the longest sequence we wait for, whatever has
    // arrived: a sequence is cut at the same byte however it was read.
    const std::size_t end = std::min(s.size(), kMaxSequence);
    std::size_t i = 2;
    const std::size_t params_begin = i;
    while (i < end && byte_at(s, i) >= 0x30 && byte_at(s, i) <= 0x3F)
        ++i;
    const std::size_t params_end = i;
    // rxvt ends modified keys with '$' (Shift), which is an intermediate byte
    // in the general syntax; a '$' right after digits ends the sequence.
    const bool rxvt_dollar = i < end && s[i] == '$' && params_end > params_begin;
    if (!rxvt_dollar) {
        while (i < end && byte_at(s, i) >= 0x20 && byte_at(s, i) <= 0x2F)
            ++i;
    }
    if (i >= end) {
        if (i >= kMaxSequence)
            return skip(i);
        return more_may_follow ? need_more() : skip(s.size());
    }
    const unsigned char fb = byte_at(s, i);
    if (!rxvt_dollar && (fb < 0x40 || fb > 0x7E)) {
        // A byte that cannot be part of a sequence: drop what came before it
        // and decode it afresh (it may start the next key).
        return skip(i);
    }
    const std::size_t n = i + 1;
    const bool has_intermediate = !rxvt_dollar && i > params_end;
    const Params p = parse_params(s.substr(params_begin, params_end - params_begin));
    if (has_intermediate || p.overflow)
        return skip(n);
    if (p.marker == '<') {
        if (fb == 'M' || fb == 'm')
            return sgr_mouse(n, p, fb);
        return skip(n);
    }
    if (p.marker != 0)
        return skip(n);  // replies to queries we never make

    switch (fb) {
        case 'Z':
            return vkey(n, VK_BACKTAB, kModShift | mods_from_param(p.get(1, 1)));
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            // rxvt: Shift+arrows.
            return vkey(n, letter_key(static_cast<unsigned char>(fb - 'a' + 'A')), kModShift);
        case '~':
        case '$':
        case '^':
        case '@': {
            const int code = p.get(0, 0);
            if (fb == '~' && code == 27 && p.count == 3) {
                return coded_key(n, p.get(2, 0), mods_from_param(p.get(1, 1)));
            }
            const std::uint16_t vk = tilde_key(code);
            if (vk == 0)
                return skip(n);
            std::uint8_t mods = mods_from_param(p.get(1, 1));
            if (fb == '$')
                mods |= kModShift;
            if (fb == '^')
                mods |= kModCtrl;
            if (fb == '@')
                mods |= kModCtrl | kModShift;
            return vkey(n, vk, mods);
        }
        case 'u':
            if (p.count < 1 || p.v[0] < 0)
                return skip(n);
            return coded_key(n, p.v[0], mods_from_param(p.get(1, 1)));
        default:
            break;
    }
    const std::uint16_t vk = letter_key(fb);
    if (vk == 0)
        return skip(n);
    return vkey(n, vk, mods_from_param(p.get(1, 1)));
}

// s starts with "ESC O". Decodes one SS3 key; anything unknown is Alt+O
// followed by whatever comes next.
DecodeResult decode_ss3(std::string_view s, bool more_may_follow) {
    std::size_t i = 2;
    int mod = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 4) {
        mod = mod * 10 + (s[i] - '0');
        ++i;
    }
    if (i >= s.size()) {
        if (more_may_follow)
            return need_more();
        if (i == 2)
            return event(2, KeyEvent{U'O', 0, kModAlt});
        return skip(i);
    }
    const unsigned char f = byte_at(s, i);
    const std::uint8_t mods = mods_from_param(mod);
    if (f == 'M')
        return vkey(i + 1, VK_ENTER, mods);
    if (f >= 'a' && f <= 'd') {
        // rxvt: Ctrl+arrows.
        return vkey(i + 1, letter_key(static_cast<unsigned char>(f - 'a' + 'A')), kModCtrl);
    }
    if (const std::uint16_t vk = letter_key(f))
        return vkey(i + 1, vk, mods);
    if (i > 2)
        return skip(i + 1);
    return event(2, KeyEvent{U'O', 0, kModAlt});
}

std::uint8_t& mods_of(InputEvent& e) {
    return std::get<KeyEvent>(e).mods;
}

}  // namespace

DecodeResult decode_input(std::string_view s, bool more_may_follow) {
    if (s.empty())
        return need_more();
    if (byte_at(s, 0) != kEsc)
        return decode_plain(s, more_may_follow);
    if (s.size() == 1)
        return more_may_follow ? need_more() : vkey(1, VK_ESC);

    const unsigned char b1 = byte_at(s, 1);
    if (b1 == '[') {
        if (s.size() == 2 && !more_may_follow)
            return event(2, KeyEvent{U'[', 0, kModAlt});
        return decode_csi(s, more_may_follow);
    }
    if (b1 == 'O')
        return decode_ss3(s, more_may_follow);
    if (b1 == kEsc) {
        // ESC ESC [ ... : rxvt's and metaSendsEscape's Alt with a key sequence.
        if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
            DecodeResult inner = decode_input(s.substr(1), more_may_follow);
            if (inner.kind == Kind::NeedMore)
                return inner;
            if (inner.kind == Kind::Event && std::holds_alternative<KeyEvent>(inner.event)) {
                mods_of(inner.event) |= kModAlt;
                return event(inner.consumed + 1, inner.event);
            }
        } else if (s.size() == 2 && more_may_follow) {
            return need_more();
        }
        return vkey(1, VK_ESC);  // Esc pressed twice: two keys
    }
    // ESC and a key: Alt+key (Alt+letter, Alt+Space, Alt+Backspace,
    // Alt+Ctrl+letter, ...).
    DecodeResult inner = decode_plain(s.substr(1), more_may_follow);
    if (inner.kind == Kind::NeedMore)
        return inner;
    if (inner.kind == Kind::Skip)
        return vkey(1, VK_ESC);
    mods_of(inner.event) |= kModAlt;
    return event(inner.consumed + 1, inner.event);
}

void InputDecoder::feed(std::string_view bytes) {
    // Drop what is decoded before the buffer grows (a paste comes in many
    // reads; moving the rest down once per read keeps decoding linear).
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    buf_.append(bytes);
}

std::optional<InputEvent> InputDecoder::next(bool timed_out) {
    while (pos_ < buf_.size()) {
        const DecodeResult r = decode_input(std::string_view(buf_).substr(pos_), !timed_out);
        if (r.kind == Kind::NeedMore)
            return std::nullopt;
        pos_ += r.consumed;
        if (r.kind == Kind::Event)
            return r.event;
    }
    return std::nullopt;
}

}  // namespace pm
