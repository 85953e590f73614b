// A test that runs in a fresh temporary folder as the process's current
// directory (the local pane's folder), headless, with the runtime reset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"
#include "support/temp_dir.h"

class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::runtime::runtime().reset();
    previous_ = platform::kernel32::get_current_directory().value_or("C:\\");
    folder_ = platform::kernel32::windows_path(dir_.path().string()).value();
    ASSERT_TRUE(platform::kernel32::set_current_directory(folder_));
  }
  void TearDown() override {
    platform::kernel32::set_current_directory(previous_);
    platform::runtime::runtime().reset();
  }

  // The boxes shown so far, as their texts.
  std::vector<std::string> box_texts() const {
    std::vector<std::string> texts;
    for (const auto& box : platform::runtime::runtime().boxes.shown()) texts.push_back(box.text);
    return texts;
  }

  test_support::TempDir dir_;
  std::string folder_;  // its Windows-style path
  std::string previous_;
};
