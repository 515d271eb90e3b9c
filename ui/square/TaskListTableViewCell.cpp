/*
 * Lays out one task's row and carries its claim from the tap to the answer. setContent() stores
 * the record, sizes the labels from its text and sets the button from its state. doneButtonClick()
 * enters the task in a set shared with the list's other rows, sends the request, and on the answer
 * removes it, updates the record, redraws the row and tells the list. Since cells are reused, the
 * answer is tied to the task and not to the cell that was tapped. setClaimsUnderWay() has to come
 * before setContent(), which reads the set.
 */
#include "ui/square/TaskListTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cstdlib>

namespace {

constexpr int64_t kInProgress = 0;
constexpr int64_t kReady = 1;
constexpr int64_t kClaimed = 2;
constexpr double kLeft = 15;
constexpr double kTitleTop = 10;
constexpr double kTitleHeight = 25;
constexpr double kTextRightGap = 120;
// The description starts 35 points down, so 42 leaves 7 points under its last line.
constexpr double kFixedHeight = 42;
constexpr double kDetailFontSize = 13;
constexpr unsigned kDetailColor = 0x848484;

std::shared_ptr<UILabel> makeLabel(CGRect frame, double fontSize) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    return label;
}

// Measures with the same width and font as m_contentLabel, or the row height and the wrapped text
// would disagree. The 1e9 stands for unlimited height. On a screen 375 wide the text wraps at 255.
double detailHeight(const ListInfo& task) {
    return boundingRectWithSize(task.detail.value_or(""), CGSizeMake(screenWidth() - kTextRightGap, 1e9),
                                UIFont::systemFontOfSize(kDetailFontSize), 0)
        .size.height;
}

// A reward that is not a number counts as none.
int64_t rewardOf(const ListInfo& task) {
    return std::atoll(task.imageUrl.value_or("").c_str());
}

} // namespace

TaskListTableViewCell::TaskListTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double width = screenWidth();
    m_titleLabel = makeLabel(CGRectMake(kLeft, kTitleTop, 200, kTitleHeight), 15);
    contentView()->addSubview(m_titleLabel);
    m_coinLabel = makeLabel(CGRectMake(kLeft, 35, 200, 20), 15);
    m_coinLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_coinLabel);
    m_contentLabel = makeLabel(CGRectMake(kLeft, 35, width - kTextRightGap, 20), kDetailFontSize);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setTextColor(HexColor(kDetailColor));
    contentView()->addSubview(m_contentLabel);
    m_coinIcon =
        std::make_shared<UIImageView>(CGRectMake(CGRectGetMaxX(m_coinLabel->frame()) + 5, 35, 40, 20));
    m_coinIcon->setImage(imageFromCacheWithName("yun_coin"));
    contentView()->addSubview(m_coinIcon);
    m_doneButton = std::make_shared<UIButton>(CGRectZero);
    m_doneButton->addTarget(
        this, [this](UIControl&, UIEvent*) { doneButtonClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_doneButton);
}

double TaskListTableViewCell::heightForCellWithData(const ListInfo& task) {
    return detailHeight(task) + kFixedHeight;
}

