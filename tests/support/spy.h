// The spy: a window procedure that records every message a window receives
// (window, message, mp1, mp2, sent or posted) and then handles it as told, so
// tests compare message sequences with expected lists.
//
//   auto& spy = pm::test::spy();             // lives in the platform instance
//   HWND a = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, ...);   // a spy window
//   spy.attach(existing_control);            // or subclass any window
//   spy.name(a, "a");                        // names in failure output
//   spy.clear();
//   ... do something ...
//   EXPECT_TRUE(pm::test::matches(spy.log(), {
//       pm::test::Expect(a, WM_SETFOCUS).mp2(TRUE).sent(),
//       pm::test::Expect(a, WM_ACTIVATE).optional(),
//       pm::test::Expect(b, WM_COMMAND).mp1(DID_OK).posted(),
//   }));
//
// matches() prints both lists on a mismatch. WM_PAINT is not recorded unless
// spy.ignore() is changed. spy_dlg_proc is a dialog procedure that records
// and then goes on to WinDefDlgProc (or the handler given with on()).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <os2.h>

#include "core/platform.h"
#include "support/sequence.h"

namespace pm::test {

// The class name of spy windows (registered by Headless).
inline constexpr const char* kSpyClass = "TestSpy";

struct Msg {
    HWND hwnd = NULLHANDLE;
    USHORT msg = 0;
    ULONG mp1 = 0;  // the low 32 bits, as the platform's packing macros use
    ULONG mp2 = 0;
    bool sent = false;
};

// One expected entry: mp1, mp2 and sent are checked only when given.
struct Expect {
    Expect(HWND hwnd, USHORT msg) : hwnd(hwnd), msg(msg) {}
    Expect& mp1(ULONG v) {
        mp1_ = v;
        return *this;
    }
    Expect& mp2(ULONG v) {
        mp2_ = v;
        return *this;
    }
    Expect& sent() {
        sent_ = true;
        return *this;
    }
    Expect& posted() {
        sent_ = false;
        return *this;
    }
    // The entry may be missing (it matches zero or one message).
    Expect& optional() {
        optional_ = true;
        return *this;
    }

    HWND hwnd;
    USHORT msg;
    std::optional<ULONG> mp1_;
    std::optional<ULONG> mp2_;
    std::optional<bool> sent_;
    bool optional_ = false;
};

class Spy : public Service {
  public:
    // What a handler answers: a value, or nothing to go on to the next
    // procedure (the subclassed one, WinDefWindowProc or WinDefDlgProc).
    using Handler = std::function<std::optional<MRESULT>(HWND, USHORT, MPARAM, MPARAM)>;

    // Subclasses a window so that the spy sees its messages first.
    void attach(HWND hwnd);
    // A handler for one window (or for every spy window with hwnd 0).
    void on(HWND hwnd, Handler h) { handlers_[hwnd] = std::move(h); }
    void name(HWND hwnd, std::string n) { names_[hwnd] = std::move(n); }
    std::string name_of(HWND hwnd) const;

    const std::vector<Msg>& log() const { return log_; }
    // The log restricted to one window and/or a set of messages.
    std::vector<Msg> log_of(HWND hwnd) const;
    void clear() { log_.clear(); }
    std::set<USHORT>& ignore() { return ignored_; }

    MRESULT deliver(HWND, USHORT, MPARAM, MPARAM, PFNWP next);

  private:
    std::vector<Msg> log_;
    std::map<HWND, Handler> handlers_;
    std::map<HWND, PFNWP> next_;
    std::map<HWND, std::string> names_;
    std::set<USHORT> ignored_{WM_PAINT};
};

Spy& spy();

extern "C" MRESULT EXPENTRY spy_window_proc(HWND, USHORT, MPARAM, MPARAM);
extern "C" MRESULT EXPENTRY spy_dlg_proc(HWND, USHORT, MPARAM, MPARAM);
// Registers kSpyClass (Headless does this).
void register_spy_class();

// The name of a message number ("WM_CHAR", or hex for others).
std::string message_name(USHORT msg);

// Whether the log matches the expected list exactly (optional entries may be
// absent), by the one sequence matcher (sequence.h); on a mismatch the
// result carries both lists.
::testing::AssertionResult matches(const std::vector<Msg>& log,
                                   const std::vector<Expect>& expected);

}  // namespace pm::test
