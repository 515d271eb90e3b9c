#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/VLChatInputViewDelegate.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVLChatInputView;
class VLErrorView;
class VLFamilyDynamicCommentInfo;
class VLFamilyHomeDynamicInfo;

// One family post with all its comments under it. Members comment on the
// post or answer a comment through the input bar; administrators, the post's
// author and each comment's author delete comments by swipe or in the "编辑"
// mode. Opened from the family home with the home's own record, whose comment
// count it keeps, or from a notice with the post's id alone.
class VLFamilyHomeDynamicCommentViewController : public BaseViewController,
                                                 public UITableViewDataSource,
                                                 public UITableViewDelegate,
                                                 public VLChatInputViewDelegate,
                                                 public VLFamilyHomeDynamicTableViewCellDelegate {
public:
    static constexpr long kPostTag = 400;
    static constexpr long kCommentTag = 500;

    VLFamilyHomeDynamicCommentViewController(std::shared_ptr<VLFamilyHomeDynamicInfo> dynamicInfo,
                                             bool isAdmin, bool isMember);
    explicit VLFamilyHomeDynamicCommentViewController(std::shared_ptr<VLFamilyHomeDynamicInfo> dynamicInfo);
    // A post known by its id: the post is loaded, and the viewer's rights come
    // from the viewer's own relation to the post's family.
    explicit VLFamilyHomeDynamicCommentViewController(const std::string& did);
    ~VLFamilyHomeDynamicCommentViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void fetchCommentData();
    bool checkLoginState();
    bool canDeleteCommentAtIndex(int64_t index) const;
    void deleteCommentAtIndex(int64_t index);
    void commentButtonClick();
    void rightBtnClick(UIButton& sender) override;

    const std::shared_ptr<VLFamilyHomeDynamicInfo>& dynamicInfo() const { return m_dynamicInfo; }
    const std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>>& commentDataArray() const {
        return m_commentDataArray;
    }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIView>& chatInputView() const { return m_chatInputView; }
    IVLChatInputView* chatInput() const;
    const std::shared_ptr<UIButton>& commentButton() const { return m_commentButton; }
    // The "编辑" button once shown, else none.
    std::shared_ptr<UIButton> editButton() const;
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    bool isAdmin() const { return m_isAdmin; }
    bool isMember() const { return m_isMember; }

    // Table.
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView&, NSIndexPath path) override;
    void commitEditingStyle(UITableView&, UITableViewCellEditingStyle style, NSIndexPath path) override;

    // Input bar.
    void textFieldDone(IVLChatInputView& input) override;

    // Rows.
    void dynamicCellClickUserHeaderAtIndex(VLFamilyHomeDynamicTableViewCell& cell, int64_t index) override;
    void selectOpusWithIndex(int64_t index) override;

private:
    std::shared_ptr<VLFamilyHomeDynamicCommentViewController> self();
    void registerCells();
    void fetchOnePost();
    void takeRights(const std::shared_ptr<VLFamilyHomeDynamicInfo>& post);
    void applyEditRule();
    void showEditButton();
    bool isOwnUser(int64_t uid) const;
    void openInput(const std::string& placeholder, nlohmann::json target);
    void sendComment(const std::string& text, const std::string& tid);
    void commentSent(const std::string& text, const nlohmann::json& reply);
    void commentDeleted(int64_t aid);
    std::shared_ptr<UITableViewCell> postCell(UITableView& table);

    std::shared_ptr<VLFamilyHomeDynamicInfo> m_dynamicInfo;
    std::string m_did;
    std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>> m_commentDataArray;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIView> m_chatInputView;
    std::shared_ptr<UIButton> m_commentButton;
    std::shared_ptr<VLErrorView> m_errorView;
    bool m_isAdmin = false;
    bool m_isMember = false;
    bool m_isShowEditButton = false;
};
