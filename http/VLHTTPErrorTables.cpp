/*
 * Looks up the message for a failed request in two constant maps. The first leads from a request
 * kind to a rule: a fixed text, the server's text or a table number. The second leads from a table
 * number to rows of statuses, with an optional fallback row. messageFor starts at the kind and may
 * end in tableMessage, which can also be called directly with a table number. Both return what to
 * show and how, and leave the showing to the caller. The maps do not change once built.
 */
#include "http/VLHTTPErrorTables.h"

#include <map>
#include <vector>

namespace {

using Message = VLHTTPErrorTables::Message;
using Show = VLHTTPErrorTables::Show;

// What a table row gives: a text of its own, the server's text in a tip
// alert, or the server's text as a HUD.
enum class Gives { Text, ServerTip, ServerText };

// The text pointer is kept as it is, so it must outlive the tables, as a string literal does. It
// must not be null either, because fromRow reads its first character; an empty text is allowed and
// means silence.
struct Row {
    std::vector<std::pair<int64_t, int64_t>> statuses; // inclusive ranges
    Gives gives = Gives::Text;
    const char* text = "";
};

// Built from a list of rows alone, or from a list followed by one fallback row, which in the data
// below stands outside the inner braces. Neither constructor is explicit, so the nested braces
// convert directly.
struct Table {
    Table(std::vector<Row> listed) : rows(std::move(listed)) {}
    Table(std::vector<Row> listed, Row fallback) : rows(std::move(listed)), otherwise(std::move(fallback)) {}

