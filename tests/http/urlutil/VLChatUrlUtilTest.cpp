/*
 * Compares the addresses built for messages, notices, blacklists and permissions with their exact
 * expected text. Identity is passed in as arguments, so no login is needed. Where a required id is
 * missing the builder answers with an empty string instead of a partial address, and callers can
 * test for that.
 */
#include "CommunityUrlFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLChatUrlUtilTest = CommunityUrlFixture;

// Registering for push is the exception to the empty answer: with no uid and sid it still yields
// an address, with both left blank. Free text is percent-encoded, so "a b+中" becomes
// a%20b%2B%E4%B8%AD.
TEST_F(VLChatUrlUtilTest, messageAndNoticeAddresses) {
    auto& util = VLUrlUtilFactory::defaultChatUrlUtil();
    const std::string m = api() + "/message?uid=7&sid=s";
    expectAll({
        {util.buildGetRegisterPushMessageToken("7", "s", "DEV", "ABCD"),
         api() + "/message?uid=7&sid=s&sig=DEV&token=ABCD&act=reg&source=ios"},
        {util.buildGetRegisterPushMessageToken("", "", "DEV", "ABCD"),
         api() + "/message?uid=&sid=&sig=DEV&token=ABCD&act=reg&source=ios"},
        {util.buildCheckChatAuthURLString("7", "s", "9"), m + "&tid=9&act=check"},
        {util.buildCheckChatAuthURLString("7", "s", ""), ""},
        {util.buildSendMsgURLString("7", "s", "9", "a b+中", "Ann Lee"),
         m + "&tid=9&act=send&nick=Ann%20Lee&content=a%20b%2B%E4%B8%AD&source=ios"},
        {util.buildSendMsgURLString("7", "s", "", "x", "n"), ""},
        {util.buildSendMsgURLString("", "s", "9", "x", "n"), ""},
        {util.buildRecvMsgURLString("7", "s"), m + "&act=list"},
        {util.buildRecvMsgURLString("7", ""), ""},
        {util.buildMsgNoticeURLString("7", "s"), api() + "/NoticeNew?uid=7&sid=s&act=count"},
        {util.buildMsgNoticeURLString("", "s"), ""},
        {util.buildOtheMsgURLString("7", "s", 7), api() + "/NoticeNew?uid=7&sid=s&act=list&type=7"},
        {util.buildAddBlackURLString("7", "s", "9"), m + "&tid=9&act=addblack"},
        {util.buildDeleteBlackURLString("7", "s", "9"), m + "&tid=9&act=cancelblack"},
        {util.buildGetBlackURLString("7", "s"), m + "&act=getblack"},
        {util.buildSetPermissionURLString("7", "s"), m + "&type=1&act=setpermission"},
        {util.buildCancelPermissionURLString("7", "s"), m + "&act=cancelpermission"},
        {util.buildGetPermissionURLString("7", "s"), m + "&act=getpermission"},
    });
}

} // namespace
