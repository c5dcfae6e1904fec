/*
 * Pins down the type that carries either a value or an error text, including the cases where one
 * of them is empty, the value can only be moved, or there is no value at all.
 */
#include "utils/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using quorvane::utils::Fail;
using quorvane::utils::Result;

// Both returns convert to Result implicitly: a plain int becomes a success and Fail a failure.
Result<int> half(int n) {
  if (n % 2 != 0) return Fail("odd: " + std::to_string(n));
  return n / 2;
}

TEST(Result, HoldsAValueOrTheTextOfTheFailure) {
  const Result<int> ok = half(8);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 4);
  EXPECT_EQ(ok.error(), "");
  EXPECT_EQ(ok.value_or(-1), 4);

  const Result<int> failed = half(3);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "odd: 3");
  EXPECT_EQ(failed.value_or(-1), -1);
  try {
    (void)failed.value();
    // Reached only if value() returned; reading a failure's value has to throw, with the error
    // text in the message.
    FAIL() << "value() of a failure returned";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no value: odd: 3");
  }
}

TEST(Result, AnEmptyValueOrAnEmptyErrorTextKeepsItsMeaning) {
  // The older "empty text means success" convention cannot tell these apart.
  const Result<std::string> emptyValue = std::string();
  EXPECT_TRUE(emptyValue);
  const Result<std::string> emptyFailure = Fail("");
  // Success is kept apart from the text, so a failure without a message is still a failure.
  EXPECT_FALSE(emptyFailure);
  const Result<std::string> fromLiteral = "text";
  EXPECT_EQ(*fromLiteral, "text");
}

TEST(Result, MoveOnlyValuesAndOperationsWithoutAValue) {
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
  // Moving the Result before the dereference lets the pointer be moved out; it could not be
  // copied.
  std::unique_ptr<int> taken = *std::move(owned);
  EXPECT_EQ(*taken, 7);

  const Result<void> done;
  EXPECT_TRUE(done);
  const Result<void> refused = Fail("refused");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "refused");
}

}  // namespace