    // Searched from the front, so if two rows list the same status the earlier one wins.
    std::vector<Row> rows;
    // The row for every status the table does not list; none gives no message.
    std::optional<Row> otherwise;
};

// These helpers keep the data below short. Statuses are a list of ranges: {{601, 604}} is the
// single range 601 to 604, while {one(602), one(603)} is two ranges of one status each. An empty
// list matches no status, which suits a fallback row.
Row text(std::vector<std::pair<int64_t, int64_t>> statuses, const char* message) {
    return {std::move(statuses), Gives::Text, message};
}
// Has no text of its own; fromRow fills in the server's.
Row tip(std::vector<std::pair<int64_t, int64_t>> statuses) {
    return {std::move(statuses), Gives::ServerTip, ""};
}
// Called without statuses it serves as a fallback row, and as the rule for kinds that show the
// server's text whatever the status.
Row server(std::vector<std::pair<int64_t, int64_t>> statuses = {}) {
    return {std::move(statuses), Gives::ServerText, ""};
}
std::pair<int64_t, int64_t> one(int64_t status) {
    return {status, status};
}

// Texts shared by several tables and kinds; changing one changes it for each of them.
constexpr const char* kTryLater = "操作失败，请稍后再试";
constexpr const char* kDissolved = "操作失败，家族审核未通过或家族已解散";
constexpr const char* kNoRight = "无权限操作";

// Built on the first call and reused afterwards. The keys are the numbers used by KindRule::table
// and by the methods of VLHTTPErrorManager, so renumbering a table means changing those as well.
// Keys must be unique: a std::map keeps just one of two entries with the same key and reports
// nothing.
const std::map<int, Table>& tables() {
    static const std::map<int, Table> all = {
        {1,
         {{text({one(500), one(601), one(607)}, "创建失败，请稍后再试"),
           text({one(602), one(603)}, "创建失败，您已加入或正在申请创建家族。"), tip({one(604)}),
           text({one(605)}, "家族名称已存在，请修改后重试"),
           text({one(606)}, "家族徽章已存在，请稍后再试")}}},
        {2,
         {{text({one(500)}, kTryLater),
           text({one(602), one(603)}, "您已加入或正在申请创建家族，不能创建家族"), tip({one(604)})}}},
        {3,
         {{text({one(500), one(601), one(607)}, "修改信息失败，请稍后再试"),
           text({{602, 604}}, "修改信息失败，您的家族审核未通过或已经解散"),
           text({one(605)}, "修改信息失败，家族名称已存在"),
           text({one(606)}, "修改信息失败，您无权限进行此操作")}}},
        {4,
         {{text({one(301), one(403), one(705), one(803), one(901)}, "无权限进行操作"),
           text({one(302), one(402), one(500), one(706), one(802), one(902)}, kTryLater),
           text({one(303)}, "家族长不能被踢出家族"), tip({one(401), one(707), one(708), one(801)}),
           text({{601, 604}}, kDissolved), text({one(701), one(702)}, "操作失败，该用户已加入其他家族"),
           text({one(703)}, "操作失败，该用户已经是您家族成员"), text({one(704)}, "该用户已经取消申请"),
           text({one(903)}, "家族长不能被取消任命")}}},
        {5,
         {{text({one(500), one(609)}, kTryLater), text({{601, 604}}, kDissolved),
           text({one(605)}, "操作失败，您已申请加入其他家族，取消申请后重试"),
           text({one(606)}, "操作失败，您已加入其他家族"),
           text({one(607)}, "操作失败，您已申请加入该家族，请等待审核"),
           text({one(608)}, "操作失败，您已经是该家族成员"), tip({one(701)}),
           text({one(702)}, "您是该家族的族长，家族正在审核中"),
           text({one(703)}, "您已创建家族，正在申请中")}}},
        {6, {{text({one(500), one(605)}, kTryLater), text({{601, 604}}, kDissolved)}}},
        {7,
         {{text({one(401)}, "操作失败，该动态不存在"), text({one(402)}, "操作失败，您无权限进行该操作"),
           text({one(500)}, kTryLater)}}},
        {8,
         {{text({one(401), one(403)}, "该动态不存在"), text({one(402)}, "没有权限进行该操作"),
           text({one(500)}, "评论失败，请稍后再试")}}},
        {9,
         {{text({one(401)}, "该动态不存在"), text({one(402)}, "没有权限进行该操作"),
           text({one(500)}, "评论失败，请稍后再试")}}},
        {10, {{text({one(401)}, "发布失败，请稍后再试"), text({one(402)}, "没有权限进行该操作")}}},
        {11,
         {{text({one(601), one(602)}, kNoRight), text({one(604)}, "该歌曲已被推荐"),
           text({one(605)}, "该作品不能被推荐到家族热门作品"), text({one(606)}, "该作品不存在"),
           server({one(607)})},
          text({}, kTryLater)}},
        {12,
         {{text({one(202)}, "姓名，电话长度超出限制，请修改后再试"),
           text({one(203)}, "权限不足，只有家族长才能申请移交家族长权限!"),
           text({one(204)}, "移交正在审核中，不能重复申请"), text({one(205)}, "新家族长必须为本家族成员"),
           text({one(206)}, "被移交人已经是本家族族长"), text({one(207)}, "家族不存在")},
          text({}, kTryLater)}},
        {13,
         {{text({one(102)}, kTryLater), text({one(103)}, "分红用户异常"),
           text({one(105), one(106)}, kNoRight), text({one(107), one(108)}, "只有本家族成员才能进行分红"),
           text({one(206)}, "分红数值不能为负值"), text({one(208)}, "家族账户余额不足"),
           text({one(209), one(211), one(214)}, "操作异常，请稍后再试")},
          server()}},
        {14, {{text({one(401)}, "家族不存在"), text({one(402)}, "无权限发送群消息")}, server()}},
        {15,
         {{text({one(202)}, "获取数据失败，请尝试重新登录！"), text({one(203)}, "无权限查看分红记录")},
          server()}},
        {16,
         {{text({one(301)}, "姓名或者手机号输入有误"), text({one(302)}, "您已参与报名"),
           text({one(500)}, kTryLater)}}},
        {17,
         {{text({one(204), one(206), one(208), one(209), one(400), one(500), one(601), one(602)}, kTryLater),
           text({one(600)}, "该任务还没有完成，请完成后重试")}}},
        {18, {{text({one(300)}, "获取数据失败"), text({one(301), one(302)}, "作品或作者不存在")}}},
        {19,
         {{text({one(401)}, "操作过于频繁，请稍后再试"), text({one(402)}, "作品不存在")},
          text({}, kTryLater)}},
        {20, {{text({one(401)}, kNoRight), text({one(402)}, "作品不存在")}, text({}, kTryLater)}},
        {21, {{text({one(500)}, "作品信息不存在"), text({one(502)}, kNoRight)}}},
        {22, {{text({one(300), one(500)}, kTryLater), text({one(301)}, "作品信息不存在")}}},
        {23, {{text({one(300), one(500)}, kTryLater), text({one(301)}, "父评论不存在")}}},
        {24, {{text({one(300), one(500)}, kTryLater), text({one(301)}, "删除失败，该评论信息不存在")}}},
        {25, {{text({one(301), one(302)}, "")}, text({}, "消息发送失败，请稍后再试")}},
        {26,
         {{text({one(301)}, "添加失败，对方已经是您的黑名单成员"),
           text({one(500)}, "添加到黑名单失败，请稍后再试")}}},
        {27,
         {{text({one(300), one(500)}, "解除黑名单失败，请稍后再试"),
           text({one(301)}, "解除失败，对方不是您的黑名单成员")}}},
        {28, {{text({one(300), one(500)}, kTryLater), text({one(301)}, "未设置权限")}}},
        {29,
         {{text({one(102), one(201), one(203), one(207), one(209)}, "送礼失败，请稍后再试"),
           text({one(204)}, "该礼物不存在，请重新选择礼物"), text({one(205)}, "作品不存在，请重新选择作品"),
           text({one(206)}, "余额不足，请充值"), text({one(210)}, "超出此礼物送出最大数量")}}},
        {30,
         {{text({one(201), one(204), one(208), one(209)}, "账户变动失败，请稍后再试"),
           text({one(206)}, "余额不足，请充值")}}},
        {31,
         {{text({one(102), one(209)}, kTryLater), text({one(201), one(206)}, "操作失败，贝壳数量不能为负数"),
           text({one(204), one(208)}, "贝壳数量不足，请重新输入")}}},
        {32, {{text({one(205)}, "您已关注，请不要重复关注")}, text({}, "关注失败")}},
        {33, {{text({one(205)}, "你未关注该用户，不能取消关注")}, text({}, "取消关注失败")}},
        {34, {{server({one(201), one(206)}), text({one(202), one(203)}, "操作失败，请稍再试！！！")}}},
        {35,
         {{text({one(1), one(2)}, "手机号输入有误"), text({one(3)}, "验证码已过期，请重新获取"),
           text({{4, 6}}, "验证码错误，请重新再试"), text({one(7)}, "昵称不能为空"),
           text({one(8), one(15)}, "昵称中包含敏感词"),
           text({one(9)}, "昵称格式错误(2~16位字母、数字或汉字)"),
           text({{10, 12}}, "密码格式错误(6~16位数字或字母)"),
           text({one(13), one(16)}, "注册失败，请稍后再试"),
           text({one(14)}, "您的手机号已经注册，请直接登录"),
           text({one(17)}, "该手机号已被其他账号绑定，不能注册")}}},
        {36,
         {{text({one(1), one(2)}, "手机号输入有误"),
           text({one(3), one(5), one(6), one(9)}, "获取验证码失败，请稍后再试"),
           text({one(4)}, "您的手机号已经注册，请直接登录"),
           text({one(7), one(8)}, "获取验证码次数已达到上限，请明天再试")}}},
        {37,
         {{text({one(203)}, "手机号输入有误"), text({one(204)}, "验证码已过期，请重新获取验证码"),
           text({one(205), one(206)}, "验证码输入有误，请核实后再试"),
           text({one(300)}, "您所输入的手机号已绑定其他账号"),
           text({one(301)}, "该手机号已被其他用户注册，不能绑定该账号")},
          text({}, kTryLater)}},
        {38,
         {{text({one(400), one(500)}, kTryLater), text({one(401)}, "原密码错误"),
           text({one(406)}, "新密码不能为空"), text({one(407)}, "新密码长度必须为6-16位")}}},
        {39,
         {{text({{400, 402}, one(408), one(500)}, kTryLater), text({one(405)}, "昵称为2-16位字母/数字/汉字"),
           text({one(406)}, "个性签名长度不能超过64位")}}},
        {40, {{text({one(500)}, "上传数量达到上限")}, text({}, "上传失败，请稍后再试")}},
    };
    return all;
}

// What each kind shows: a fixed text, a table, the server's text, or nothing.
struct KindRule {
    // The defaults let an entry give only what it needs: {kFetchFailed} is a fixed text, {nullptr,
    // 7} is table 7, and {nullptr, 0, true} is the server's text.
    KindRule(const char* fixed, int number = 0, bool server = false)
        : text(fixed), table(number), serverText(server) {}

