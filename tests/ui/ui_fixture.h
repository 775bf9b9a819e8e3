// A headless desktop for the front end's tests: a display of a chosen size
// in cells (80 x 30 cells are 640 x 480 pixels), the window system set up on
// it, and the platform reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <os2.h>

#include "core/platform.h"
#include "screen/display.h"
#include "screen/screen.h"

namespace ui_test {

class SizedDisplay : public pm::Display {
  public:
    explicit SizedDisplay(pm::ScreenSize size) : size_(size) {}
    pm::ScreenSize size() const override { return size_; }

  private:
    pm::ScreenSize size_;
};

class HeadlessDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        pm::svc<pm::Screen>().set_display(std::make_unique<SizedDisplay>(pm::ScreenSize{80, 30}));
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, NULLHANDLE);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        pm::Platform::get().reset();
    }

    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
};

}  // namespace ui_test
