#include <gtest/gtest.h>

#include <string>

#include "assets/assets.h"

using namespace quorvane;

// The region spans every file, and giving its pages back leaves every file readable with
// the same bytes.
TEST(Bundle, ReleasedPagesReadBackUnchanged) {
  const std::string_view region = assets::Region();
  const auto index = assets::Find("index.html");
  ASSERT_TRUE(index);
  ASSERT_GT(assets::Count(), 0u);
  EXPECT_GE(index->data.data(), region.data());
  EXPECT_LE(index->data.data() + index->data.size(), region.data() + region.size());

  const std::string before(region);
  assets::ReleaseResidentPages();
  EXPECT_TRUE(std::string(region) == before);
  EXPECT_EQ(assets::Find("index.html")->data, index->data);
}
