// A share's text: one decimal with a comma, its exact halves rounded away from zero as spreadsheets do.
#include "toolkit/ui/ShareText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareText, OneDecimalWithACommaAndExactHalvesRoundedAwayFromZero) {
    struct Case {
        std::int64_t part, whole;
        const char* text;
    };
    for (const Case& c : {
             Case { 1, 16, "6,3%" },  // 6,25: the C library's "%.1f" gives "6,2"
             Case { 3, 16, "18,8%" }, // 18,75
             Case { 1, 80, "1,3%" },  // 1,25
             Case { 3, 400, "0,8%" }, // 0,75
             Case { 1, 2000, "0,1%" },
             Case { 1, 8, "12,5%" },
             Case { 34, 75, "45,3%" },
             Case { 1, 3, "33,3%" },
             Case { 2, 3, "66,7%" },
             Case { 0, 5, "0,0%" },
             Case { 5, 5, "100,0%" },
             Case { 0, 0, "0,0%" },
             Case { -1, 16, "-6,3%" },
             Case { 1, 2001, "0,0%" },
         })
        EXPECT_EQ(pqv::ui::shareText(c.part, c.whole), c.text) << c.part << " / " << c.whole;
}

} // namespace
