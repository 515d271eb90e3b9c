#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EmojiLabel;
class PhotoBrowser;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class VLFamilyDynamicCommentInfo;
class VLFamilyHomeDynamicInfo;
class VLFamilyHomeDynamicTableViewCell;
class VLWebImageView;

// What a post row tells its holder, each with the row's index; every call is optional.
class VLFamilyHomeDynamicTableViewCellDelegate {
public:
    virtual ~VLFamilyHomeDynamicTableViewCellDelegate() = default;
    virtual void deleteItemWithIndex(int64_t /*index*/) {}
    virtual void selectOpusWithIndex(int64_t /*index*/) {}
    virtual void commentItemWithIndex(int64_t /*index*/) {}
    virtual void userHeaderClickWithIndex(int64_t /*index*/) {}
    virtual void showTopWithIndex(int64_t /*index*/) {}
    virtual void dynamicCellClickUserHeaderAtIndex(VLFamilyHomeDynamicTableViewCell&, int64_t /*index*/) {}
};

// One family post, or in its second layout one comment on a post. A post
// shows the author, the share title and how long ago, the work box or up to
// nine pictures, the text with its faces, and the comment, delete and pin
// buttons by the viewer's rights. A tapped picture opens the full pictures
// in the photo browser. Post rows and comment rows keep to different reuse
// identifiers: the views of one layout stay when a row takes the other.
class VLFamilyHomeDynamicTableViewCell : public VLBaseTableViewCell {
public:
    // The work box has this tag and the pictures the following ones, in the
    // order of their addresses; other views of the row keep below it.
    static constexpr long kOpusViewTag = 1020;
    static constexpr long kFirstImageTag = 1021;
    static constexpr size_t kMaxImages = 9;

    // Everything a post row shows.
    struct Post {
        std::string avatarUrl;
        std::string userName;
        std::string shareTitle;
        std::string content;
        int64_t commentCount = 0;
        bool isMine = false;
        int64_t date = 0; // seconds since 1970
        std::string opusTitle;
        std::optional<std::string> opusArtist;
        std::optional<std::string> opusImage;
        bool opusIsMv = false;
        std::vector<std::string> imageArray;
        bool isAdmin = false;
        bool isTop = false;
    };

    VLFamilyHomeDynamicTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLFamilyHomeDynamicTableViewCell() override;

    // A post of type 1 or 3 with its work box, any other with its pictures.
    void updateCellWithDynamicInfo(const VLFamilyHomeDynamicInfo& info, const std::string& shareTitle,
                                   bool isMine, bool isAdmin);
    void updateCellWithAvatarUrl(const Post& post);
    // The comment layout, for a std::shared_ptr<VLFamilyDynamicCommentInfo>.
    void updateCellWithData(const std::any& data) override;
    void updateCellWithComment(const VLFamilyDynamicCommentInfo& comment);

    void setRowIndex(int64_t index, std::weak_ptr<VLFamilyHomeDynamicTableViewCellDelegate> delegate);
    void setDelegate(std::weak_ptr<VLFamilyHomeDynamicTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    int64_t rowIndex() const { return m_rowIndex; }
    void setCommentButtonHidden(bool hidden);

    // Row heights from the text alone, at the screen's width: a post without
    // pictures (with a work box unless isOnlyText), a post with pictures, a comment.
    static double getHeightWithContent(const std::string& content, bool isOnlyText);
    static double getHeightWithContent(const std::string& content, int32_t imageArrayCount);
    static double getCommentHeightWithContent(const std::string& content);
    // The size a lone picture of imageSize takes on a screen of screenWidth.
    static CGSize singlePictureSize(CGSize imageSize, double screenWidth);
    // The full picture of a thumbnail address: the last "_s" taken out.
    static std::string fullPictureUrl(const std::string& thumbnailUrl);

    const std::vector<std::string>& imageUrlArray() const { return m_imageUrlArray; }
    const std::shared_ptr<UIView>& cardView() const { return m_backgroundView; }
    const std::shared_ptr<VLWebImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<UILabel>& nickNameLabel() const { return m_nickNameLabel; }
    const std::shared_ptr<UILabel>& dynamicMessage() const { return m_dynamicMessage; }
    const std::shared_ptr<UIButton>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<UIButton>& showTopButton() const { return m_showTopButton; }
    const std::shared_ptr<UIImageView>& topFlagImageView() const { return m_topFlagImageView; }
    const std::shared_ptr<UIButton>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<EmojiLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UILabel>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<UILabel>& toUserNameLabel() const { return m_toUserNameLabel; }
    const std::shared_ptr<UILabel>& replayLabel() const { return m_replayLabel; }
    // The browser the last picture tap opened.
    std::shared_ptr<PhotoBrowser> photoBrowser() const { return m_browser.lock(); }

private:
    void removeTaggedViews();
    void makeAvatar(CGRect frame, const std::string& url);
    void makeNameLabel(double x, const std::string& name);
    void makeDateLabel(CGRect frame, int64_t date);
    void makeContentLabel(CGRect frame, const std::string& content);
    void layoutTitleLine(const std::string& shareTitle);
    double addOpusBox(double y, const Post& post);
    double addPictures(double top);
    void fitSinglePicture(UIImageView& view, const std::shared_ptr<UIImage>& image);
    double layoutButtons(double y, const Post& post);
    std::shared_ptr<UIButton> makeRedButton(const std::string& title);
    void layoutReplyTarget(const VLFamilyDynamicCommentInfo& comment);
    void fitNameBeforeDate(bool withReply);

    void userHeaderClick();
    void selectOpus();
    void commentButtonClick();
    void deleteButtonClick();
    void showTopButtonClick();
    void selectImage(long tag);

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<VLWebImageView> m_avatarImageView;
    std::shared_ptr<UILabel> m_nickNameLabel;
    std::shared_ptr<UILabel> m_dynamicMessage;
    std::shared_ptr<UIButton> m_commentButton;
    std::shared_ptr<UIButton> m_showTopButton;
    std::shared_ptr<UIImageView> m_topFlagImageView;
    std::shared_ptr<UIButton> m_deleteButton;
    std::shared_ptr<EmojiLabel> m_contentLabel;
    std::shared_ptr<UILabel> m_dateLabel;
    std::shared_ptr<UILabel> m_toUserNameLabel;
    std::shared_ptr<UILabel> m_replayLabel;
    int64_t m_rowIndex = 0;
    std::vector<std::string> m_imageUrlArray;
    std::weak_ptr<VLFamilyHomeDynamicTableViewCellDelegate> m_delegate;
    bool m_commentButtonHidden = false;
    std::weak_ptr<PhotoBrowser> m_browser;
};