    // Null means there is no fixed text and the lookup goes on to the table, unlike an empty text
    // in a Row, which means silence.
    const char* text = nullptr;
    // Tables are numbered from 1, so 0 finds none.
    int table = 0;
    bool serverText = false;
};

// Kinds may share a table, as 35 and 36 share 18, and 47 and 48 share 24. A kind missing here gets
// no message of its own, so a new kind that should report failures needs an entry. The same rule
// of unique keys holds as for the tables.
const std::map<int, KindRule>& kinds() {
    constexpr const char* kFetchFailed = "数据获取失败";
    static const std::map<int, KindRule> all = {
        {0, {kFetchFailed}},
        {1, {kFetchFailed}},
        {10, {nullptr, 1}},
        {11, {nullptr, 2}},
        {12, {nullptr, 3}},
        {13, {nullptr, 4}},
        {15, {nullptr, 5}},
        {16, {nullptr, 6}},
        {17, {kFetchFailed}},
        {19, {kFetchFailed}},
        {21, {kFetchFailed}},
        {22, {nullptr, 7}},
        {23, {nullptr, 8}},
        {24, {nullptr, 9}},
        {25, {nullptr, 10}},
        {26, {nullptr, 11}},
        {27, {nullptr, 12}},
        {28, {nullptr, 13}},
        {29, {nullptr, 14}},
        {30, {nullptr, 15}},
        {32, {nullptr, 16}},
        {34, {nullptr, 17}},
        {35, {nullptr, 18}},
        {36, {nullptr, 18}},
        {37, {nullptr, 19}},
        {38, {nullptr, 20}},
        {41, {"操作失败, 请稍后再试"}},
        {42, {kFetchFailed}},
        {43, {nullptr, 21}},
        {44, {nullptr, 22}},
        {45, {nullptr, 23}},
        {47, {nullptr, 24}},
        {48, {nullptr, 24}},
        {50, {kTryLater}},
        {53, {nullptr, 25}},
        {54, {nullptr, 26}},
        {55, {nullptr, 27}},
        {56, {kTryLater}},
        {57, {nullptr, 28}},
        {59, {nullptr, 29}},
        {60, {"上传头像失败，请稍后再试"}},
        {61, {kFetchFailed}},
        {62, {kTryLater}},
        {63, {"支付记录保存失败"}},
        {64, {nullptr, 30}},
        {65, {kFetchFailed}},
        {66, {kFetchFailed}},
        {68, {kFetchFailed}},
        {69, {nullptr, 31}},
        {70, {kFetchFailed}},
        {71, {nullptr, 32}},
        {72, {nullptr, 33}},
        {73, {nullptr, 34}},
        {74, {"登录失败"}},
        {76, {"退出失败，请重试"}},
        {77, {nullptr, 35}},
        {78, {nullptr, 36}},
        {79, {nullptr, 37}},
        {80, {nullptr, 38}},
        {81, {nullptr, 39}},
        {82, {"上传头像失败，请稍后再试"}},
        {83, {kFetchFailed}},
        {85, {kFetchFailed}},
        {87, {nullptr, 0, true}},
        {88, {nullptr, 40}},
        {92, {kFetchFailed}},
    };
    return all;
}

// Both ends count: with the range 400 to 402, status 402 matches and 403 does not. A row without
// ranges matches nothing, so it takes effect only as a fallback.
bool listed(const Row& row, int64_t status) {
    for (const auto& [low, high] : row.statuses)
        if (status >= low && status <= high)
            return true;
    return false;
}

// Turns the chosen row into a message. serverText matters only to the two kinds of row that show
// it; a row with a fixed text ignores it.
Message fromRow(const Row& row, const std::optional<std::string>& serverText) {
    switch (row.gives) {
    case Gives::Text:
        // An empty text lets a table silence a listed status that would otherwise get the
        // fallback. Table 25 does so for 301 and 302, while its other statuses show the
        // send-failed text.
        return {*row.text ? Show::ErrorHUD : Show::Nothing, row.text};
    case Gives::ServerTip:
        return {Show::TipAlert, serverText.value_or("")};
    case Gives::ServerText:
        // A missing and an empty server text are treated alike, so no blank HUD is asked for.
        return {serverText && !serverText->empty() ? Show::ErrorHUD : Show::Nothing, serverText.value_or("")};
    }
    // Each value of Gives returns above; this keeps a value on the path after the switch when a
    // new one is added without a case.
    return {};
}

} // namespace

