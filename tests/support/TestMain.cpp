// Runs the whole suite on the large logic stack, as the program runs its logic.
#include <gtest/gtest.h>

#include "Platform/Platform.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return plix::platform::runOnLargeStack([] { return RUN_ALL_TESTS(); });
}
