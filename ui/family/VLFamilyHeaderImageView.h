#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class ListInfo;
class OpusBaseInfo;
class UIImageView;
class UILabel;
class VLFamilyHeaderImageView;
class VLFamilyInfo;
class VLMoreRankInfo;
class VLWebImageView;

// Told of a tap on a picture tile.
class VLFamilyHeaderImageViewDelegate {
public:
    virtual ~VLFamilyHeaderImageViewDelegate() = default;
    virtual void clickEvent(VLFamilyHeaderImageView& tile) = 0;
};

// A family's, user's or work's picture with its name on a dark strip at the
// foot, a video flag at the top right and, for the day's top families, a
// corner badge that sticks out over the top left. An empty tile reads
// "虚位以待".
class VLFamilyHeaderImageView : public UIView {
public:
    static constexpr const char* kEmptyName = "虚位以待";

    explicit VLFamilyHeaderImageView(CGRect frame = CGRectZero, bool showBadgeView = false);

    void setDelegate(std::weak_ptr<VLFamilyHeaderImageViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // The family's picture and name; a tile made with the badge shows it.
    void updateUIWithInfo(const std::shared_ptr<VLFamilyInfo>& family) { updateUIWithFamilyInfo(family); }
    void updateUIWithFamilyInfo(const std::shared_ptr<VLFamilyInfo>& family);
    void updateUIWithMoreRankInfo(const std::shared_ptr<VLMoreRankInfo>& rank);
    // A work: its decoded picture and title, with the video flag when it is one.
    void updateUIWithListInfo(const std::shared_ptr<OpusBaseInfo>& work);
    // A list entry: its picture and name as they come; no video flag.
    void updateUIWithListInfo(const std::shared_ptr<ListInfo>& entry);
    // Empties a tile that has no record: type 0 (works) shows the empty work
    // picture and drops the video flag, any other type the default picture and
    // leaves the flag as it was.
    void clearUIWithListInfoType(int32_t type);

    const std::shared_ptr<VLWebImageView>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<UIImageView>& badgeImageView() const { return m_badgeImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UIImageView>& nameBackgroundView() const { return m_nameBackgroundView; }
    const std::shared_ptr<UIImageView>& videoFlagView() const { return m_videoFlagView; }

    void layoutSubviews() override;

private:
    void loadPicture(const std::optional<std::string>& url);
    void clickEvent();

    bool m_showBadgeView = false;
    std::shared_ptr<UIImageView> m_nameBackgroundView;
    std::shared_ptr<UIImageView> m_videoFlagView;
    std::shared_ptr<VLWebImageView> m_webImageView;
    std::shared_ptr<UIImageView> m_badgeImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::weak_ptr<VLFamilyHeaderImageViewDelegate> m_delegate;
};
