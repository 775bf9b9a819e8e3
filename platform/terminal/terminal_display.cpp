#include "terminal/terminal_display.h"

// ncurses with wide characters: cchar_t, setcchar, wadd_wch.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "terminal/cell_glyph.h"
#include "terminal/input_decoder.h"
#include "terminal/screen_diff.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_style.h"

namespace pm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the bytes after an ESC may take to arrive before the ESC counts
// as the Esc key (a terminal sends a whole sequence in one write; a person
// cannot type a second key this fast).
constexpr int kEscDelayMs = 40;

// Mouse reporting: presses and releases (1000), motion while a button is
// down (1002), coordinates in the SGR form (1006).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// The mouse pointer's shape (OSC 22), where the terminal is known to have it.
constexpr char kPointerWait[] = "\x1b]22;watch\x1b\\";
constexpr char kPointerDefault[] = "\x1b]22;default\x1b\\";
// The busy sign in the top right corner while the wait pointer is up.
constexpr char32_t kBusyText[] = U"Wait";

const char* program_name() {
    return program_invocation_short_name;
}

void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        const ssize_t w = ::write(fd, s.data(), s.size());
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        s.remove_prefix(static_cast<std::size_t>(w));
    }
}

// A capability as the description holds it, padding and all: to be looked
// at, never sent (terminfo_output() makes what is sent).
std::string terminfo_string(const char* cap) {
    char* s = ::tigetstr(const_cast<char*>(cap));
    if (s == nullptr || s == reinterpret_cast<char*>(-1))
        return {};
    return s;
}

// tputs hands its bytes, one at a time, to a function of one character with
// no room for a context: this is where they go for the time of one call.
thread_local std::string* t_tputs_out = nullptr;

int collect_output(int c) {
    t_tputs_out->push_back(static_cast<char>(c));
    return c;
}

// A terminfo string as it goes to the terminal: through tputs, which turns
// its padding ("$<50>") into the delay the terminal needs (pad characters,
// or nothing), so that none of terminfo's syntax reaches the screen. Made
// ahead, so a signal handler can send it as it is.
std::string padded(const std::string& raw) {
    if (raw.empty())
        return {};
    std::string out;
    t_tputs_out = &out;
    ::tputs(raw.c_str(), 1, collect_output);
    t_tputs_out = nullptr;
    return out;
}

// A capability as it goes to the terminal.
std::string terminfo_output(const char* cap) {
    return padded(terminfo_string(cap));
}

const char* env_lookup(const char* name) {
    return std::getenv(name);
}

// How the terminal shows each cursor shape, from its description: the
// cursor style strings (Ss with a steady block or bar, Se for its own), else
// the very visible cursor for the block (cvvis, back with cnorm), else not
// at all (every string empty).
struct CursorShapes {
    std::string block;
    std::string bar;
    std::string normal;
    bool can() const { return !block.empty(); }
    const std::string& of(CursorShape s) const {
        return s == CursorShape::Block ? block : s == CursorShape::Bar ? bar : normal;
    }
};

std::string style_string(const std::string& ss, long style) {
    const char* s = ::tiparm(ss.c_str(), style);
    return s != nullptr ? std::string(s) : std::string();
}

CursorShapes cursor_shapes() {
    CursorShapes c;
    const std::string ss = terminfo_string("Ss");
    const std::string se = terminfo_string("Se");
    if (!ss.empty() && !se.empty()) {
        // DECSCUSR's styles: 2 a steady block, 6 a steady bar.
        c.block = style_string(ss, 2);
        c.bar = style_string(ss, 6);
        c.normal = se;
    }
    if (!c.can() || c.bar.empty()) {
        const std::string vis = terminfo_string("cvvis");
        const std::string norm = terminfo_string("cnorm");
        c = {};
        if (!vis.empty() && !norm.empty() && vis != norm) {
            c.block = vis;
            c.bar = norm;
            c.normal = norm;
        }
    }
    return c;
}

// What the terminal's description says, read before the library sets up a
// screen, so that a terminal type the backend refuses leaves nothing behind.
struct Description {
    std::optional<TerminalRefusal> refused;
    int width = -1;  // the description's cols and lines (-1: not given)
    int height = -1;
};

// Whether this process can open one more file now. The library does not say
// why it found no description; one it could not open for want of a
// descriptor is told apart by this.
bool descriptor_free(int fd) {
    const int probe = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (probe < 0)
        return errno != EMFILE && errno != ENFILE;
    ::close(probe);
    return true;
}

