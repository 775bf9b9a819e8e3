// libFuzzer target: the terminal input decoder on arbitrary bytes.
//   - Progress: every byte is consumed eventually. Settled (nothing more to
//     come), every answer consumes at least one byte; waiting, the decoder
//     holds back no more than one unfinished sequence could need.
//   - No waiting for bytes that cannot come: once the input goes quiet,
//     settling leaves nothing pending.
//   - Reads split anywhere decode as one read does.
//   - Sane events: keys name a VK_ code or a character that may be shown,
//     with known modifiers only; mouse reports name a cell in range.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include <os2.h>

#include "terminal/input_decoder.h"

namespace {

using pm::InputEvent;

// Longest run of bytes the decoder may hold back waiting: a control sequence
// of its longest length behind an ESC (Alt), plus a UTF-8 character's start.
constexpr std::size_t kMaxPending = 256 + 2 + 4;

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

bool known_vk(std::uint16_t vk) {
    switch (vk) {
        case VK_BACKSPACE:
        case VK_TAB:
        case VK_BACKTAB:
        case VK_NEWLINE:
        case VK_ESC:
        case VK_SPACE:
        case VK_PAGEUP:
        case VK_PAGEDOWN:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
        case VK_ENTER:
            return true;
        default:
            return vk >= VK_F1 && vk <= VK_F12;
    }
}

void check_sane(const InputEvent& e) {
    if (const auto* k = std::get_if<pm::KeyEvent>(&e)) {
        check((k->mods & ~(pm::kModShift | pm::kModCtrl | pm::kModAlt)) == 0);
        check(k->ch != 0 || k->vk != 0);
        if (k->vk != 0)
            check(known_vk(k->vk));
        if (k->ch != 0) {
            const char32_t c = k->ch;
            check(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) &&
                  !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF);
        }
        return;
    }
    if (const auto* m = std::get_if<pm::MouseEvent>(&e)) {
        check(m->col >= 0 && m->col < pm::kMaxMouseCells);
        check(m->row >= 0 && m->row < pm::kMaxMouseCells);
        check(m->button >= 0 && m->button <= 3);
        check(static_cast<int>(m->action) <= static_cast<int>(pm::MouseAction::WheelDown));
        check((m->mods & ~(pm::kModShift | pm::kModCtrl | pm::kModAlt)) == 0);
        return;
    }
    // The decoder never makes resizes or the end of input.
    check(false);
}

// Feeds the bytes in pieces of the given sizes (cycled), looking for events
// after each; then the input goes quiet.
std::vector<InputEvent> decode(std::string_view bytes, std::string_view pieces) {
    pm::InputDecoder d;
    std::vector<InputEvent> out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const std::size_t n = pieces.empty()
                                  ? bytes.size()
                                  : 1 + static_cast<unsigned char>(pieces[i % pieces.size()]);
        const std::string_view piece = bytes.substr(at, n);
        at += piece.size();
        d.feed(piece);
        while (auto e = d.next(false)) {
            check_sane(*e);
            out.push_back(*e);
        }
    }
    while (auto e = d.next(true)) {
        check_sane(*e);
        out.push_back(*e);
    }
    check(!d.pending());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose how the rest is split into reads.
    const std::size_t split = size > 0 ? data[0] % 8 : 0;
    if (size < 1 + split)
        return 0;
    const std::string_view pieces(reinterpret_cast<const char*>(data) + 1, split);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + split, size - 1 - split);

    // One answer at a time, settled and waiting.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view rest = bytes.substr(at);
        const pm::DecodeResult settled = pm::decode_input(rest, false);
        check(settled.kind != pm::DecodeResult::Kind::NeedMore);
        check(settled.consumed >= 1 && settled.consumed <= rest.size());
        const pm::DecodeResult waiting = pm::decode_input(rest, true);
        if (waiting.kind == pm::DecodeResult::Kind::NeedMore) {
            check(rest.size() < kMaxPending);
        } else {
            check(waiting.consumed >= 1 && waiting.consumed <= rest.size());
            // What the bytes consumed make does not depend on what follows
            // them: alone, they make the same (or ask for more).
            const pm::DecodeResult alone = pm::decode_input(rest.substr(0, waiting.consumed), true);
            check(
                alone.kind == pm::DecodeResult::Kind::NeedMore ||
                (alone.kind == waiting.kind && alone.consumed == waiting.consumed &&
                 (waiting.kind != pm::DecodeResult::Kind::Event || alone.event == waiting.event)));
            if (waiting.kind == pm::DecodeResult::Kind::Event)
                check_sane(waiting.event);
        }
        at += settled.consumed;
    }

    // Whole, and in reads split anywhere: the same events.
    const std::vector<InputEvent> whole = decode(bytes, {});
    const std::vector<InputEvent> split_up =
        decode(bytes, pieces.empty() ? std::string_view("\0", 1) : pieces);
    check(whole == split_up);
    return 0;
}
