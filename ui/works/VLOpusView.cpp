/*
 * Shows one work as a name, a picture and either an author line or counters, a choice fixed by the
 * style at construction. The update methods take different kinds of record and pass their values
 * to the same small setters. setSinger() and setCounters() do nothing when the style built no view
 * for them, so a fill may call both without asking for the style. layoutSubviews() places the
 * parts from the bounds alone, whatever they contain.
 */
#include "ui/works/VLOpusView.h"

#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ModelReader.h"
#include "base/model/OpusInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/works/VLWorkPopularView.h"

namespace {

constexpr double kInset = 5;
constexpr double kOpusTextLeft = 10;
constexpr double kNameHeight = 20;
constexpr double kSingerHeight = 20;
constexpr double kCountersHeight = 15;
constexpr double kPlaySymbolSide = 24;

// Treats an empty text like a missing one, so that a chain of fallbacks needs a single test.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

} // namespace

VLOpusView::VLOpusView(CGRect frame, int32_t style) : UIView(frame), m_style(style) {
    setBackgroundColor(VLColorConfig::colorWithCellBackground());
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(VLColorConfig::colorWithLine());

    m_nameLabel = std::make_shared<VLImageLabel>();
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_nameLabel->setTitleColor(VLColorConfig::colorWithFont());
    m_nameLabel->setImageOnLeft(false);
    m_nameLabel->setImage(imageFromCacheWithName("opus_ismvflag"));
    // The mark stays hidden until a fill reports a video.
    m_nameLabel->setImageHide(true);
    m_nameLabel->setTitle("歌曲名称");
    addSubview(m_nameLabel);

    // Just one of m_userNameLabel and m_popularView is made, and the other stays null for the
    // view's whole life. Code that uses either must test it first.
    if (m_style == kStyleSinger) {
        m_userNameLabel = std::make_shared<UILabel>();
        m_userNameLabel->setFont(UIFont::systemFontOfSize(12));
        m_userNameLabel->setTextColor(VLColorConfig::colorWithUserName());
        m_userNameLabel->setText("作者");
        addSubview(m_userNameLabel);
    } else {
        m_popularView = std::make_shared<VLWorkPopularView>();
        m_popularView->setFont(UIFont::systemFontOfSize(8));
        addSubview(m_popularView);
    }

    m_opusImageView = std::make_shared<VLWebImageView>();
    m_opusImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    m_opusImageView->layer()->setCornerRadius(4);
    m_opusImageView->layer()->setBorderWidth(1);
    m_opusImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_opusImageView->layer()->setShadowColor(UIColor::blackColor());
    m_opusImageView->layer()->setShadowOpacity(0.25);
    m_opusImageView->layer()->setShadowOffset({0, 1});
    m_opusImageView->layer()->setShadowRadius(2);
    addSubview(m_opusImageView);

    m_playImageView = std::make_shared<UIImageView>(imageFromCacheWithName("family_home_opus_play"));
    m_opusImageView->addSubview(m_playImageView);
}

void VLOpusView::updateWithData(const nlohmann::json& data) {
    if (data.is_null())
        return;
    // The two styles are fed by entries with different keys, and only "title" and "pic" are
    // decoded here.
    if (m_style == kStyleCounters) {
        setName(ModelReader::decoded(data, "title"));
        setCounters(ModelReader::integer(data, "play"), ModelReader::integer(data, "gift"),
                    ModelReader::integer(data, "trans"), ModelReader::integer(data, "comment"));
        // A missing address is set as "" rather than skipped, so m_pictureUrl does not keep the
        // former work's.
        setPicture(ModelReader::decoded(data, "pic").value_or(""));
    } else {
        setName(ModelReader::text(data, "opusname"));
        setSinger(ModelReader::text(data, "username"));
        setPicture(ModelReader::text(data, "opusImageUrl").value_or(""));
    }
    setVideoMark(ModelReader::integer(data, "ismv") > 0);
}

void VLOpusView::updateWithOpusInfo(const std::shared_ptr<OpusInfo>& info) {
    if (!info)
        return;
    setName(info->title);
    setSinger(info->uname);
    setCounters(info->playCnt, info->giftCnt, info->transCnt, info->commCnt);
    // front() needs a list that is not empty. Without pictures the one shown before stays.
    if (!info->piclist.empty())
        setPicture(info->piclist.front());
    setVideoMark(info->isVideo);
}

