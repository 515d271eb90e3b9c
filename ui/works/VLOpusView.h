#pragma once

#include "app/neighbours/IVLOpusView.h"
#include "platform/ui/UIView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FriendsDynamicInfo;
class OpusInfo;
class UIImageView;
class UILabel;
class VLFamilyDynamicInfo;
class VLImageLabel;
class VLWebImageView;
class VLWorkPopularView;

// A work in one line of a list: its name (with the video mark after it) and,
// below, either the singer (style 0) or the four counters (style 1), with
// the work's picture as a framed square on the right. Each fill sets only
// the parts its style has.
class VLOpusView : public UIView, public IVLOpusView {
public:
    static constexpr int32_t kStyleSinger = 0;
    static constexpr int32_t kStyleCounters = 1;

    explicit VLOpusView(CGRect frame = CGRectZero, int32_t style = kStyleSinger);

    int32_t style() const { return m_style; }

    // A list entry: style 1 reads "title", "pic" (both escaped) and the
    // counters "play", "gift", "trans", "comment"; style 0 "opusname",
    // "username" and "opusImageUrl"; both "ismv". Nothing for a null entry.
    void updateWithData(const nlohmann::json& data) override;
    void updateWithOpusInfo(const std::shared_ptr<OpusInfo>& info) override;
    void updateWithFriendDynamic(const std::shared_ptr<FriendsDynamicInfo>& info) override;
    // No record empties the name, the singer and the picture and hides the mark.
    void updateWithFamilyDynamicInfo(const std::shared_ptr<VLFamilyDynamicInfo>& info) override;

    const std::shared_ptr<VLImageLabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLWorkPopularView>& popularView() const { return m_popularView; }
    const std::shared_ptr<VLWebImageView>& opusImageView() const { return m_opusImageView; }
    bool videoMarkShown() const;
    // The address of the picture last asked for.
    const std::string& pictureUrl() const { return m_pictureUrl; }

    void layoutSubviews() override;

private:
    void setName(const std::optional<std::string>& name);
    void setSinger(const std::optional<std::string>& singer);
    void setCounters(int64_t plays, int64_t gifts, int64_t forwards, int64_t comments);
    void setPicture(const std::string& url);
    void setVideoMark(bool shown);

    int32_t m_style;
    std::string m_pictureUrl;
    std::shared_ptr<VLImageLabel> m_nameLabel;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<VLWorkPopularView> m_popularView;
    std::shared_ptr<VLWebImageView> m_opusImageView;
    std::shared_ptr<UIImageView> m_playImageView;
};
