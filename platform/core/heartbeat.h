// The heartbeat of long work. Work that runs inside one message for long
// (a list filled line by line, a directory walk) beats it often; the layers
// above listen: on a beat that is due, the screen refreshes and the input
// that arrived is looked at. The heartbeat also keeps what the user is shown
// of the work (the lines so far, the place being read) and whether the user
// stopped it.
//
// The work runs from the moment the busy sign goes up to the moment it goes
// down (begin() and end()). Once stop() is called, stopped() answers true
// until the work ends: long work that asks gives up at once. Everything
// here belongs to the one thread that runs the window manager.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/platform.h"

namespace pm {

class Heartbeat : public Service {
  public:
    Heartbeat();

    // ---- What long work calls ---------------------------------------------
    // One beat; cheap enough for every entry read and every line added (one
    // look at a coarse clock, read in line, while nothing is due). Answers whether the work
    // may go on: false once the user stopped it.
    bool beat() {
        if (now() >= next_due_)
            pulse();
        return !stopped_;
    }
    bool stopped() const { return stopped_; }
    // The number of lines in the list being filled. The work's first lines
    // wake the listeners that asked for them (see listen()).
    void note_lines(int lines) {
        if (lines > 0 && lines_ <= 0 && working_)
            first_lines();
        lines_ = lines;
    }
    // The place being read, in the caller's own spelling (kept while working
    // and not stopped: after a stop the place shown is the last one read).
    void note_place(std::string_view place) {
        if (working_ && !stopped_)
            place_.assign(place);
    }
    // A directory the work could not search: its path too long for the
    // system, or the directory could not be opened or read.
    void note_too_long() {
        if (working_)
            ++too_long_;
    }
    void note_unreadable() {
        if (working_)
            ++unreadable_;
    }

    // ---- The work's start and end (the busy sign going up and down) -------
    void begin();
    // Forgets the stop and the progress.
    void end();
    bool working() const { return working_; }
    // Tells one work from the next: it changes at every begin().
    std::uint64_t work_serial() const { return serial_; }
    // The user asked to stop the work: stopped() until it ends. No effect
    // while no work runs.
    void stop() { stopped_ = working_; }

    // What has been noted since the work began: lines (-1 for none) and
    // the place (empty for none).
    int lines() const { return lines_; }
    const std::string& place() const { return place_; }
    // The directories noted as not searched, by reason.
    int too_long() const { return too_long_; }
    int unreadable() const { return unreadable_; }

    // ---- Listeners --------------------------------------------------------
    // fn runs on a beat when at least interval_ms have passed since it last
    // ran (or since ran() said it did). The heartbeat is the one place that
    // paces them. With first_lines_ms, fn also runs on the first beat at
    // least that long after the work's first lines were noted, so that they
    // are not kept waiting a whole interval. Answers an id for
    // set_interval(), ran() and forget().
    using Listener = std::function<void()>;
    static constexpr std::uint64_t kNoFirstLines = UINT64_MAX;
    int listen(std::uint64_t interval_ms, Listener fn,
               std::uint64_t first_lines_ms = kNoFirstLines);
    void set_interval(int id, std::uint64_t interval_ms);
    // What the listener does was just done another way: its interval counts
    // from now.
    void ran(int id);
    void forget(int id);

  private:
    std::uint64_t now() const { return clock_.coarse_ms(); }
    void pulse();
    void plan();
    void first_lines();
    void forget_progress();

    struct Entry {
        int id;
        std::uint64_t interval_ms;
        std::uint64_t last_ms;
        Listener fn;
        std::uint64_t first_lines_ms;
        std::uint64_t early_ms = UINT64_MAX;  // a run due at this time
    };
    Clock& clock_;
    std::vector<Entry> listeners_;
    int next_id_ = 1;
    std::uint64_t next_due_ = UINT64_MAX;
    bool pulsing_ = false;
    bool working_ = false;
    bool stopped_ = false;
    int lines_ = -1;
    int too_long_ = 0;
    int unreadable_ = 0;
    std::uint64_t serial_ = 0;
    std::string place_;
};

}  // namespace pm
