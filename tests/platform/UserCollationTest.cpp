// The user's collation follows LC_COLLATE over LANG. Run with LC_ALL unset,
// LANG=de_DE.UTF-8 and LC_COLLATE=sv_SE.UTF-8.
#include <gtest/gtest.h>

#include "platform/collate.h"

namespace {

TEST(UserCollation, FollowsTheCollateCategory) {
  // Swedish sorts ä after z, German with a.
  EXPECT_EQ(platform::CompareTexts(u"z", u"\u00E4"), -1);
  EXPECT_LT(platform::SortKey(u"z"), platform::SortKey(u"\u00E4"));
  EXPECT_EQ(platform::CompareTexts(u"\u00C5sa", u"\u00E5SA"), 0);
}

}  // namespace