// Why the library refused the terminal's description.
TerminalRefusal setup_refusal(int fd, int setup_error) {
    const int e = errno;
    return refusal_of_setup(setup_error, descriptor_free(fd) ? e : EMFILE);
}

Description read_description(int fd) {
    Description d;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        d.refused = TerminalRefusal::NotSet;
        return d;
    }
    int err = 0;
    errno = 0;
    if (::setupterm(nullptr, fd, &err) != OK) {
        d.refused = setup_refusal(fd, err);
        // The library may keep what it read of a description it refused.
        if (cur_term != nullptr)
            ::del_curterm(cur_term);
        return d;
    }
    if (terminfo_string("cup").empty())
        d.refused = TerminalRefusal::NoCursor;
    d.width = ::tigetnum(const_cast<char*>("cols"));
    d.height = ::tigetnum(const_cast<char*>("lines"));
    ::del_curterm(cur_term);
    return d;
}

// The attributes the terminal shows in the colour mode at hand.
std::uint8_t shown_attrs(ColorMode mode) {
    return shown_attributes([](const char* cap) { return terminfo_string(cap); },
                            ::tigetnum(const_cast<char*>("ncv")), mode != ColorMode::Mono);
}

attr_t curses_attrs(std::uint8_t a) {
    attr_t out = A_NORMAL;
    if (a & kAttrBold)
        out |= A_BOLD;
    if (a & kAttrReverse)
        out |= A_REVERSE;
    if (a & kAttrUnderline)
        out |= A_UNDERLINE;
    if (a & kAttrDim)
        out |= A_DIM;
    if (a & kAttrStandout)
        out |= A_STANDOUT;
    return out;
}

chtype acs_char(Acs a) {
    switch (a) {
        case Acs::HLine:
            return ACS_HLINE;
        case Acs::VLine:
            return ACS_VLINE;
        case Acs::ULCorner:
            return ACS_ULCORNER;
        case Acs::URCorner:
            return ACS_URCORNER;
        case Acs::LLCorner:
            return ACS_LLCORNER;
        case Acs::LRCorner:
            return ACS_LRCORNER;
        case Acs::LTee:
            return ACS_LTEE;
        case Acs::RTee:
            return ACS_RTEE;
        case Acs::TTee:
            return ACS_TTEE;
        case Acs::BTee:
            return ACS_BTEE;
        case Acs::Plus:
            return ACS_PLUS;
        case Acs::Block:
            return ACS_BLOCK;
        case Acs::CkBoard:
            return ACS_CKBOARD;
        case Acs::UArrow:
            return ACS_UARROW;
        case Acs::DArrow:
            return ACS_DARROW;
        case Acs::LArrow:
            return ACS_LARROW;
        case Acs::RArrow:
            return ACS_RARROW;
        case Acs::Bullet:
            return ACS_BULLET;
        case Acs::Diamond:
            return ACS_DIAMOND;
        case Acs::Degree:
            return ACS_DEGREE;
        case Acs::None:
            break;
    }
    return ' ';
}

class TerminalDisplay final : public Display {
  public:
    TerminalDisplay();
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    ScreenSize size() const override;
    void present(const Canvas& frame) override;
    void set_cursor(std::optional<std::pair<int, int>> col_row) override;
    void set_busy(bool busy) override;
    std::optional<InputEvent> wait_input(int timeout_ms) override;

  private:
    [[noreturn]] void fail(const char* what);
    [[noreturn]] void refuse(TerminalRefusal why);
    void take_line();
    void sync_size();
    void after_resume();
    void draw_cell(const Canvas& frame, int col, int row);
    void place_cursor();
    void set_cursor_shape(CursorShape shape) override;
    void redraw_all() override;
    void show_cursor_shape(CursorShape shape);
    void overlay(Canvas& frame) const;
    std::string reset_string() const;
    std::string leave_screen() const;
    std::string resume_string() const;
    std::string modes_on() const;
    InputEvent on_screen(InputEvent e) const;

    int fd_ = -1;  // the terminal, read and written directly
    int wake_[2] = {-1, -1};
    termios saved_{};    // the line settings as found
    termios program_{};  // the line settings while the screen is ours
    std::optional<TerminalSignalGuard> guard_;
    FILE* out_fp_ = nullptr;
    FILE* in_fp_ = nullptr;
    SCREEN* screen_ = nullptr;

