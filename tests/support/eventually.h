// Waiting for what another thread or process brings about: polls a condition
// until it holds or a generous bound passes, so a slow machine is waited for
// and a fault still ends the test.
//
//   ASSERT_TRUE(pm::test::eventually([&] { return ::access(marker, F_OK) == 0; }));
#pragma once

#include <chrono>
#include <thread>

namespace pm::test {

template <class Condition>
bool eventually(Condition&& holds, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return holds();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace pm::test