// A null task is stored, so taps do nothing, but the views keep what they showed before.
void TaskListTableViewCell::setContent(std::shared_ptr<ListInfo> task) {
    m_listInfo = std::move(task);
    if (!m_listInfo)
        return;
    const ListInfo& info = *m_listInfo;
    // Sizing keeps a view's centre; each label keeps its top left and takes its text's width.
    m_titleLabel->setText(info.name.value_or(""));
    m_titleLabel->sizeToFit();
    const CGRect title = CGRectMake(kLeft, kTitleTop, m_titleLabel->frame().size.width, kTitleHeight);
    m_titleLabel->setFrame(title);
    m_coinLabel->setText(info.imageUrl.value_or(""));
    m_coinLabel->sizeToFit();
    // The reward follows the title's measured width: a title 60 wide ends at 75, so the coins
    // start at 85; if they are 20 wide, the icon starts at 110.
    const CGRect coin =
        CGRectMake(CGRectGetMaxX(title) + 10, title.origin.y, m_coinLabel->frame().size.width, title.size.height);
    m_coinLabel->setFrame(coin);
    m_coinIcon->setFrame(CGRectMake(CGRectGetMaxX(coin) + 5, coin.origin.y, 40, coin.size.height));
    CGRect detail = m_contentLabel->frame();
    detail.size.height = detailHeight(info);
    m_contentLabel->setFrame(detail);
    m_contentLabel->setText(info.detail.value_or(""));
    setButtonForState(info.digest);
    m_doneButton->setEnabled(!isClaiming(m_listInfo));
    // setButtonForState() has just set a whole new frame, so the vertical centring has to come
    // after it; only y is changed.
    CGPoint center = m_doneButton->center();
    center.y = heightForCellWithData(info) / 2;
    m_doneButton->setCenter(center);
}

// A state other than in progress or ready, an unknown one included, gets the claimed look set up
// first.
void TaskListTableViewCell::setButtonForState(int64_t state) {
    const double width = screenWidth();
    const char* image = "t_finishButton";
    const char* title = "已领取";
    CGRect frame = CGRectMake(width - 71 - 20, 15, 71, 28);
    if (state == kInProgress) {
        image = "t_taskingButton";
        title = "进行中";
        // This wider button touches the right screen edge, while the others stop 20 short of it.
        // It begins 2 points after the description's column ends.
        frame = CGRectMake(width - 103, 10, 103, 36);
    } else if (state == kReady) {
        image = "t_fetchingButton";
        title = "领取";
    }
    m_doneButton->setBackgroundImage(imageFromCacheWithName(image), UIControlStateNormal);
    m_doneButton->setTitle(title, UIControlStateNormal);
    m_doneButton->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    m_doneButton->setFrame(frame);
}

// Tasks are matched by pointer, so this works only while the rows share the list's own records.
bool TaskListTableViewCell::isClaiming(const std::shared_ptr<ListInfo>& task) const {
    return m_claimsUnderWay && m_claimsUnderWay->tasks.contains(task);
}

void TaskListTableViewCell::doneButtonClick() {
    // A copy is kept because the cell may be given another task before the answer comes.
    auto task = m_listInfo;
    if (!task || task->digest != kReady || isClaiming(task))
        return;
    // Entered before the request is sent, so the answer finds the task in the set whenever it
    // arrives.
    m_claimsUnderWay->tasks.insert(task);
    m_doneButton->setEnabled(false);
    VLAlertView::showLoadingHUD(kClaimingText);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The closure owns the task and the set but holds the cell weakly: the answer is still
    // recorded and the reward added when the row is gone.
    auto answered = [weakSelf, task, claims = m_claimsUnderWay](bool claimed) {
        // Erasing and marking come before the redraw, since setContent() reads both. After a
        // failure the state is still ready, so the button comes back on for another try.
        claims->tasks.erase(task);
        if (claimed)
            task->digest = kClaimed;
        if (auto self = std::static_pointer_cast<TaskListTableViewCell>(weakSelf.lock()))
            self->claimAnswered(task);
        if (claims->answered)
            claims->answered();
        if (claimed) {
            VLAlertView::dismiss();
            LoginManager::defaultManager().addQCCount(rewardOf(*task));
        } else {
            VLAlertView::showErrorHUD(kClaimFailedText);
        }
    };
    VLHTTPMatchAndTaskModel::defaultModel().fetchCompletionTaskGetCoin(
        task->rid, [answered](const std::optional<nlohmann::json>&) { answered(true); },
        [answered](const NSErrorPtr&) { answered(false); });
}

// The row may show another task by now; only the claimed task's own row changes.
void TaskListTableViewCell::claimAnswered(const std::shared_ptr<ListInfo>& task) {
    if (m_listInfo == task)
        setContent(task);
}
