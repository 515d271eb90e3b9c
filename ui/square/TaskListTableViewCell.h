#pragma once

#include "platform/ui/UITableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

class ListInfo;
class UIButton;
class UIImageView;
class UILabel;

// A task's row: the title with its reward in coins, the description below,
// and the button of its state (in progress, claim, claimed) centred in the
// row's height. The claim is sent from here; while a task's claim is under
// way its button is off, wherever the task is shown, so a second tap cannot
// send a second claim. The task record is the one of the screen's list.
class TaskListTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kClaimingText = "领取中";
    static constexpr const char* kClaimFailedText = "领取失败";
    // The tasks whose claims are under way, shared by the rows of one list,
    // and what the list does when one of them is answered.
    struct ClaimsUnderWay {
        std::set<std::shared_ptr<ListInfo>> tasks;
        std::function<void()> answered;
    };

    explicit TaskListTableViewCell(const std::string& reuseIdentifier);

    static double heightForCellWithData(const ListInfo& task);

    void setClaimsUnderWay(std::shared_ptr<ClaimsUnderWay> claims) { m_claimsUnderWay = std::move(claims); }
    void setContent(std::shared_ptr<ListInfo> task);
    void doneButtonClick();

    const std::shared_ptr<ListInfo>& listInfo() const { return m_listInfo; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIImageView>& coinIcon() const { return m_coinIcon; }
    const std::shared_ptr<UIButton>& doneButton() const { return m_doneButton; }

private:
    void setButtonForState(int64_t state);
    void claimAnswered(const std::shared_ptr<ListInfo>& task);
    bool isClaiming(const std::shared_ptr<ListInfo>& task) const;

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_coinLabel;
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIImageView> m_coinIcon;
    std::shared_ptr<UIButton> m_doneButton;
    std::shared_ptr<ListInfo> m_listInfo;
    std::shared_ptr<ClaimsUnderWay> m_claimsUnderWay = std::make_shared<ClaimsUnderWay>();
};
