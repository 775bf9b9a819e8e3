#include "doscalls/reader_limit.h"

#include <algorithm>

namespace pm {

bool ReaderLimit::sample(std::int64_t wall_ns, bool blocked, bool behind, std::int64_t ended_ns) {
    if (wall_ns <= 0)
        return false;
    const double blocking = blocked ? 1.0 : 0.0;
    blocking_ = sampled_ ? blocking_ + (blocking - blocking_) / 8 : blocking;
    sampled_ = true;
    const unsigned was = now_;
    if (cpu_bound() || count_.most == count_.start) {
        now_ = count_.start;
        in_round_ = 0;
        marked_ = false;
        behind_in_round_ = false;
        trial_from_ = 0;
        rest_ = 0;
        rest_rounds_ = kRestRounds;
        return now_ != was;
    }
    // The first round runs from its first sample; each after it from the
    // end of the one before.
    if (in_round_ == 0 && !marked_) {
        round_began_ = ended_ns;
        marked_ = true;
        first_round_ = true;
    }
    behind_in_round_ = behind_in_round_ || behind;
    ++in_round_;
    if (trial_from_ != 0 && rate_before_ > 0 &&
        static_cast<double>(ended_ns - round_began_) > kRound * 1e9 / (rate_before_ * kBetter)) {
        // The round on trial has taken longer already than a faster one
        // would: it has failed, and more readers cost no longer.
        fail_trial();
        next_round(ended_ns);
        return now_ != was;
    }
    if (in_round_ < kRound)
        return false;
    const unsigned gaps = first_round_ ? kRound - 1 : kRound;
    const std::int64_t took = ended_ns - round_began_;
    const bool was_behind = behind_in_round_;
    next_round(ended_ns);
    end_round(took > 0 ? gaps * 1e9 / static_cast<double>(took) : 0, was_behind);
    return now_ != was;
}

void ReaderLimit::next_round(std::int64_t at_ns) {
    in_round_ = 0;
    behind_in_round_ = false;
    first_round_ = false;
    round_began_ = at_ns;
}

void ReaderLimit::fail_trial() {
    // No better: back, and a rest before the next try, each twice as long
    // as the last.
    now_ = trial_from_;
    trial_from_ = 0;
    rest_ = rest_rounds_;
    rest_rounds_ = std::min(kLongestRest, 2 * rest_rounds_);
}

void ReaderLimit::end_round(double rate, bool behind) {
    if (trial_from_ != 0) {
        if (rate < rate_before_ * kBetter) {
            fail_trial();
            return;
        }
        // Better: kept, and more may be tried at once.
        trial_from_ = 0;
        rest_rounds_ = kRestRounds;
    }
    if (rest_ > 0)
        --rest_;
    if (!behind) {
        now_ = std::max(count_.start, now_ - std::min(now_, std::max(1u, now_ / 5)));
        return;
    }
    if (rest_ == 0 && now_ < count_.most) {
        trial_from_ = now_;
        rate_before_ = rate;
        now_ = std::min(count_.most, 2 * now_);
    }
}

}  // namespace pm
