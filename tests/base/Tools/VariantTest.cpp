/*
 * Pins how a value holder and its conversion helpers turn held values into text, numbers, enums,
 * pointers and callables. Numbers convert by value, while an impossible conversion gives the zero
 * value of the wanted type. Copies own what they hold, which is shown by counting references to a
 * shared token. Reading from an empty holder as a type stops the process, though asking for its
 * text or double does not.
 */
#include "base/Tools/Variant/Variant.h"
#include "base/Core/LyricParser/EFileSaveStatus.h"
#include "base/Tools/Variant/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using ZvTools::Variant;

namespace {

enum kTestDownloadStatus { kTestDownloading = 1, kTestDownloaded = 2 };

struct TestView {
    int tag = 0;
};

} // namespace

// A whole number prints without a fraction, as 1e10 does in full, though 1e30 falls back to
// scientific form. Other values get four decimals in the middle range, so 0.005 gives 0.0050, and
// scientific form outside it, as 0.001 and 1e9 + 0.5 do. Negative zero loses its sign.
TEST(ZvToolsToString, doublesFollowTheWholeNumberAndMagnitudeRule) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {-0.0, "0"},
        {0.25, "0.2500"},
        {0.001, "1.000000e-03"},
        {0.005, "0.0050"},
        {1e10, "10000000000"},
        {1e9 + 0.5, "1.000000e+09"},
        {1.5e10 + 0.5, "1.500000e+10"},
        {-2.5, "-2.5000"},
        {1e30, "1.000000e+30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZvTools::ToString(c.value), c.text) << c.value;
        // A held double must follow the same rule as the free function.
        EXPECT_EQ(Variant(c.value).ToString(), c.text) << "held " << c.value;
    }
}

TEST(ZvToolsToString, integersAndBools) {
    EXPECT_EQ(ZvTools::ToString(true), "true");
    EXPECT_EQ(ZvTools::ToString(false), "false");
    EXPECT_EQ(ZvTools::ToString(-42L), "-42");
    // The largest 64-bit unsigned value; going through a signed type would print -1.
    EXPECT_EQ(ZvTools::ToString(18446744073709551615UL), "18446744073709551615");
    // Written as a subtraction because 9223372036854775808 on its own does not fit a long long.
    EXPECT_EQ(ZvTools::ToString(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(Variant(7UL).ToString(), "7");
    EXPECT_EQ(Variant(false).ToString(), "false");
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number, so "  -1.5e2xyz" gives -150 and "1,5" gives 1. With no number at the start the result is
// 0, and a value too large becomes an infinity of its sign.
TEST(ZvToolsStringToDouble, readsTheLeadingNumberWhateverTheLocale) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"3.25", 3.25},
        {"  -1.5e2xyz", -150},
        {"+7", 7},
        {"0x10", 16},
        {"abc", 0},
        {"", 0},
        {"1,5", 1},
        {".5", 0.5},
        {"- 3", 0},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0},
        {"\t42\n", 42},
        {"--1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZvTools::StringToDouble(c.text), c.value) << c.text;
}

TEST(ZvToolsVariant, holdersConvertToDoubleAndName) {
    EXPECT_EQ(Variant(5L).ToDouble(), 5);
    EXPECT_EQ(Variant(true).ToDouble(), 1);
    EXPECT_EQ(Variant(2.5).ToDouble(), 2.5);
    // An enum counts as 0 here, although the same value reads as 1 through static_cast<int> in the
    // next test.
    EXPECT_EQ(Variant(kFileSaveFailed).ToDouble(), 0);
    EXPECT_EQ(Variant([] {}).ToDouble(), 0);
    // Under the Itanium naming scheme a type's name starts with its length, here 15 letters. The
    // next check relies on this, since an enum's text is its type name.
    EXPECT_EQ(typeid(EFileSaveStatus).name(), std::string("15EFileSaveStatus"));
    EXPECT_EQ(Variant(kFileSaveSuccess).ToString(), "15EFileSaveStatus");
    EXPECT_EQ(Variant(Variant::Block([] {})).ToString(), typeid(Variant::Block).name());
    // An empty holder throws here, while the casts in the death test at the end kill the process.
    EXPECT_THROW(Variant().ToDouble(), std::invalid_argument);
}

TEST(ZvToolsVariant, readsBackWhatWasStoredAndConvertsNumbersByValue) {
    std::vector<Variant> parameters{Variant(kFileSaveFailed), Variant(1234L), Variant(true), Variant(256L),
                                    Variant(2.75)};
    EXPECT_EQ(static_cast<EFileSaveStatus>(parameters[0]), kFileSaveFailed);
    EXPECT_EQ(static_cast<int>(parameters[0]), 1);
    EXPECT_EQ(static_cast<int>(parameters[1]), 1234);
    EXPECT_TRUE(static_cast<bool>(parameters[2]));
    // A long of 256 is a true value, not its lowest byte.
    EXPECT_TRUE(static_cast<bool>(parameters[3]));
    EXPECT_EQ(static_cast<kTestDownloadStatus>(Variant(2L)), kTestDownloaded);
    EXPECT_EQ(static_cast<float>(parameters[4]), 2.75f);
    // A type that cannot be made from the held one reads as its zero value.
    EXPECT_FALSE(static_cast<bool>(static_cast<Variant::Block>(parameters[1])));
    // No text is made from the number: "1234" would need ToString, and the cast gives an empty
    // string.
    EXPECT_EQ(static_cast<std::string>(parameters[1]), "");
}

TEST(ZvToolsVariant, pointerConversionGivesTheHeldObjectsAddress) {
    TestView view{9};
    Variant byPointer(&view);
    EXPECT_EQ(static_cast<TestView*>(byPointer), &view);

    Variant byValue(view);
    // Points at the copy inside byValue, so it is valid only as long as that holder lives and is
    // unchanged.
    auto* held = static_cast<TestView*>(byValue);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &view);
    EXPECT_EQ(held->tag, 9);
    EXPECT_EQ(static_cast<TestView*>(Variant(3L)), nullptr);
}

