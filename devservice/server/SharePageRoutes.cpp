#include "devservice/server/SharePageRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/community/CommunityStore.h"

namespace devservice {

namespace {

// Flowers are counted as 1000 - row * 7, so this can grow to 142 rows (6 flowers) before the count
// turns negative.
constexpr int kRankRows = 60;

// The banner address starts at the root, so the browser asks the share host for it; install
// answers that path with a redirect to the image host.
const char* const kStylesheet = R"(body { margin: 0; background: #fbf8f1; color: #333333; font-size: 15px; }
.banner { height: 160px; background: #e85d75 url(/web/banner_bg.png) repeat-x; text-align: center; }
.banner img { width: 120px; height: 120px; margin-top: 20px; border-radius: 8px; }
h1 { font-size: 20px; color: #e85d75; margin: 12px; }
.intro { margin: 12px; line-height: 22px; }
.intro img { float: right; width: 64px; height: 64px; margin-left: 8px; }
.join { display: block; margin: 12px; padding: 10px; background: #e85d75; color: #ffffff;
  text-align: center; border-radius: 6px; text-decoration: none; font-weight: bold; }
table.rank { width: 100%; border-collapse: collapse; }
table.rank td { border-bottom: 1px solid #d8d8d8; padding: 6px; }
table.rank img { width: 32px; height: 32px; border-radius: 16px; }
ul.rules li { margin: 4px 0; }
)";

// The page's bridge calls: each a navigation to the app's scheme.
const char* const kBridgeScript = R"(
function lyranoCall(action, query) { location.href = 'lyrano://' + action + (query ? '?' + query : ''); }
function nativeCall(object) { lyranoCall('jsCallNative', 'param=' + encodeURIComponent(JSON.stringify(object))); }
var lastLogin = null;
function feedback_isLogin(text) {
  lastLogin = JSON.parse(decodeURIComponent(text));
  document.title = document.title + ' - ' + lastLogin.uname;
}
function loginText() { return lastLogin ? JSON.stringify(lastLogin) : ''; }
)";

// Covers element text and double-quoted attributes. Single quotes pass through unchanged, so the
// result does not belong in a single-quoted attribute.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Makes a single-quoted JavaScript literal, quotes included: it's becomes 'it\'s'. The backslash
// is escaped as well, or one at the end of the text would swallow the closing quote.
std::string jsString(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace

// Appends the page from top to bottom. The title appears in two settings, each with its own
// escaping: escapeHtml in the markup and jsString in the script. Kind and id form both the page's
// own address and the picture names, so match 12 has the picture /pic/match12.jpg and the badge
// /pic/match12_badge.png.
std::string SharePageRoutes::eventPage(const std::string& kind, const std::string& id, const std::string& title,
                                       const std::string& imageBase, const std::string& shareBase) {
    std::string pageUrl = shareBase + "/" + kind + "/" + id;
    std::string picture = imageBase + "/pic/" + kind + id + ".jpg";
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
                       "</title>\n<link rel=\"stylesheet\" href=\"/web/event.css\">\n<script>" + kBridgeScript +
                       "</script></head><body>\n";
    html += "<div class=\"banner\"><img src=\"" + picture + "\"></div>\n";
    html += "<h1>" + escapeHtml(title) + "</h1>\n";
    html += "<div class=\"intro\"><img src=\"" + imageBase + "/pic/" + kind + id +
            "_badge.png\">澜韵欢迎每一位爱唱歌的朋友参加本次活动。报名后演唱比赛曲目，作品得到的鲜花越多，名次越靠前。"
            "比赛结束后我们会公布获奖名单，并通过您留下的手机号码联系您。</div>\n";
    html += "<a class=\"join\" href=\"lyrano://joinMatch?id=" + id + "\">我要报名</a>\n";
    // shareEvent is defined in the script at the end of the body; that is soon enough, since the
    // name is looked up only when the link is tapped.
    html += "<a class=\"join\" href=\"javascript:shareEvent()\">分享给好友</a>\n";
    html += "<ul class=\"rules\"><li>每人可上传多首作品</li><li>作品须为本人演唱</li><li>比赛期间请勿刷票</li></ul>\n";
    html += "<table class=\"rank\">\n";
    // The ranking is computed from the row number alone, so a page looks the same on every
    // request.
    for (int row = 1; row <= kRankRows; ++row) {
        // Cycles through the six uids 10001 to 10006: row 1 gives 10002, row 5 gives 10006 and row
        // 6 is back at 10001.
        int uid = 10001 + (row % 6);
        // Row 1 links work 70001 and shows 993 flowers; row 60 links work 70060 and shows 580. The
        // count falls with each row, which keeps the order of a ranking.
        html += "<tr><td>" + std::to_string(row) + "</td><td><img src=\"" + imageBase + "/pic/u" +
                std::to_string(uid) + "s.jpg\"></td><td><a href=\"lyrano://userCenter?uid=" + std::to_string(uid) +
                "\">歌手" + std::to_string(uid) + "</a></td><td><a href=\"lyrano://workDetail?kid=" +
                std::to_string(70000 + row) + "\">参赛作品 第" + std::to_string(row) +
                "首</a></td><td>鲜花 " + std::to_string(1000 - row * 7) + "</td></tr>\n";
    }
    html += "</table>\n<script>\n";
    // jsString makes the title a script literal, and encodeURIComponent then encodes it in the
    // browser, so an & in a title does not split the query.
    html += "lyranoCall('pageTitle', 'text=' + encodeURIComponent(" + jsString(title) + "));\n";
    html += "nativeCall({action: 'control_isLogin'});\n";
    // Only defines the function; the share data goes to the app when the link is tapped. The same
    // title, page address and picture fill the fields of the different share targets.
    html += "function shareEvent() {\n";
    html += "nativeCall({action: 'control_share', title: " + jsString(title) +
            ", content: " + jsString("快来参加" + title) + ", url: " + jsString(pageUrl) +
            ", imageurl: " + jsString(picture) + ", weibo: " + jsString(title + " " + pageUrl) +
            ", qqspace: " + jsString(title) + ", wxmsg: " + jsString(title) + ", wxdes: " +
            jsString("一起来唱歌") + "});\n}\n";
    html += "</script>\n</body></html>\n";
    return html;
}

// The handlers keep a reference to service, so it has to outlive the routes registered here.
void SharePageRoutes::install(DevService& service) {
    service.addRoute({"share", "/web/event.css", [](const httplib::Request&, httplib::Response& response) {
                          response.set_content(kStylesheet, "text/css; charset=utf-8");
                      }});
    service.addRoute({"share", "/web/banner_bg.png", [&service](const httplib::Request&, httplib::Response& response) {
                          response.set_redirect(service.baseUrl("image") + "/web/banner_bg.png");
                      }});
    // Each handler captures its own copy of kind, because the loop variable is gone by the time a
    // request arrives.
    for (std::string kind : {"match", "activity"}) {
        CommunityStore::route(
            service, "share", "/" + kind + "/",
            [&service, kind](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
                // Skips the kind and its two slashes: for /match/12 that is 5 + 2 = 7 characters,
                // leaving "12". A bare /match/ leaves an empty id.
                std::string id = request.path.substr(kind.size() + 2);
                // A match takes its title from the matches table, with the id bound as a
                // parameter. An activity starts with an empty title and can only get one from the
                // check below.
                std::string title =
                    kind == "match" ? store.scalar("SELECT text FROM matches WHERE bid = ?", {id}) : "";
                // Activities have no lookup: an id made only of digits gets a title built from it,
                // so /activity/7 always has a page. An empty id or one with other characters keeps
                // the title empty and ends in the 404.
                if (kind == "activity" && !id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
                    title = "澜韵夏日活动 " + id;
                if (title.empty()) {
                    response.status = 404;
                    response.set_content("<html><body><h1>404</h1><p>没有这个页面</p></body></html>",
                                         "text/html; charset=utf-8");
                    return;
                }
                response.set_content(eventPage(kind, id, title, service.baseUrl("image"), service.baseUrl("share")),
                                     "text/html; charset=utf-8");
            });
    }
}

} // namespace devservice