    Palette palette_{TerminalLooks{}};
    bool marked_pairs_ = false;  // the mnemonic looks have colour pairs of their own
    GlyphSet glyphs_ = GlyphSet::Ascii;
    bool pointer_shapes_ = false;
    bool mouse_ = false;  // the terminal reports the mouse: its modes are asked for
    KeyReporting keys_ = KeyReporting::Legacy;

    Canvas base_;   // the last frame given to present()
    Canvas shown_;  // what is on the terminal (base_ with the busy sign)
    bool full_redraw_ = true;
    bool presented_ = false;
    std::optional<std::pair<int, int>> cursor_;
    int cursor_visible_ = -1;
    CursorShapes shapes_;
    CursorShape shape_wanted_ = CursorShape::Normal;
    CursorShape shape_shown_ = CursorShape::Normal;
    bool busy_ = false;

    InputDecoder decoder_;
    SteadyClock::time_point last_input_{};
    bool ended_ = false;
};

TerminalDisplay::TerminalDisplay() {
    std::setlocale(LC_CTYPE, "");
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0 || ::tcgetattr(fd_, &saved_) != 0)
        fail("cannot open the terminal");
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        fail("cannot make a pipe");
    // Handlers go in before the terminal library starts, so that it leaves
    // the signals to us.
    guard_.emplace(wake_[1]);

    // A terminal that cannot place the cursor cannot show a screen. Its
    // size comes from the terminal itself; LINES, COLUMNS and the
    // description only stand in where the terminal does not say.
    const Description description = read_description(fd_);
    if (description.refused)
        refuse(*description.refused);
    SizeSources sources;
    sources.terminfo_cols = description.width;
    sources.terminfo_lines = description.height;
    if (winsize ws{}; ::ioctl(fd_, TIOCGWINSZ, &ws) == 0) {
        sources.window_cols = ws.ws_col;
        sources.window_rows = ws.ws_row;
    }
    const ScreenSize want = choose_screen_size(sources, env_lookup);

    const int out_fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    const int in_fd = out_fd < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    if (in_fd < 0)
        fail("cannot open the terminal");
    out_fp_ = ::fdopen(out_fd, "w");
    in_fp_ = ::fdopen(in_fd, "r");
    if (out_fp_ == nullptr || in_fp_ == nullptr)
        fail("cannot open the terminal");
    pointer_shapes_ = pointer_shapes_supported(env_lookup);
    keys_ = key_reporting(env_lookup);
    // The library asks the terminal too and keeps out of the environment;
    // where it cannot tell, the size chosen above is set below.
    ::use_env(FALSE);
    ::use_tioctl(TRUE);
    screen_ = ::newterm(nullptr, out_fp_, in_fp_);
    if (screen_ == nullptr)
        refuse(setup_refusal(fd_, 0));
    ::set_term(screen_);
    mouse_ = has_mouse([](const char* cap) { return terminfo_string(cap); });
    shapes_ = cursor_shapes();
    // From here on the terminal is ours: a signal gives it back.
    guard_->arm(fd_, saved_, reset_string());
    if (COLS != want.cols || LINES != want.rows)
        ::resizeterm(want.rows, want.cols);
    take_line();
    ::keypad(stdscr, FALSE);
    ::meta(stdscr, TRUE);
    ::intrflush(stdscr, FALSE);
    ::scrollok(stdscr, FALSE);
    ::leaveok(stdscr, TRUE);
    ::curs_set(0);
    cursor_visible_ = 0;

    ColorMode mode = ColorMode::Mono;
    const char* no_color = std::getenv("NO_COLOR");
    if (::has_colors() && !(no_color != nullptr && *no_color != '\0')) {
        ::start_color();
        mode = pick_color_mode(COLORS, COLOR_PAIRS, nullptr);
    }
    palette_ = Palette(TerminalLooks{mode, shown_attrs(mode)});
    if (mode != ColorMode::Mono) {
        // A pair per role, then one per role's mnemonic look where there are
        // pairs enough (else a mnemonic keeps its role's colours).
        marked_pairs_ = COLOR_PAIRS > 2 * kRoleCount;
        for (int i = 0; i < kRoleCount; ++i) {
            const Style s = palette_.role(static_cast<Role>(i));
            ::init_pair(static_cast<short>(i + 1), static_cast<short>(s.fg),
                        static_cast<short>(s.bg));
            const Style m = palette_.cell(static_cast<Role>(i), kCellUnderline);
            if (marked_pairs_) {
                ::init_pair(static_cast<short>(kRoleCount + i + 1), static_cast<short>(m.fg),
                            static_cast<short>(m.bg));
            }
        }
    }
    glyphs_ = locale_glyph_set();

    ::refresh();
    write_all(fd_, modes_on());
    guard_->arm(fd_, saved_, reset_string(), program_, resume_string());
}

