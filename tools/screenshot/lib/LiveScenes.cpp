/*
 * Sets up live-room screens for screenshots from scripted data, with neither a service call nor a
 * chat socket behind the room. liveScenes() pairs a name and a description with a builder that
 * fills the window it is given. The room builders go through enteredRoom(), which caches the
 * pictures, makes a SceneRoom the window's content and has it answer its own enter request;
 * roomOnTab() then feeds chat elements into parseResponse() and picks a tab. The settings and
 * administrator scenes take their data from roomInfoReply() instead. Animations must be removed or
 * run out before a builder returns, or the picture catches them part way.
 */
#include "LiveScenes.h"

#include "SceneRenderer.h"

#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/FormatString.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/live/VLChatToUserView.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRoomManagerViewController.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"

#include <nlohmann/json.hpp>

namespace {

// The addresses double as cache keys: the encoded photo, pic0 and pic1 in enterReply() must decode
// to exactly these strings, or the room will not find the pictures that enteredRoom() stored under
// them.
const char* const kPhoto = "http://image.lyrano.test/head/live-singer.jpg";
const char* const kPictures[] = {"http://image.lyrano.test/live/singer-0.jpg",
                                 "http://image.lyrano.test/live/singer-1.jpg"};

// The room as the service describes it while 夏夜 sings: names and pictures
// URL-encoded once, as every enter reply carries them.
nlohmann::json enterReply() {
    // The singer's uid 20001 is also the first entry of kMembers, and songid 7 is the first song
    // of the miclist in fillPublicChat(), so the header, the audience and the queue speak of one
    // singer. Change them together.
    return {{"status", 1},
            {"roomname", "%E6%98%9F%E6%B2%B3%E5%94%B1%E5%90%A7%20%C2%B7%20%E5%A4%9C%E6%9B%B2"},
            {"msg", "%E6%AC%A2%E8%BF%8E%E6%9D%A5%E5%88%B0%E6%98%9F%E6%B2%B3%E5%94%B1%E5%90%A7"},
            {"time_on_mic", 300},
            {"fav", 1},
            {"micinfo",
             {{"user",
               {{"uid", 20001},
                {"nickname", "%E5%A4%8F%E5%A4%9C"},
                {"photo", "http%3A%2F%2Fimage.lyrano.test%2Fhead%2Flive-singer.jpg"},
                {"chatid", 20001}}},
              {"songid", "7"},
              {"songname", "%E6%99%9A%E9%A3%8E%E8%BD%BB%E5%94%B1%20Moon%20Over%20Harbor"},
              {"idx", 0},
              {"pic0", "http%3A%2F%2Fimage.lyrano.test%2Flive%2Fsinger-0.jpg"},
              {"pic1", "http%3A%2F%2Fimage.lyrano.test%2Flive%2Fsinger-1.jpg"}}}};
}

// A room screen whose enter reply comes from the scene instead of the service.
class SceneRoom : public VLLiveRoomViewController {
public:
    // The same 8866 stands in the c attribute of the public elements that systemElement() and
    // chatElement() write.
    SceneRoom() : VLLiveRoomViewController("8866") {}
    // The reply is handled before this call returns, so no builder has to wait for the room to be
    // entered. It also means that whatever the reply refers to must be ready beforehand.
    void fetchEnterRoom() override { enterSucceeded(enterReply()); }
    // Opens nothing: chat reaches the room only through the parseResponse() calls of the builders.
    void connectChatSocket() override {}
    using VLLiveRoomViewController::setRole;
};

// Draws a JPEG from the size and seed and stores both the decoded image and its bytes under the
// address, so that a view asking the cache for that address needs no download.
void storeLivePicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

// The room entered in a navigation stack as the app holds it, its bars and
// time label at rest rather than part way through a fade.
std::shared_ptr<SceneRoom> enteredRoom(UIWindow& window) {
    // The pictures go in before the room exists, because the room answers its own enter request at
    // once and may look for them straight away.
    storeLivePicture(kPhoto, 120, 120, 11);
    storeLivePicture(kPictures[0], 640, 480, 5);
    storeLivePicture(kPictures[1], 640, 480, 9);
    auto room = std::make_shared<SceneRoom>();
    auto nav = std::make_shared<UINavigationController>(room);
    // The room brings its own top bar, so the navigation bar would only stand above it as a second
    // one.
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    // Asking for the view makes the controller load it, as in UIKit; the bars used on the next
    // line belong to that view.
    room->view();
    room->showControlBarWithAnimate(false);
    return room;
}

// Removing a layer's animations leaves it at its final values. Call this after the last change
// that may fade a bar or the time label; other views, such as the table, are left to the builder
// that moves them.
void settle(const std::shared_ptr<SceneRoom>& room) {
    room->topBar()->layer()->removeAllAnimations();
    room->bottomBar()->layer()->removeAllAnimations();
    room->timeImageLabel()->layer()->removeAllAnimations();
}

void buildRoomHeader(UIWindow& window) {
    settle(enteredRoom(window));
}

void buildRoomTime(UIWindow& window) {
    auto room = enteredRoom(window);
    room->hideControlBarWithAnimate(false);
    room->timeImageLabel()->setHidden(false);
    // The title is set by hand from 122 seconds, two minutes and two seconds, and does not depend
    // on the 300 of the enter reply.
    room->timeImageLabel()->setTitle(VLLiveRoomViewController::convertSecondToString(122));
    settle(room);
}

void buildRoomGiveMic(UIWindow& window) {
    auto room = enteredRoom(window);
    // Only the button's title changes; the enter reply still names 20001 as the singer, so no
    // login or turn on the microphone is needed for this picture.
    room->bottomBar()->updateFocusBtnTitle("放麦", UIControlStateNormal);
    settle(room);
}

void buildRoomCallToSing(UIWindow& window) {
    auto room = enteredRoom(window);
    room->hideControlBarWithAnimate(false);
    // Settled before the call to sing, so that what notifyUserUpMicOn() starts is not cleared with
    // the bars' fades.
    settle(room);
    room->notifyUserUpMicOn();
}

// What the room's chat server writes, as the chat socket hands it on.
std::string systemElement(const std::vector<std::pair<std::string, std::string>>& lines,
                          bool privately = false) {
    // One key=value line per pair, in the order given: cmd and notifyexit, then id and 30002,
    // become "cmd=notifyexit", a newline, "id=30002" and a newline. Nothing is escaped here, so a
    // value with a newline would split into two lines; callers pass free text through
    // stringEncode() first.
    std::string text;
    for (const auto& [key, value] : lines)
        text += key + "=" + value + "\n";
    // The text goes in as an argument and not as part of the format, so the percent signs of
    // encoded values are not read as placeholders.
    return platform::FormatString("<resp t=\"%@\" f=\"899999991\" c=\"%@\"><![CDATA[%@]]></resp>",
                                  std::string(privately ? "2" : "0"), std::string(privately ? "5" : "8866"),
                                  text);
}

// The name is encoded here but the message must arrive encoded, since a public message carries
// separators that have to stay readable: "#|" before a text to all, or uid, underscore, encoded
// name and "|" before a text to one member. A private message is the encoded text alone. The
// message is not wrapped in CDATA, so a raw angle bracket or ampersand in it would break the
// element.
std::string chatElement(const std::string& chatid, const std::string& name, const std::string& message,
                        bool privately = false) {
    return platform::FormatString("<resp t=\"%@\" f=\"%@\" n=\"%@\" c=\"%@\">%@</resp>",
                                  std::string(privately ? "2" : "1"), chatid, stringEncode(name),
                                  std::string(privately ? "5" : "8866"), message);
}

// The numbers are kept as strings because they go unchanged into the key=value lines of
// enterMembers().
struct SceneMember {
    const char* uid;
    const char* name;
    const char* role;
    const char* hot;
    const char* rich;
};

// Role 80 is the owner, 40 an administrator and 0 everyone else. Other steps rely on these uids:
// 20001 sings, 20002 sends the gift, 30001 is the target in operation(), and 30002 leaves at the
// end of fillPublicChat().
const SceneMember kMembers[] = {
    {"20001", "夏夜", "80", "12", "21"},   {"20002", "Bo 白", "40", "5", "8"},
    {"600000101", "guest", "0", "0", "0"}, {"30001", "小雨 Rain", "0", "3", "2"},
    {"600000102", "guest", "0", "0", "0"}, {"30002", "晚风吹过的海港 Harbor", "0", "1", "0"},
    {"600000103", "guest", "0", "0", "0"},
};

// Sends one notifyenter per entry, in table order. The uid serves as chatid too, and all members
// share kPhoto, so the single picture cached by enteredRoom() covers the whole list.
void enterMembers(VLLiveRoomViewController& room) {
    for (const auto& member : kMembers)
        room.parseResponse(systemElement({{"cmd", "notifyenter"},
                                          {"id", member.uid},
                                          {"chatid", member.uid},
                                          {"nickname", stringEncode(member.name)},
                                          {"photo", stringEncode(kPhoto)},
                                          {"role", member.role},
                                          {"hotlevel", member.hot},
                                          {"richlevel", member.rich}}),
                           0);
}

// The lines shared by events in which 20001 acts on 30001. They are returned by value so that a
// caller can append what its own event needs, such as songname and miclist or role, before passing
// them to systemElement().
std::vector<std::pair<std::string, std::string>> operation(const char* cmd, const char* type) {
    return {{"cmd", cmd},     {"type", type},
            {"fid", "20001"}, {"fnickname", stringEncode("夏夜")},
            {"tid", "30001"}, {"tnickname", stringEncode("小雨 Rain")}};
}

// Every kind of line the public chat shows, from the members' entering to a song's gifts.
void fillPublicChat(VLLiveRoomViewController& room) {
    // Members come first because later events, such as notifygift and notifyexit, carry uids
    // without names; the room can only match them to people who have already entered.
    enterMembers(room);
    room.parseResponse(chatElement("20001", "夏夜", "#|" + stringEncode("大家好！今晚想听什么歌？[微笑]")),
                       0);
    // Addressed to one member: the part before "|" is 20001, an underscore and the encoded name. A
    // "|" typed in the text would be encoded, so the first raw one ends the address.
    room.parseResponse(chatElement("20002", "Bo 白",
                                   "20001_" + stringEncode("夏夜") + "|" +
                                       stringEncode("来一首《晚风轻唱》吧，上次你唱得太好听了")),
                       0);
    room.parseResponse(
        systemElement(
            {{"cmd", "notifygift"}, {"fid", "20002"}, {"tid", "20001"}, {"gid", "7"}, {"cnt", "128"}}),
        0);
    auto micList = operation("notifymiclist", "1");
    micList.push_back({"songname", stringEncode("晚风轻唱 Moon Over Harbor")});
    // The JSON is written without newlines because it has to fit on one key=value line.
    micList.push_back(
        {"miclist", R"([{"uid":20001,"songid":"7","idx":0},{"uid":30001,"songid":"9","idx":1}])"});
    room.parseResponse(systemElement(micList), 0);
    // The same two queue entries as before, with type 3 in place of 1 and no songname line.
    auto toFront = operation("notifymiclist", "3");
    toFront.push_back(
        {"miclist", R"([{"uid":20001,"songid":"7","idx":0},{"uid":30001,"songid":"9","idx":1}])"});
    room.parseResponse(systemElement(toFront), 0);
    room.parseResponse(systemElement(operation("notifyop", "2")), 0);
    room.parseResponse(systemElement(operation("notifyop", "3")), 0);
    auto admin = operation("notifyrole", "40");
    // For this event the 40 travels twice, as the type set by operation() and as the role added
    // here.
    admin.push_back({"role", "40"});
    room.parseResponse(systemElement(admin), 0);
    room.parseResponse(systemElement({{"cmd", "notifytotalgift"},
                                      {"uid", "20001"},
                                      {"freecnt", "12"},
                                      {"nofreecnt", "3"},
                                      {"totalbi", "260"}}),
                       0);
    room.parseResponse(systemElement({{"cmd", "notifyroominfo"},
                                      {"msg", stringEncode("今晚九点：情歌对唱专场，欢迎排麦！")}}),
                       0);
    // Kept last: the event names 30002 only by id, so that member has to be in the room until now.
    room.parseResponse(systemElement({{"cmd", "notifyexit"}, {"id", "30002"}}), 0);
}

// Returns a room with its bars hidden, the whole public chat and one private line, showing tab 0
// for public chat, 1 for private chat, 2 for the audience or 3 for the queue. The chat is filled
// before the tab is chosen, whatever the tab, so each list already has its data when it is first
// shown.
std::shared_ptr<SceneRoom> roomOnTab(UIWindow& window, long tab) {
    MessagesNeighbours::install();
    auto room = enteredRoom(window);
    room->hideControlBarWithAnimate(false);
    settle(room);
    fillPublicChat(*room);
    room->parseResponse(chatElement("20001", "夏夜", stringEncode("晚上一起合唱吗？"), true), 0);
    room->segmentedCtrl()->setSelectedSegmentIndex(tab);
    // The handler is called with the same index that the control was just given, so that the list
    // below changes along with the marked segment.
    room->segmentedControlClick(*room->segmentedCtrl(), tab);
    // settle() does not reach the table, and it ran before the chat was filled.
    room->tableView()->layer()->removeAllAnimations();
    return room;
}

// The list where the scene wants it, once it has followed the chat to its newest line.
void showTableAt(VLLiveRoomViewController& room, double offset) {
    // The wait comes first: an offset set while the list is still moving to its newest line would
    // be overridden. The layout afterwards places the cells for the new offset before the picture
    // is taken.
    SceneRenderer::runFor(1.0);
    room.tableView()->setContentOffset(CGPointMake(0, offset));
    room.tableView()->layoutIfNeeded();
}

void buildRoomPublicChat(UIWindow& window) {
    auto room = roomOnTab(window, 0);
    // The older half of the lines, where every kind of event stands.
    showTableAt(*room, 0);
}

void buildRoomPublicChatNewest(UIWindow& window) {
    auto room = roomOnTab(window, 0);
    auto& table = *room->tableView();
    // The offset that puts the last line at the bottom edge: content 900 high in a table 400 high
    // gives 500, while content 300 high would give -100 and is held at 0. It is computed before
    // showTableAt() starts its wait, so the content height has to be final when roomOnTab()
    // returns.
    showTableAt(*room, std::max(0.0, table.contentSize().height - table.bounds().size.height));
}

void buildRoomPrivateChat(UIWindow& window) {
    auto room = roomOnTab(window, 1);
    // Joins the private line from 20001 that roomOnTab() sent, giving one line from each of two
    // members. It arrives with the private tab already open.
    room->parseResponse(chatElement("20002", "Bo 白", stringEncode("排麦了吗？我在你后面"), true), 0);
}

void buildRoomAudience(UIWindow& window) {
    roomOnTab(window, 2);
}

void buildRoomQueue(UIWindow& window) {
    auto room = roomOnTab(window, 3);
    // 185 seconds is three minutes and five seconds, sent after the queue tab is open.
    room->parseResponse(systemElement({{"cmd", "notifylastmic"}, {"lastmic", "185"}}), 0);
}

void buildRoomKeyboard(UIWindow& window) {
    auto room = roomOnTab(window, 0);
    // As the chat button opens it for a logged-in user.
    auto& input = dynamic_cast<VLChatInputView&>(*room->chatInputView());
    input.setUserDataInfo({{"type", "public_all"}});
    input.becomeFirstResponder();
    input.setInputText("我来接一首《甜蜜蜜》[微笑]");
    // Raising the input can move the list, the shrinking view, the bar and the keyboard panel,
    // none of which settle() covers, so each is brought to rest here. The panel may be null and is
    // checked first.
    room->tableView()->layer()->removeAllAnimations();
    room->shrinkView()->layer()->removeAllAnimations();
    room->chatInputView()->layer()->removeAllAnimations();
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

// A member's card over the audience, its slide and the photo's blur done.
void buildUserCard(UIWindow& window, int64_t role, const char* uid) {
    // The uid must belong to a member still in the room after fillPublicChat(), so 30002 would not
    // do.
    auto room = roomOnTab(window, 2);
    // The viewer's role is set once entering and chat are done, so that they cannot replace it,
    // and before the card opens, because its buttons depend on it. SceneRoom's using declaration
    // makes setRole() callable here.
    room->setRole(role);
    room->showUserCard(room->findUserInfoWithUID(uid));
    SceneRenderer::runFor(1.0);
}

void buildOwnerCard(UIWindow& window) {
    buildUserCard(window, 80, "30001");
}

void buildMemberCardOfAdmin(UIWindow& window) {
    // A viewer with role 0 opens the card of 20002, who has role 40 in kMembers.
    buildUserCard(window, 0, "20002");
}

const char* const kAdminPhotos[] = {
    "http://image.lyrano.test/head/admin-0.jpg", "http://image.lyrano.test/head/admin-1.jpg",
    "http://image.lyrano.test/head/admin-2.jpg", "http://image.lyrano.test/head/admin-3.jpg"};

// The information reply as the service sends it: texts escaped once, administrators in order.
nlohmann::json roomInfoReply(int64_t secondsOnMic) {
    const char* const names[] = {"Bo 白", "小雨 Rain", "晚风吹过的海港 Harbor", "Mira"};
    nlohmann::json admins = nlohmann::json::array();
    // Runs i from 0 to 3, so names and kAdminPhotos both need four entries. For i = 2 the entry is
    // uid 20004, hot level 5, rich level 4 and the third photo. Storing each photo here means that
    // building the reply also fills the cache. The uids are not those of kMembers: 小雨 Rain is
    // 20003 here and 30001 there.
    for (int i = 0; i < 4; ++i) {
        storeLivePicture(kAdminPhotos[i], 80, 80, static_cast<uint32_t>(20 + i));
        admins.push_back({{"uid", 20002 + i},
                          {"nickname", stringEncode(names[i])},
                          {"photo", stringEncode(kAdminPhotos[i])},
                          {"hotlevel", 3 + i},
                          {"richlevel", 2 * i},
                          {"chatid", std::to_string(20002 + i)},
                          {"role", 40}});
    }
    return {{"status", 1},
            {"name", stringEncode("星河唱吧 · 夜曲")},
            {"logo", stringEncode(kPictures[0])},
            {"msg", stringEncode("今晚九点：情歌对唱专场，欢迎排麦！每首歌限时五分钟，请大家文明聊天。")},
            {"time_on_mic", secondsOnMic},
            {"admin", admins}};
}

// Answers its information request within the call, as SceneRoom does for entering. The seconds are
// kept in a field because fetchRoomInfo() takes no arguments and builds the reply when it is
// called.
class SceneRoomSettings : public VLChangeRoomInfoViewController {
public:
    SceneRoomSettings(bool owner, int64_t secondsOnMic)
        : VLChangeRoomInfoViewController("8866", owner), m_seconds(secondsOnMic) {}
    void fetchRoomInfo() override { showRoomInfo(roomInfoReply(m_seconds)); }

private:
    int64_t m_seconds;
};

void showSettings(UIWindow& window, bool owner, int64_t secondsOnMic) {
    // The logo in roomInfoReply() is this picture, and no room is entered here to cache it. The
    // administrators' photos are stored when the reply is built.
    storeLivePicture(kPictures[0], 640, 480, 5);
    auto settings = std::make_shared<SceneRoomSettings>(owner, secondsOnMic);
    auto nav = std::make_shared<UINavigationController>(settings);
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    settings->view();
    // Lets the screen's own animations run out instead of removing them layer by layer.
    SceneRenderer::runFor(1.0);
}

void buildOwnerSettings(UIWindow& window) {
    // 180 seconds is a limit of three minutes, which unfolds the limit row; the 0 of the read-only
    // scene leaves it folded.
    showSettings(window, true, 180);
}

void buildReadOnlySettings(UIWindow& window) {
    showSettings(window, false, 0);
}

void buildAdministrators(UIWindow& window) {
    auto admins = std::make_shared<std::vector<std::shared_ptr<VLChatMsgInfo>>>();
    // Reading a key that does not exist from a const json object is undefined, so the loop below
    // depends on roomInfoReply() always setting "admin".
    const nlohmann::json reply = roomInfoReply(0);
    for (const auto& admin : reply["admin"])
        admins->push_back(VLChatMsgInfo::initWithUserDict(admin));
    auto list = VLRoomManagerViewController::initWithIsOwner(true, "8866");
    // The rows are handed over before the view is loaded, so that the list has them from its first
    // layout.
    list->setDataArray(admins);
    auto nav = std::make_shared<UINavigationController>(list);
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    list->view();
    SceneRenderer::runFor(1.0);
}

void buildMoreMenu(UIWindow& window) {
    auto room = enteredRoom(window);
    // Clears the bars' fades before the menu opens; the menu's own animation then gets half a
    // second to finish.
    settle(room);
    room->moreBtnClick(*room->topBar());
    SceneRenderer::runFor(0.5);
}

// The room's public chat with a sheet over it that asks for a logged-in user.
void buildRoomSheet(UIWindow& window, void (VLLiveRoomViewController::*open)(), double seconds) {
    // A reference into the shared LoginManager, so the login outlasts this builder. It is filled
    // in before the room is made, and the room is therefore entered as 10001.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "scene";
    auto room = roomOnTab(window, 0);
    ((*room).*open)();
    SceneRenderer::runFor(seconds);
}

void buildReportSheet(UIWindow& window) {
    buildRoomSheet(window, &VLLiveRoomViewController::reportRoomBtnClick, 0.6);
}

void buildLiveInviteSheet(UIWindow& window) {
    buildRoomSheet(window, &VLLiveRoomViewController::inviteFriendsBtnClick, 0.8);
}

} // namespace

// A builder listed here takes the window and nothing else. Helpers with more parameters, such as
// buildUserCard(), showSettings() and buildRoomSheet(), need a small function of their own for
// each scene.
std::vector<ScreenshotScenes::Scene> liveScenes() {
    return {
        {"live-room", "the live room's header over a singer's picture with both bars shown", buildRoomHeader},
        {"live-room-time", "the live room's header with the bars hidden and the turn's time left",
         buildRoomTime},
        {"live-room-give-mic", "the live room's bottom bar titled 放麦 for the singer on the microphone",
         buildRoomGiveMic},
        {"live-room-call-to-sing", "the live room asking the user to sing within ten seconds",
         buildRoomCallToSing},
        {"live-room-public-chat",
         "the live room's public chat from its first lines: the notice, entering, chat to all and to one, a "
         "gift "
         "and the queue's events",
         buildRoomPublicChat},
        {"live-room-public-chat-newest",
         "the live room's public chat at its newest lines: moderation, a song's gifts, a new notice and a "
         "leave",
         buildRoomPublicChatNewest},
        {"live-room-private-chat", "the live room's private chat with a line from each of two members",
         buildRoomPrivateChat},
        {"live-room-audience",
         "the live room's audience: owner, administrator and members, then the guests' count",
         buildRoomAudience},
        {"live-room-queue", "the live room's microphone queue: the time left, the singer and a queued member",
         buildRoomQueue},
        {"live-room-keyboard", "the live room's list raised over the header while the chat input is up",
         buildRoomKeyboard},
        {"live-room-user-card", "the room's owner looking at a member's card: every button enabled",
         buildOwnerCard},
        {"live-room-user-card-admin",
         "an ordinary member looking at an administrator's card: the moderators' buttons disabled",
         buildMemberCardOfAdmin},
        {"live-room-settings",
         "the owner's room settings with the microphone limit unfolded and three "
         "administrators' pictures",
         buildOwnerSettings},
        {"live-room-settings-readonly", "a member's read-only room information with the limit row folded",
         buildReadOnlySettings},
        {"live-room-admins", "the owner's list of the room's administrators with their manage buttons",
         buildAdministrators},
        {"live-room-more-menu", "the room's more menu: favourite, room information and report",
         buildMoreMenu},
        {"live-room-report-sheet", "the sheet of reasons to report the room over its public chat",
         buildReportSheet},
        {"live-room-invite-sheet", "the sheet of the five apps to invite friends to the room through",
         buildLiveInviteSheet},
    };
}
