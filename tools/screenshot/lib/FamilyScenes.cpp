#include "FamilyScenes.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/model/VLFamilyInfo.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSDate.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

#include <memory>
#include <string>

namespace {

const char* const kFamilyPicture = "http://image.lyrano.test/family/star-river.jpg";

void storePicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

void installNeighbours() {
    VLNeighbours::shared().resetForTesting();
    FamilyNeighbours::install();
}

double widthOf(UIWindow& window) {
    return window.bounds().size.width;
}

std::shared_ptr<VLFamilyInfo> starRiver() {
    auto family = std::make_shared<VLFamilyInfo>();
    family->fid = 10086;
    family->fname = "星河合唱团";
    family->fpic = kFamilyPicture;
    family->fbadge = "星河";
    family->levelnick = "部落";
    family->membercnt = 128;
    family->workcnt = 3456;
    family->wealthcnt = 98000;
    family->createTm = static_cast<int64_t>(NSDate::now()) - 400 * 86400;
    family->intro = "我们是一群热爱唱歌的朋友，每周五晚上一起开黑合唱。欢迎新朋友加入，一起把歌唱好！";
    return family;
}

// The family home's first row over the holder's dark header picture, on one of its pages.
void buildHeader(UIWindow& window, long page) {
    installNeighbours();
    storePicture(kFamilyPicture, 160, 160, 11);
    window.setBackgroundColor(UIColor::colorWithRed(0.28, 0.22, 0.3, 1));
    auto cell = std::make_shared<VLFamilyHomeHeaderViewCell>(UITableViewCellStyle::Default,
                                                             "familyHomeTableViewHeaderId");
    cell->setFrame(CGRectMake(0, 40, widthOf(window), VLFamilyHomeHeaderViewCell::kHeight));
    cell->updateCellWithData(starRiver());
    cell->setFamilyEditButtonHidden(false);
    window.addSubview(cell);
    cell->layoutIfNeeded();
    cell->headerScrollView()->setContentOffset(CGPointMake(widthOf(window) * static_cast<double>(page), 0));
}

} // namespace

std::vector<ScreenshotScenes::Scene> familyScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    scenes.push_back(
        {"family-header-picture",
         "the family home's header, first page: picture, name, id, level, badge and the leader's "
         "edit button",
         [](UIWindow& window) { buildHeader(window, 0); }});
    scenes.push_back({"family-header-counters", "the family home's header, second page: the four counters",
                      [](UIWindow& window) { buildHeader(window, 1); }});
    scenes.push_back({"family-header-intro", "the family home's header, third page: the introduction",
                      [](UIWindow& window) { buildHeader(window, 2); }});
    return scenes;
}
