/*
 * Checks that the computer running the tests reports a non-empty computer and user name.
 */
#include "base/computer_identity.h"

#include "gtest/gtest.h"

namespace zorvel {
namespace {

TEST(ComputerIdentity, TheComputerAndUserAreNamed) {
  const ComputerIdentity here = ThisComputer();
  EXPECT_FALSE(here.computer.empty());
  EXPECT_FALSE(here.user.empty());
}

}  // namespace
}  // namespace zorvel