TerminalDisplay::~TerminalDisplay() {
    guard_->disarm();
    if (busy_ && pointer_shapes_)
        write_all(fd_, kPointerDefault);
    write_all(fd_, key_reporting_off(keys_));
    if (mouse_)
        write_all(fd_, kMouseOff);
    show_cursor_shape(CursorShape::Normal);
    ::curs_set(1);
    ::endwin();
    if (terminfo_string("rmcup").empty())
        write_all(fd_, leave_screen());
    ::delscreen(screen_);
    std::fclose(out_fp_);
    std::fclose(in_fp_);
    ::tcsetattr(fd_, TCSADRAIN, &saved_);
    guard_.reset();
    ::close(wake_[0]);
    ::close(wake_[1]);
    ::close(fd_);
}

void TerminalDisplay::fail(const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", program_name(), what, std::strerror(errno));
    std::exit(1);
}

// Ends the program at once: the type is refused before the library sets up
// a screen, so nothing was sent to the terminal or changed on it, and
// nothing of ours needs ending.
void TerminalDisplay::refuse(TerminalRefusal why) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "%s: %s\n", program_name(),
                 refusal_text(why, term != nullptr ? term : "").c_str());
    guard_.reset();
    std::fflush(nullptr);
    std::_Exit(1);
}

// Raw input, except that the terminal's suspend key (Ctrl+Z, as the user has
// it) still stops the program; Ctrl+C and Ctrl+\ arrive as keys.
void TerminalDisplay::take_line() {
    ::raw();
    ::noecho();
    ::nonl();
    termios t{};
    if (::tcgetattr(fd_, &t) == 0) {
        t.c_lflag |= ISIG;
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        ::tcsetattr(fd_, TCSADRAIN, &t);
        // The library's own record of the program's line settings.
        ::def_prog_mode();
    }
    ::tcgetattr(fd_, &program_);
}

// What a signal handler writes to give the terminal back: the same as the
// destructor does through the library, precomputed from terminfo.
std::string TerminalDisplay::reset_string() const {
    // CAN first: it cancels a sequence the library may have been halfway
    // through writing when the signal came.
    std::string s = "\x18";
    s += key_reporting_off(keys_);
    if (mouse_)
        s += kMouseOff;
    if (pointer_shapes_)
        s += kPointerDefault;
    s += terminfo_output("rmacs");
    s += terminfo_output("sgr0");
    s += padded(shapes_.normal);
    s += terminfo_output("cnorm");
    s += terminfo_output("rmkx");
    s += leave_screen();
    return s;
}

// Back from the alternate screen; a terminal without one is cleared, so
// that the program's screen does not stay behind (or, unable even to clear,
// the cursor goes to a fresh line).
std::string TerminalDisplay::leave_screen() const {
    std::string s = terminfo_output("rmcup");
    if (s.empty())
        s = terminfo_output("clear");
    return s.empty() ? std::string("\r\n") : s;
}

// The modes the backend sets beyond the library's: mouse reporting (where
// the terminal has a mouse), and the
// key reporting asked of the terminal (on the alternate screen, where the
// terminals that keep key flags per screen keep them apart from the shell's).
std::string TerminalDisplay::modes_on() const {
    std::string s = mouse_ ? kMouseOn : "";
    s += key_reporting_on(keys_);
    return s;
}

// What a signal handler writes to take the terminal again after a stop; the
// backend then draws the whole screen.
std::string TerminalDisplay::resume_string() const {
    std::string s = terminfo_output("smcup");
    s += terminfo_output("enacs");
    s += modes_on();
    return s;
}

ScreenSize TerminalDisplay::size() const {
    winsize ws{};
    ScreenSize s{COLS, LINES};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        s = {ws.ws_col, ws.ws_row};
    }
    if (s.cols < 1)
        s.cols = 1;
    if (s.rows < 1)
        s.rows = 1;
    return s;
}

