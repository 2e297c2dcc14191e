// A user who starts something slow with Enter and, tired of waiting, gives it up with Esc.
#pragma once

#include <gtest/gtest.h>

#include "tests/firmware/Machine.h"

namespace foyer::test {

/// Presses Enter without waiting for what it starts, and Esc 20 s later, while `busy` shows; then `ended` must show
/// within a few seconds.
inline void StartAndGiveUp(Machine& pc, std::u16string_view busy, std::u16string_view ended) {
  pc.Keyboard.Queue(Key::Enter);
  pc.RunFor(20);
  EXPECT_TRUE(pc.Shows(busy)) << "still at it";
  const double pressed = pc.Now();
  pc.Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(ended));
  EXPECT_LT(pc.Now() - pressed, 10) << "Esc is answered between two arrivals";
}

}  // namespace foyer::test
