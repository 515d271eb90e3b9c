#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UICollectionView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PhotoBrowser;
class UIButton;
class UIImageView;
class UserInfo;
class VLAlbumCollectionViewCell;
class VLErrorView;

// One user's photo album as a grid of thumbnails; a tap opens the full-size
// pictures. In the logged-in user's own album (unless it was opened from a
// live room) the edit button enters ticking mode, and leaving it deletes the
// ticked pictures from the service. The ticks are kept by picture id, so a
// thumbnail scrolled away and back still shows its tick.
class AlbumViewController : public BaseViewController,
                            public UICollectionViewDataSource,
                            public UICollectionViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "sCollectionViewCellIdentify";
    static constexpr int kDeleteKind = 62;
    static constexpr double kThumbnailSide = 68;

    explicit AlbumViewController(std::shared_ptr<UserInfo> userInfo, bool isFromLiveRoom = false);

    void viewDidLoad() override;
    // Asks the service for the pictures; the answer goes to showUserPhotoList.
    virtual void fetchUserPhotoList();
    // The pictures as the list answer gives them: the grid shows them, or
    // the empty view when there are none.
    void showUserPhotoList(const std::vector<nlohmann::json>& photos);

    long numberOfItemsInSection(UICollectionView& view, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 NSIndexPath path) override;
    void didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;

    void selectPhoto(long index, VLAlbumCollectionViewCell& cell);
    void browserPhoto(long index, const std::shared_ptr<UIImageView>& sourceView);
    void deletePhotoBtnClick();
    void cancelEditBtnClick();
    void deletUserPhotoArray();

    const std::string& title() const { return m_title; }
    bool isInEditMode() const { return m_bInEditMode; }
    const std::vector<nlohmann::json>& userPhotoArray() const { return m_userPhotoArray; }
    const std::set<int64_t>& deletePhotoIds() const { return m_deletePhotoIds; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<UIButton>& deletePhotoBtn() const { return m_deletePhotoBtn; }
    const std::shared_ptr<UIButton>& cancelEditBtn() const { return m_cancelEditBtn; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    // The browser last opened, while it shows.
    std::shared_ptr<PhotoBrowser> shownBrowser() const;

private:
    bool isOwnAlbum() const;
    void makeCollectionView();
    void makeEditButtons();
    std::shared_ptr<UIButton> makeBarButton(const std::string& title, double x);
    void sendDelete();

    std::shared_ptr<UserInfo> m_curUserInfo;
    bool m_isFromLiveRoom = false;
    std::string m_title;
    std::vector<nlohmann::json> m_userPhotoArray;
    std::shared_ptr<UICollectionView> m_collectionView;
    std::map<long, std::weak_ptr<UIImageView>> m_imageViewDic;
    bool m_bInEditMode = false;
    std::set<int64_t> m_deletePhotoIds;
    std::shared_ptr<UIButton> m_deletePhotoBtn;
    std::shared_ptr<UIButton> m_cancelEditBtn;
    std::shared_ptr<VLErrorView> m_errorView;
    std::weak_ptr<PhotoBrowser> m_browser;
};