// Follows a resize that happened since the last frame: the library learns
// the new size and the next frame is drawn in full.
void TerminalDisplay::sync_size() {
    const ScreenSize s = size();
    if (s.cols != COLS || s.rows != LINES) {
        ::resizeterm(s.rows, s.cols);
        full_redraw_ = true;
    }
}

// The terminal was taken again after a stop: what the handler could not
// know (the cursor, the pointer) is set again, and all is drawn afresh.
void TerminalDisplay::after_resume() {
    full_redraw_ = true;
    // The stop gave the terminal back with its own cursor shape.
    shape_shown_ = CursorShape::Normal;
    if (cursor_visible_ >= 0)
        write_all(fd_, terminfo_output(cursor_visible_ ? "cnorm" : "civis"));
    if (busy_ && pointer_shapes_)
        write_all(fd_, kPointerWait);
}

void TerminalDisplay::overlay(Canvas& frame) const {
    if (!busy_)
        return;
    const int n = static_cast<int>(std::size(kBusyText)) - 1;
    const int start = frame.cols() > n ? frame.cols() - n : 0;
    for (int i = 0; i < n && start + i < frame.cols(); ++i) {
        frame.set(start + i, 0, Cell{kBusyText[i], Role::Busy, 0});
    }
}

void TerminalDisplay::draw_cell(const Canvas& frame, int col, int row) {
    CellGlyph g = cell_glyph(frame, col, row, glyphs_);
    if (g.width == 0)
        return;
    if (g.width == 2 && col + 1 >= COLS) {
        g = char_glyph(U'\u0001', false, glyphs_);  // no room: a stand-in
    }
    const Cell& cell = frame.at(col, row);
    const Role role = g.replaced ? Role::Replacement : cell.role;
    const Style style = palette_.cell(role, cell.flags);
    const attr_t attrs = curses_attrs(style.attrs);
    const bool marked = marked_pairs_ && (cell.flags & kCellUnderline);
    const short pair =
        palette_.looks().mode == ColorMode::Mono
            ? 0
            : static_cast<short>(static_cast<int>(role) + 1 + (marked ? kRoleCount : 0));
    if (g.acs != Acs::None) {
        ::wmove(stdscr, row, col);
        ::waddch(stdscr, acs_char(g.acs) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
        return;
    }
    // A character shown as itself carries its combining marks, where the
    // terminal's locale has them as marks (of no width).
    wchar_t text[2 + kCellMarks] = {static_cast<wchar_t>(g.ch)};
    int n = 1;
    for (char32_t m : cell.marks) {
        if (m != 0 && glyphs_ == GlyphSet::Unicode && !g.replaced &&
            ::wcwidth(static_cast<wchar_t>(m)) == 0)
            text[n++] = static_cast<wchar_t>(m);
    }
    text[n] = L'\0';
    cchar_t cc;
    if (::setcchar(&cc, text, attrs, pair, nullptr) == ERR) {
        text[1] = L'\0';
        ::setcchar(&cc, text, attrs, pair, nullptr);
    }
    // The bottom right cell answers ERR (the cursor cannot move past it) but
    // is drawn.
    ::wmove(stdscr, row, col);
    ::wadd_wch(stdscr, &cc);
}

void TerminalDisplay::place_cursor() {
    const bool show = !busy_ && cursor_ && cursor_->first >= 0 && cursor_->second >= 0 &&
                      cursor_->first < COLS && cursor_->second < LINES;
    if (show) {
        ::leaveok(stdscr, FALSE);
        ::wmove(stdscr, cursor_->second, cursor_->first);
    } else {
        ::leaveok(stdscr, TRUE);
    }
    if (cursor_visible_ != (show ? 1 : 0)) {
        ::curs_set(show ? 1 : 0);
        cursor_visible_ = show ? 1 : 0;
        // Showing the cursor may have reset its shape (cnorm).
        if (show)
            shape_shown_ = CursorShape::Normal;
    }
    show_cursor_shape(show ? shape_wanted_ : CursorShape::Normal);
}

// Sends the cursor's shape when it changes, as tputs gives it (padding and
// all), before the frame that shows the cursor.
void TerminalDisplay::show_cursor_shape(CursorShape shape) {
    if (!shapes_.can() || shape == shape_shown_)
        return;
    const std::string& s = shapes_.of(shape);
    if (!s.empty())
        write_all(fd_, padded(s));
    shape_shown_ = shape;
}

void TerminalDisplay::set_cursor_shape(CursorShape shape) {
    shape_wanted_ = shape;
}

void TerminalDisplay::redraw_all() {
    full_redraw_ = true;
}

void TerminalDisplay::present(const Canvas& frame) {
    if (&frame != &base_)
        base_ = frame;
    if (guard_->take_resumed())
        after_resume();
    // Stopped and given back (or put in the background): draw nothing now,
    // all of it once the terminal is ours again.
    if (guard_->suspended()) {
        full_redraw_ = true;
        return;
    }
    sync_size();
    Canvas next = frame;
    overlay(next);
    if (full_redraw_) {
        ::werase(stdscr);
        ::clearok(curscr, TRUE);
        shown_ = Canvas();
        full_redraw_ = false;
    }
    const int cols = COLS;
    const int rows = LINES;
    for (const DiffRun& run : diff_frames(shown_, next)) {
        if (run.row >= rows)
            continue;
        const int end = std::min(run.col + run.cols, cols);
        for (int c = run.col; c < end; ++c)
            draw_cell(next, c, run.row);
    }
    shown_ = std::move(next);
    presented_ = true;
    place_cursor();
    ::wnoutrefresh(stdscr);
    ::doupdate();
}

void TerminalDisplay::set_cursor(std::optional<std::pair<int, int>> col_row) {
    if (cursor_ == col_row)
        return;
    cursor_ = col_row;
    if (!presented_ || guard_->suspended())
        return;
    place_cursor();
    ::wnoutrefresh(stdscr);
    ::doupdate();
}

void TerminalDisplay::set_busy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    if (pointer_shapes_ && !guard_->suspended())
        write_all(fd_, busy ? kPointerWait : kPointerDefault);
    if (presented_)
        present(base_);
}

