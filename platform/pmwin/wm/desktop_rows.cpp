#include "pmwin/wm/desktop_rows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/heartbeat.h"
#include "core/platform.h"
#include "pmwin/wm/busy_input.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/window.h"
#include "pmwin/wm/wm.h"
#include "screen/display.h"
#include "screen/painter.h"

namespace pm {

namespace {

class DesktopRows : public Service {
  public:
    std::string item;
    bool has_item = false;
    std::optional<FinalWord> final_word;
};

constexpr Role kRowRole = Role::Desktop;

// "1 path", "2 paths".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void paint_progress(Canvas& frame) {
    // While a modal window of the work reads the input, nothing of the work
    // is current enough to show.
    if (!busy_sign_shows() || frame.rows() < 1)
        return;
    const Heartbeat& heart = svc<Heartbeat>();
    // The busy sign keeps the end of the row, with a blank before it.
    const int avail = frame.cols() - kBusySignCols - 1;
    if (avail <= 0)
        return;
    const CellRect row{0, 0, frame.cols(), 1};
    Painter p(frame, row, row);
    p.fill(kRowRole);
    std::string count;
    if (heart.lines() >= 0)
        count = counted(heart.lines(), "line", "lines");
    const int keys = static_cast<int>(kStopKeysText.size());
    const int counted = count.empty() ? 0 : static_cast<int>(count.size()) + 2;
    // Keys and count go first; the place takes what is left.
    int end = avail;
    if (1 + counted + keys + 2 <= avail) {
        end -= keys + 1;
        p.text(end, 0, kStopKeysText, kRowRole);
        end -= 1;
    }
    int col = 1;
    if (!count.empty() && col + static_cast<int>(count.size()) <= end) {
        col = p.text(col, 0, count, kRowRole) + 2;
    }
    if (col < end)
        p.text(col, 0, cut_at_left(heart.place(), end - col), kRowRole, end - col);
}

// The first of the texts that fits the top row right of its column from,
// beside a blank at each end, drawn at its right end; with fill, over the
// whole row. Answers whether one was drawn.
template <std::size_t N>
bool paint_hint(Canvas& frame, const std::string_view (&texts)[N], bool fill, int from = 0) {
    if (frame.rows() < 1)
        return false;
    for (std::string_view t : texts) {
        const int width = text_width(t);
        if (width + 2 > frame.cols() - from)
            continue;
        const CellRect row{0, 0, frame.cols(), 1};
        Painter p(frame, row, row);
        if (fill)
            p.fill(kRowRole);
        const int col = frame.cols() - width - 2;
        p.put(col, 0, U' ', kRowRole);
        p.put(frame.cols() - 1, 0, U' ', kRowRole);
        p.text(col + 1, 0, t, kRowRole);
        return true;
    }
    return false;
}

// Whether a visible top-level window, not minimised, is larger than the
// screen along either side.
bool window_too_large(const Canvas& frame) {
    for (HWND h : wm().desktop.children) {
        const Window* w = window_of(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZED))
            continue;
        const CellRect c = top_level_cells(w->x, w->y, w->cx, w->cy);
        if (c.cols > frame.cols() || c.rows > frame.rows())
            return true;
    }
    return false;
}

void paint_final_word(Canvas& frame, const std::optional<FinalWord>& word) {
    if (!word || svc<Heartbeat>().working() || frame.rows() < 1 || frame.cols() < 1)
        return;
    const std::string text = final_word_text(*word, frame.cols());
    if (text.empty())
        return;
    const CellRect row{0, 0, frame.cols(), 1};
    Painter p(frame, row, row);
    p.fill(kRowRole);
    p.text(0, 0, text, kRowRole, frame.cols());
}

void paint_item(Canvas& frame, const std::string& item) {
    if (frame.rows() < 1 || frame.cols() < 1)
        return;
    const CellRect row{0, frame.rows() - 1, frame.cols(), 1};
    Painter p(frame, row, row);
    p.fill(kRowRole);
    p.text(0, 0, cut_at_left(item, frame.cols()), kRowRole, frame.cols());
}

}  // namespace

std::string cut_at_left(std::string_view text, int cols) {
    if (cols <= 0)
        return {};
    if (text_width(text) <= cols)
        return std::string(text);
    // The glyphs' starts and widths, as the painter draws them.
    std::vector<std::pair<std::size_t, int>> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        const Glyph g = next_glyph(text.substr(at));
        glyphs.emplace_back(at, g.width);
        at += static_cast<std::size_t>(g.bytes > 0 ? g.bytes : 1);
    }
    // Keep the longest tail that fits beside the mark.
    int used = 0;
    std::size_t start = text.size();
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) {
        if (used + it->second > cols - 1)
            break;
        used += it->second;
        start = it->first;
    }
    return "\u2026" + std::string(text.substr(start));
}

std::string final_word_text(const FinalWord& word, int cols) {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? " " : "  ") + part; };
    if (word.lines >= 0)
        add(counted(word.lines, "line", "lines"));
    if (word.too_long > 0 || word.unreadable > 0) {
        std::string why;
        if (word.too_long > 0)
            why = counted(word.too_long, "path too long", "paths too long");
        if (word.unreadable > 0)
            why += (why.empty() ? "" : ", ") + std::to_string(word.unreadable) + " unreadable";
        add("not searched: " + why);
    }
    if (word.stopped) {
        add(word.place.empty() ? "stopped" : "stopped at ");
        if (!word.place.empty())
            text += cut_at_left(word.place, std::max(cols - text_width(text), 1));
    }
    return text;
}

void keep_final_word() {
    const Heartbeat& heart = svc<Heartbeat>();
    svc<DesktopRows>().final_word = FinalWord{heart.lines(), heart.stopped(), heart.place(),
                                              heart.too_long(), heart.unreadable()};
    mark_desktop_dirty();
}

void forget_final_word() {
    DesktopRows& rows = svc<DesktopRows>();
    if (!rows.final_word)
        return;
    rows.final_word.reset();
    mark_desktop_dirty();
}

void show_whole_item(std::string_view text) {
    DesktopRows& rows = svc<DesktopRows>();
    rows.item.assign(text);
    rows.has_item = true;
}

bool paint_window_hints(Canvas& frame) {
    if (svc<Heartbeat>().working())
        return false;
    // A move's keys take the whole row: nothing else goes on meanwhile.
    if (const HWND track = wm().tracking; track && frame_moving(track))
        return paint_hint(frame, frame_sizing(track) ? kSizeKeysTexts : kMoveKeysTexts, true);
    // The other leaves what it does not cover of the row, where the title
    // bar of the window that does not fit often is.
    // A final word on the row keeps its place where a shorter hint fits
    // beside it; else the hint, which unblocks the user, wins.
    if (window_too_large(frame)) {
        const std::optional<FinalWord>& word = svc<DesktopRows>().final_word;
        const int taken = word ? text_width(final_word_text(*word, frame.cols())) : 0;
        return paint_hint(frame, kTooLargeTexts, false, taken) ||
               paint_hint(frame, kTooLargeTexts, false);
    }
    return false;
}

void paint_desktop_under_windows(Canvas& frame) {
    paint_final_word(frame, svc<DesktopRows>().final_word);
}

void paint_desktop_rows(Canvas& frame) {
    // The work's progress first; the window hints only when no work runs.
    paint_progress(frame);
    paint_window_hints(frame);
    DesktopRows& rows = svc<DesktopRows>();
    if (rows.has_item) {
        paint_item(frame, rows.item);
        rows.has_item = false;
    }
}

}  // namespace pm