// Follows the kind's rule. Kind 74 shows its login-failed text for every status, kind 87 shows the
// server's text, and kind 22 goes to table 7, where 402 gives the no-permission text and an
// unlisted 403 gives no message.
VLHTTPErrorTables::Message VLHTTPErrorTables::messageFor(int kind, int64_t status,
                                                         const std::optional<std::string>& serverText) {
    auto found = kinds().find(kind);
    if (found == kinds().end())
        return {};
    const KindRule& rule = found->second;
    // The order settles which part of a rule counts: the server's text first, then the fixed text,
    // then the table. A rule with a fixed text therefore never uses its table number.
    if (rule.serverText)
        return fromRow(server(), serverText);
    if (rule.text)
        return {Show::ErrorHUD, rule.text};
    return tableMessage(rule.table, status, serverText);
}

// An unknown table number gives an empty message rather than an error, so a mistyped number shows
// up only as a missing text.
VLHTTPErrorTables::Message VLHTTPErrorTables::tableMessage(int table, int64_t status,
                                                           const std::optional<std::string>& serverText) {
    auto found = tables().find(table);
    if (found == tables().end())
        return {};
    // The first matching row decides, even when it yields nothing. In table 11 a 607 without
    // server text stays silent and does not fall through to the try-later fallback.
    for (const auto& row : found->second.rows)
        if (listed(row, status))
            return fromRow(row, serverText);
    // Reached only by statuses that no row lists. Table 11 has a fallback, so 603 gives the
    // try-later text; table 39 has none, so 407 gives no message.
    return found->second.otherwise ? fromRow(*found->second.otherwise, serverText) : Message{};
}