std::optional<InputEvent> TerminalDisplay::wait_input(int timeout_ms) {
    using std::chrono::ceil;
    using std::chrono::milliseconds;
    if (ended_)
        return EndOfInput{};
    const auto deadline = SteadyClock::now() + milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        if (auto e = decoder_.next(false))
            return on_screen(*e);
        const auto now = SteadyClock::now();
        const auto settle_at = last_input_ + milliseconds(kEscDelayMs);
        if (decoder_.pending() && now >= settle_at) {
            // The rest of a sequence did not come: settle what is there.
            if (auto e = decoder_.next(true))
                return on_screen(*e);
            continue;
        }
        long wait_ms = -1;
        if (timeout_ms >= 0)
            wait_ms = std::max(0L, static_cast<long>(ceil<milliseconds>(deadline - now).count()));
        if (decoder_.pending()) {
            const long settle_ms =
                std::max(0L, static_cast<long>(ceil<milliseconds>(settle_at - now).count()));
            if (wait_ms < 0 || settle_ms < wait_ms)
                wait_ms = settle_ms;
        }
        // While the terminal is given back, its input is the shell's.
        pollfd fds[2] = {{guard_->suspended() ? -1 : fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, static_cast<int>(wait_ms));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ended_ = true;
            return EndOfInput{};
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            // A resize, or the terminal taken again after a stop: either
            // way the screen is laid out and drawn afresh.
            if (guard_->take_resumed())
                after_resume();
            if (guard_->suspended())
                continue;
            sync_size();
            full_redraw_ = true;
            return ResizeEvent{};
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[4096];
            const ssize_t r = ::read(fd_, buf, sizeof buf);
            if (r > 0) {
                decoder_.feed(std::string_view(buf, static_cast<std::size_t>(r)));
                last_input_ = SteadyClock::now();
                continue;
            }
            if (r < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            ended_ = true;  // the terminal is gone
            return EndOfInput{};
        }
        if (timeout_ms >= 0 && SteadyClock::now() >= deadline)
            return std::nullopt;
    }
}

// Keeps a mouse report on the screen: a terminal may report a drag past its
// edge, and nothing lies there.
InputEvent TerminalDisplay::on_screen(InputEvent e) const {
    if (auto* m = std::get_if<MouseEvent>(&e)) {
        m->col = std::clamp(m->col, 0, std::max(COLS - 1, 0));
        m->row = std::clamp(m->row, 0, std::max(LINES - 1, 0));
    }
    return e;
}

}  // namespace

std::unique_ptr<Display> make_terminal_display() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s: standard input and output must be a terminal\n", program_name());
        std::exit(1);
    }
    return std::make_unique<TerminalDisplay>();
}

}  // namespace pm
