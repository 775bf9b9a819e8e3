// A modal session: what dialogs, message boxes and pull-down menus share
// while they run their own loop on the thread's one queue.
//
// Made, it disables the window the session is modal to (its owner, when
// there is one and it is enabled) and notes where the focus is. run()
// dispatches messages until the session is done or the input ends; WM_QUIT
// ends every loop in turn, so the loop that reads it posts it again for the
// loops outside it, unless the input ended (then every loop ends at once
// anyway). Destroyed, it enables the owner again, ends the modal window
// (hides or destroys it) and gives the focus back.
#pragma once

#include <functional>

#include <os2.h>

namespace pm {

// Where the focus goes when a session ends.
enum class FocusBack {
    // A dialog: to its owner (activating a top-level owner), when the focus
    // was lost or is still inside the dialog.
    ToOwner,
    // A message box or a menu: back where it was before the session, else
    // to the owner.
    ToPrevious,
};

// What becomes of the modal window when the session ends.
enum class ModalEnd { Hide, Destroy };

class ModalSession {
  public:
    ModalSession(HWND modal, HWND owner, FocusBack back, ModalEnd end);
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    // Dispatches messages until done() answers true. Answers done() as it
    // stands when the input ended or WM_QUIT came first.
    bool run(const std::function<bool()>& done);

  private:
    HWND modal_;
    HWND owner_;
    FocusBack back_;
    ModalEnd end_;
    HWND previous_focus_;
    bool disabled_owner_ = false;
};

}  // namespace pm