TEST(ZvToolsVariant, copiesOwnTheirBlocksAndReleaseThemOncePerCopy) {
    auto token = std::make_shared<int>(0);
    int calls = 0;
    {
        Variant original([token, &calls] { ++calls; });
        // One reference is the token itself and one is the lambda inside original. The two copies
        // below raise the count to 4.
        EXPECT_EQ(token.use_count(), 2);
        Variant first(original);
        Variant second;
        second = first;
        EXPECT_EQ(token.use_count(), 4);
        // The cast yields a temporary block that is gone at the end of the statement, so it leaves
        // the count alone.
        static_cast<Variant::Block>(second)();
        static_cast<Variant::Block>(original)();
        EXPECT_EQ(calls, 2);
        std::vector<Variant> grown{original};
        // Growing moves the element to new storage, and the old one must let go of its block: the
        // count is 4 plus the one element, so 5, not 6.
        grown.reserve(16);
        EXPECT_EQ(token.use_count(), 5);
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(ZvToolsVariant, aPlainFunctionPointerIsHeldByReference) {
    static int calls = 0;
    // A lambda converts to a function pointer only if it captures nothing, which is why calls is
    // static.
    void (*callback)() = [] { ++calls; };
    Variant held(callback);
    Variant copy(held);
    static_cast<void (*)()>(copy)();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(copy.ToDouble(), 0);
}

TEST(ZvToolsVariant, anEmptyCopyStaysEmpty) {
    Variant empty;
    Variant copy(empty);
    Variant assigned(1L);
    // Assigning an empty holder must drop the held 1, not keep it.
    assigned = empty;
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(assigned.empty());
    EXPECT_EQ(copy.Type(), typeid(void));
    EXPECT_EQ(copy.ToString(), "");
}

TEST(ZvToolsVariantDeathTest, convertingAnEmptyVariantStopsWithContent) {
    Variant empty;
    // EXPECT_DEATH runs the cast in a child and matches "content" against its stderr, so an
    // exception in place of the stop would not pass.
    EXPECT_DEATH((void)static_cast<bool>(empty), "content");
    EXPECT_DEATH((void)static_cast<EFileSaveStatus>(empty), "Variant.h.*content");
    EXPECT_DEATH((void)static_cast<TestView*>(empty), "content");
}