void VLOpusView::updateWithFriendDynamic(const std::shared_ptr<FriendsDynamicInfo>& info) {
    if (!info)
        return;
    setName(info->name);
    setCounters(info->playCnt, info->giftCnt, info->transCnt, info->commentCnt);
    // The work's own picture comes first, then oavatar, then avatar. With pic "" and oavatar
    // "a.png" the result is "a.png". The last choice needs no nonEmpty(), because value_or("")
    // below makes missing and empty the same.
    auto picture = nonEmpty(info->pic);
    if (!picture)
        picture = nonEmpty(info->oavatar);
    if (!picture)
        picture = info->avatar;
    setPicture(picture.value_or(""));
    setVideoMark(info->ismv > 0);
}

void VLOpusView::updateWithFamilyDynamicInfo(const std::shared_ptr<VLFamilyDynamicInfo>& info) {
    if (!info) {
        // Only the singer style has its texts and picture emptied; the counters style just loses
        // its mark.
        if (m_style == kStyleSinger) {
            m_nameLabel->setTitle("");
            m_userNameLabel->setText("");
            setPicture("");
        }
        setVideoMark(false);
        return;
    }
    // From this record a view in the counters style takes the video mark and nothing else.
    if (m_style == kStyleSinger) {
        setName(info->wname);
        // Of the three texts only uname is decoded here; wname and wpic are used as they come.
        setSinger(ModelReader::decode(info->uname));
        setPicture(info->wpic.value_or(""));
    }
    setVideoMark(info->ismv);
}

bool VLOpusView::videoMarkShown() const {
    // Read from the label's image view instead of a flag of its own, so the answer cannot drift
    // from what is set there.
    return !m_nameLabel->imgView()->isHidden();
}

void VLOpusView::setName(const std::optional<std::string>& name) {
    // A missing name clears the label, so a view that is filled again does not show the previous
    // work's name.
    m_nameLabel->setTitle(name.value_or(""));
}

void VLOpusView::setSinger(const std::optional<std::string>& singer) {
    if (m_userNameLabel)
        m_userNameLabel->setText(singer.value_or(""));
}

void VLOpusView::setCounters(int64_t plays, int64_t gifts, int64_t forwards, int64_t comments) {
    if (!m_popularView)
        return;
    m_popularView->setListenCount(plays);
    m_popularView->setGiftCount(gifts);
    m_popularView->setForwardCount(forwards);
    m_popularView->setCommentCount(comments);
}

void VLOpusView::setPicture(const std::string& url) {
    // Kept before loading starts, so it names the picture asked for even if that one does not
    // arrive.
    m_pictureUrl = url;
    m_opusImageView->sd_setImageWithURL(url, imageFromCacheWithName("defaultImage"),
                                        platform::kWebImageRetryFailed, nullptr, nullptr);
}

void VLOpusView::setVideoMark(bool shown) {
    m_nameLabel->setImageHide(!shown);
}

void VLOpusView::layoutSubviews() {
    const double width = bounds().size.width, height = bounds().size.height;
    // In bounds of 300 by 60 the side is 60 - 10 = 50 and the picture starts at 300 - 5 - 50 =
    // 245. A height under 10 would make the side negative, hence the floor of 0.
    const double side = std::max(0.0, height - 2 * kInset);
    const double pictureX = width - kInset - side;
    m_opusImageView->setFrame(CGRectMake(pictureX, kInset, side, side));
    // The symbol is a subview of the picture, so it is centred in the picture's own coordinates:
    // (50 - 24) / 2 = 13 from each edge.
    m_playImageView->setFrame(CGRectMake((side - kPlaySymbolSide) / 2, (side - kPlaySymbolSide) / 2,
                                         kPlaySymbolSide, kPlaySymbolSide));
    // The last 10 is the gap before the picture; in the 300 by 60 example the text gets 245 - 10 -
    // 10 = 225.
    const double textWidth = std::max(0.0, pictureX - kOpusTextLeft - 10);
    m_nameLabel->setFrame(CGRectMake(kOpusTextLeft, kInset, textWidth, kNameHeight));
    // The lower line is measured up from the bottom edge: at height 60 the singer starts at 60 - 5
    // - 20 = 35, the counters at 60 - 5 - 15 = 40.
    if (m_userNameLabel)
        m_userNameLabel->setFrame(
            CGRectMake(kOpusTextLeft, height - kInset - kSingerHeight, textWidth, kSingerHeight));
    if (m_popularView)
        m_popularView->setFrame(
            CGRectMake(kOpusTextLeft, height - kInset - kCountersHeight, textWidth, kCountersHeight));
}
