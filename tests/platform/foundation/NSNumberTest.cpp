/*
 * Checks that an NSNumber can be recognised behind a shared_ptr<void>, which carries no static
 * type, and that other objects and null are refused.
 */
#include "platform/foundation/NSNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NSNumberTest, onlyNumbersAreToldApartFromOtherObjects) {
    std::shared_ptr<void> yes = NSNumber::numberWithBool(true);
    std::shared_ptr<void> no = NSNumber::numberWithBool(false);
    std::shared_ptr<void> count = NSNumber::numberWithLong(-3);
    ASSERT_TRUE(NSNumber::fromObject(yes));
    EXPECT_TRUE(NSNumber::fromObject(yes)->boolValue());
    ASSERT_TRUE(NSNumber::fromObject(no));
    EXPECT_FALSE(NSNumber::fromObject(no)->boolValue());
    EXPECT_EQ(NSNumber::fromObject(count)->longValue(), -3);
    EXPECT_TRUE(NSNumber::fromObject(count)->boolValue());

    EXPECT_FALSE(NSNumber::fromObject(std::make_shared<std::string>("YES")));
    // Even a plain bool is refused: what counts is being an NSNumber, not holding a number-like
    // value.
    EXPECT_FALSE(NSNumber::fromObject(std::make_shared<bool>(true)));
    EXPECT_FALSE(NSNumber::fromObject(nullptr));
}

} // namespace
