/*
 * Checks the addresses for works, their operations, comments and reports. Every builder has its
 * own rule for empty input: a missing identity may just be dropped or may empty the whole result,
 * depending on whether the request can do without it. A second test puts reserved characters
 * through the free text parameters.
 */
#include "CommunityUrlFixture.h"

#include "base/Tools/CAppInfo.h"
#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLWorkUrlUtilTest = CommunityUrlFixture;

TEST_F(VLWorkUrlUtilTest, addressesKeepTheirParameterOrderAndEmptyRules) {
    auto& util = VLUrlUtilFactory::defaultWorkUrlUtil();
    // Read at run time, because the device id goes into the playback log address as sig.
    const std::string device = GetDeviceUUIDString();
    // The last argument of the work operation picks between list, which uses tid and page, and
    // del, which uses the work id and ignores the page. For list, del and pretrans an empty uid or
    // sid drops both. Adding, answering or deleting a comment needs uid, sid and target, otherwise
    // the result is empty. Listing needs just the work id, and a size of 0 leaves size out. The
    // barrage form is the same list with levellimit=on at the end.
    expectAll({
        {util.buildGetOpusURLString("42"), api() + "/GetWorkBase?id=42"},
        {util.buildGetOpusURLString(""), ""},
        {util.buildGetOpusDetailInfoURLString("42", "7"), api() + "/GetWorkDetail?id=42&uid=7"},
        {util.buildGetOpusDetailInfoURLString("42", ""), api() + "/GetWorkDetail?id=42"},
        {util.buildGetOpusDetailInfoURLString("", "7"), ""},
        {util.buildWorkOperateURLString("7", "s", "9", 3, true),
         api() + "/workOperate?act=list&sid=s&uid=7&tid=9&page=3"},
        {util.buildWorkOperateURLString("7", "", "9", 3, true), api() + "/workOperate?act=list&tid=9&page=3"},
        {util.buildWorkOperateURLString("7", "s", "42", 0, false),
         api() + "/workOperate?act=del&sid=s&uid=7&id=42"},
        {util.buildWorkOperateIsExistURLString("7", "s", "42"),
         api() + "/workOperate?act=pretrans&sid=s&uid=7&id=42"},
        {util.buildWorkOperateIsExistURLString("", "s", "42"), api() + "/workOperate?act=pretrans&id=42"},
        {util.buildWorkOperateTransURLString("7", "s", "nice", "42", 2),
         api() + "/workOperate?act=trans&uid=7&sid=s&id=42&comment=nice&platform=2"},
        {util.buildSendPlaybackLogURLString("42"), api() + "/SendLog?id=42&sig=" + device + "&flag=playlog"},
        {util.buildGetReportURLString(7, 42, 3, "spam"), api() + "/Report?tid=7&wid=42&type=3&content=spam"},
        {util.buildAddCommentURLString("7", "s", "42", "hi"),
         api() + "/comment?uid=7&sid=s&act=add&wid=42&content=hi"},
        {util.buildAddCommentURLString("7", "", "42", "hi"), ""},
        {util.buildAddCommentURLString("7", "s", "", "hi"), ""},
        {util.buildReplyCommentURLString("7", "s", "5", "ok"),
         api() + "/comment?uid=7&sid=s&act=addsub&pid=5&content=ok"},
        {util.buildReplyCommentURLString("7", "s", "", "ok"), ""},
        {util.buildDeleteCommentURLString("7", "s", "5"), api() + "/comment?uid=7&sid=s&act=del&id=5"},
        {util.buildDeleteCommentURLString("", "s", "5"), ""},
        {util.buildListCommentURLString("7", "s", "42", 2, 0),
         api() + "/comment?act=list&uid=7&sid=s&wid=42&page=2"},
        {util.buildListCommentURLString("7", "s", "42", 1, 20),
         api() + "/comment?act=list&uid=7&sid=s&size=20&wid=42&page=1"},
        {util.buildListCommentURLString("", "", "42", 1, 0), api() + "/comment?act=list&wid=42&page=1"},
        {util.buildListCommentURLString("7", "s", "", 1, 0), ""},
        {util.buildBarrageCommentURLString("7", "s", "42", 1, 100),
         api() + "/comment?act=list&uid=7&sid=s&size=100&wid=42&page=1&levellimit=on"},
        {util.buildBarrageCommentURLString("7", "s", "", 1, 100), ""},
    });
}

TEST_F(VLWorkUrlUtilTest, freeTextsAreEscapedWhole) {
    auto& util = VLUrlUtilFactory::defaultWorkUrlUtil();
    const std::string text = "a&b=c#d+e 中";
    const std::string escaped = "a%26b%3Dc%23d%2Be%20%E4%B8%AD";
    // In the trans address the comment sits before platform, so an unescaped # would turn platform
    // into part of the fragment. The report keeps a tid of 0 instead of dropping it.
    expectAll({
        {util.buildAddCommentURLString("7", "s", "42", text),
         api() + "/comment?uid=7&sid=s&act=add&wid=42&content=" + escaped},
        {util.buildReplyCommentURLString("7", "s", "5", text),
         api() + "/comment?uid=7&sid=s&act=addsub&pid=5&content=" + escaped},
        {util.buildWorkOperateTransURLString("7", "s", text, "42", 1),
         api() + "/workOperate?act=trans&uid=7&sid=s&id=42&comment=" + escaped + "&platform=1"},
        {util.buildGetReportURLString(0, 42, 1, text),
         api() + "/Report?tid=0&wid=42&type=1&content=" + escaped},
    });
}

} // namespace
