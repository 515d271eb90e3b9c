/*
 * Runs one set of malformed inputs through many model parsers to show that they share the same
 * rules: a bad integer reads as zero, a number in a text field becomes its text, and a structure
 * in a text field leaves it absent. Each parser is reduced to a probe, which names one integer key
 * and one text key and holds a function to read each back. The tests loop over the probe table, so
 * a parser added there gets these checks without new test code. List parsers and those needing
 * other arguments are called directly.
 */
#include "base/model/ChatMessageInfo.h"
#include "base/model/GiftInfo.h"
#include "base/model/MessageInfo.h"
#include "base/model/SessionInfo.h"
#include "base/model/VLFamilyDividendReocdInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMicOrderInfo.h"
#include "base/model/VLRoomInfo.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// One parser seen through one integer field and one text field.
struct Probe {
    // Added to failure messages, since a loop over the table would otherwise not tell which parser
    // failed.
    const char* label;
    const char* integerKey;
    // Parses the given dictionary afresh and returns the one field, so no state passes from one
    // check to the next.
    std::function<int64_t(const json&)> readInteger;
    const char* textKey;
    std::function<std::optional<std::string>(const json&)> readText;
};

// Pairs a parser with a pointer to one member of its record and returns a function that parses and
// then reads that member. The parser's result is dereferenced without a test, so only parsers that
// return a record for every input used here may go through it.
template <class Record, class Field>
std::function<Field(const json&)> field(std::shared_ptr<Record> (*make)(const json&), Field Record::*member) {
    return [make, member](const json& dic) { return (*make(dic)).*member; };
}

// This parser also takes further arguments, as a later test shows. A function pointer does not
// carry default arguments, so a one-argument wrapper is needed to fit what field() accepts.
std::shared_ptr<VLFamilyHomeDynamicInfo> homePost(const json& dic) {
    return VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(dic);
}

const std::vector<Probe>& probes() {
    // Built on the first call and then shared by the tests as a constant. Each row gives the
    // label, integer key and reader, then text key and reader; the key must be one its reader's
    // field is filled from, or the zero and absent checks would pass without testing anything.
    static const std::vector<Probe> all = {
        {"family", "fhotcost", field(VLFamilyInfo::initWithDict, &VLFamilyInfo::fhotcost), "funame",
         field(VLFamilyInfo::initWithDict, &VLFamilyInfo::funame)},
        {"family alias", "memberCnt", field(VLFamilyInfo::initWithDict, &VLFamilyInfo::fmembers), "pic",
         field(VLFamilyInfo::initWithDict, &VLFamilyInfo::fpic)},
        {"home post", "commentcnt", field(homePost, &VLFamilyHomeDynamicInfo::commentCount), "uname",
         field(homePost, &VLFamilyHomeDynamicInfo::uname)},
        {"feed", "wealth", field(VLFamilyDynamicInfo::familyDynamicInfoWithDic, &VLFamilyDynamicInfo::wealth),
         "uname", field(VLFamilyDynamicInfo::familyDynamicInfoWithDic, &VLFamilyDynamicInfo::uname)},
        {"comment", "touid",
         field(VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic, &VLFamilyDynamicCommentInfo::tuid),
         "name",
         field(VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic, &VLFamilyDynamicCommentInfo::uname)},
        {"room", "maxcnt", field(VLRoomInfo::initWithDict, &VLRoomInfo::maxCnt), "logo",
         field(VLRoomInfo::initWithDict, &VLRoomInfo::logo)},
        {"mic", "idx", field(VLMicOrderInfo::initWithMicDict, &VLMicOrderInfo::idx), "nickname",
         field(VLMicOrderInfo::initWithMicDict, &VLMicOrderInfo::nickName)},
        {"gift", "QC_VALUE", field(GiftInfo::initWithGiftDict, &GiftInfo::qc_value), "GIFT_NAME",
         field(GiftInfo::initWithGiftDict, &GiftInfo::giftName)},
        {"message", "uid",
         [](const json& dic) { return std::stoll(*ChatMessageInfo::initWithDictionary(dic)->uid); },
         "content", field(ChatMessageInfo::initWithDictionary, &ChatMessageInfo::content)},
        {"notice", "fid", field(MessageInfo::initWithDictionary, &MessageInfo::fid), "reason",
         field(MessageInfo::initWithDictionary, &MessageInfo::reason)},
    };
    return all;
}

} // namespace

TEST(FamilyRoomGiftMessageWrongKinds, integerFieldsReadZeroForValuesThatAreNoNumber) {
    // Null, an object, an array and text without digits: none can be read as a number.
    const json wrong[] = {nullptr, json::object({{"a", 1}}), json::array({1, 2}), "abc"};
    for (const auto& probe : probes()) {
        for (const json& value : wrong) {
            SCOPED_TRACE(std::string(probe.label) + " " + value.dump());
            // The dictionary holds just this one key. For the message probe the field is text, so
            // the parser must produce "0", because std::stoll would throw on text with no digits.
            EXPECT_EQ(probe.readInteger({{probe.integerKey, value}}), 0);
        }
    }
}

TEST(FamilyRoomGiftMessageWrongKinds, numbersInTextFieldsGiveTheirText) {
    for (const auto& probe : probes()) {
        SCOPED_TRACE(probe.label);
        EXPECT_EQ(probe.readText({{probe.textKey, 35}}), "35");
        // An array is not turned into text, not even one that holds a single string; the field
        // stays absent.
        EXPECT_FALSE(probe.readText({{probe.textKey, json::array({"a"})}}));
    }
}

TEST(FamilyRoomGiftMessageWrongKinds, anyValueWhereADictionaryBelongsParsesWithoutThrowing) {
    // Most of these are not objects at all; the array holds an object beside a number, and the
    // empty object is the well-formed case with no keys.
    const json values[] = {nullptr, "text", 12, 1.5, true, json::array({{{"id", 1}}, 1}), json::object()};
    for (const json& value : values) {
        SCOPED_TRACE(value.dump());
        for (const auto& probe : probes()) {
            // Here the value replaces the whole dictionary, whereas the earlier tests put it under
            // a key.
            EXPECT_EQ(probe.readInteger(value), 0) << probe.label;
            EXPECT_FALSE(probe.readText(value)) << probe.label;
        }
        // The value is tried in three places at once: nested as the post's picture, and as both
        // further arguments. Only the absence of an exception is checked, as no result is
        // promised.
        EXPECT_NO_THROW(VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(
            {{"type", 5}, {"uid", 1}, {"content", {{"pic", value}}}}, value, value));
        EXPECT_NO_THROW(VLFamilyInfo::familyInHomeWithDict(value, value));
        EXPECT_NO_THROW(VLFamilyDividendReocdInfo::recordInfoWithDic(value));
        // The value sits where the details of a conversation belong, under its id.
        EXPECT_NO_THROW(SessionInfo::initWithDictionary({{"1", value}}));
    }
}

TEST(FamilyRoomGiftMessageWrongKinds, nonObjectListElementsAreSkipped) {
    // Four elements are not objects and one is, so each list parser must return exactly one record
    // instead of failing or adding blanks.
    json list = json::array({1, "x", nullptr, json::array(), {{"id", 1}}});
    EXPECT_EQ(VLFamilyInfo::familyInfoArrayWithDictArray(list)->size(), 1u);
    EXPECT_EQ(VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(list).size(), 1u);
    EXPECT_EQ(VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(list)->size(), 1u);
    EXPECT_EQ(VLRoomInfo::roomInfoArrayWithDictArray(list).size(), 1u);
}
