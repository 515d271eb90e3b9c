/*
 * Plays a looping picture show as a chain of animated phases. Each phase ends by calling
 * displayShow, which starts the next one or lets the chain end once m_repeat is off. After the
 * opening load the order is open, run, turn and more, then open again. The phases share one set of
 * image views, three for each picture, and move them between a tall strip and the show itself, so
 * a phase relies on where the one before left them.
 */
#include "ui/Common/Views/VLImageDisplayView.h"

#include "base/Tools/VLLog.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"

namespace {

constexpr double kRunStepDelay = 2;
constexpr double kRunStepSeconds = 1;
constexpr double kRunSettleSeconds = 0.5;
constexpr double kRunOvershoot = 30;

void animate(double seconds, double delay, unsigned options, std::function<void()> changes,
             std::function<void()> then) {
    // The finished flag is dropped, so the next step follows even when an animation is cut short.
    UIView::animateWithDuration(seconds, delay, options, changes, [then = std::move(then)](bool) {
        if (then)
            then();
    });
}

void placeOnTop(UIView& parent, const std::shared_ptr<UIImageView>& view, CGRect frame) {
    view->removeFromSuperview();
    // The transform is cleared before the frame is set, because a view's frame is not meaningful
    // under a scale, and the turn phase puts one on the first picture.
    view->setTransform(CGAffineTransformIdentity);
    view->setFrame(frame);
    parent.addSubview(view);
}

} // namespace

VLImageDisplayView::VLImageDisplayView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
}

VLImageDisplayView::VLImageDisplayView(CGRect frame, const VLPictureList& images, const std::string& title,
                                       const std::string& singer)
    : VLImageDisplayView(frame) {
    setImageArray(images, title, singer);
}

// The phases' blocks hold the show weakly: the covers and strips they animate
// belong to the show, so a strong hold would keep a show taken down mid-phase
// alive through its own layers.
std::weak_ptr<VLImageDisplayView> VLImageDisplayView::weakSelf() {
    return std::static_pointer_cast<VLImageDisplayView>(shared_from_this());
}

std::shared_ptr<UIImageView> VLImageDisplayView::imageViewAt(size_t index) const {
    return index < m_imageViewArray.size() ? m_imageViewArray[index] : nullptr;
}

void VLImageDisplayView::setImageArray(const VLPictureList& images, const std::string& title,
                                       const std::string& singer) {
    // The show starts over from loading, but m_isrunning is left alone: a phase still under way
    // ends by itself and then goes on with the new list if start was called meanwhile.
    m_displayModel = 1;
    m_imageArray = images;
    for (const auto& view : m_imageViewArray)
        view->removeFromSuperview();
    m_imageViewArray.clear();
    auto placeholder = imageFromCacheWithName("defaultImage");
    for (const auto& picture : m_imageArray) {
        // A view has one parent and one place at a time, so a picture needs copies to appear
        // beside itself. Views 3p, 3p + 1 and 3p + 2 belong to picture p: picture 2 has views 6, 7
        // and 8.
        for (int copy = 0; copy < 3; ++copy) {
            auto view = std::make_shared<UIImageView>(bounds());
            view->setContentMode(UIViewContentMode::ScaleAspectFill);
            view->setClipsToBounds(true);
            showPictureItem(view, picture, placeholder);
            m_imageViewArray.push_back(view);
        }
    }
    if (!title.empty())
        updateCaptions(title, singer);
    m_repeat = false;
    if (!m_runImageView) {
        m_runImageView = std::make_shared<UIView>();
        setClipsToBounds(true);
    }
}

// The labels get no parent here; displayLoad puts them on the black cover.
void VLImageDisplayView::updateCaptions(const std::string& title, const std::string& singer) {
    CGRect titleRect = RectCenteredSize(bounds(), static_cast<float>(width(*this)), 30);
    RectOffsetY(&titleRect, -25);
    if (!m_titleLabel) {
        m_titleLabel = std::make_shared<UILabel>(titleRect);
        m_titleLabel->setTextColor(UIColor::whiteColor());
        m_titleLabel->setTextAlignment(NSTextAlignment::Center);
        m_titleLabel->setFont(UIFont::systemFontOfSize(19));
    }
    m_titleLabel->setText(title);
    if (singer.empty())
        return;
    if (!m_singerLabel) {
        m_singerLabel = std::make_shared<UILabel>(RectBelow(titleRect, 20, 5));
        m_singerLabel->setTextColor(UIColor::whiteColor());
        m_singerLabel->setTextAlignment(NSTextAlignment::Center);
        m_singerLabel->setFont(UIFont::systemFontOfSize(15));
    }
    m_singerLabel->setText(singer);
}

void VLImageDisplayView::start() {
    if (m_repeat)
        return;
    m_repeat = true;
    // After a stop and a start within one phase m_isrunning is still set, so the old chain simply
    // goes on and no second one begins beside it.
    if (!m_isrunning)
        displayShow();
}

void VLImageDisplayView::stop() {
    // The current phase plays to its end; displayShow then sees the flag and ends the chain.
    m_repeat = false;
}

void VLImageDisplayView::displayShow() {
    if (!m_repeat) {
        m_isrunning = false;
        return;
    }
    m_isrunning = true;
    // The value 6 wraps to 2, so loading plays once: 1, 2, 3, 4, 5, 2, 3 and so on.
    int32_t phase = m_displayModel > 5 ? 2 : m_displayModel;
    m_displayModel = phase + 1;
    // The later phases count on three pictures; with fewer, loading repeats instead.
    if (m_imageArray.size() < 3)
        phase = 1;
    switch (phase) {
    case 1:
        displayLoad();
        break;
    case 2:
        displayOpen();
        break;
    case 3:
        displayRun();
        break;
    case 4:
        displayTurn();
        break;
    default:
        displayMore();
        break;
    }
}

void VLImageDisplayView::makeBlackView() {
    m_blackView = std::make_shared<UIView>(bounds());
    m_blackView->setBackgroundColor(UIColor::blackColor());
}

void VLImageDisplayView::displayLoad() {
    VLLOG("+++++++++++displayLoad");
    if (!m_blackView)
        makeBlackView();
    // A cover that slid away in an earlier open comes back whole.
    m_blackView->setFrame(bounds());
    m_blackView->setAlpha(1);
    addSubview(m_blackView);
    if (m_titleLabel)
        m_blackView->addSubview(m_titleLabel);
    if (m_singerLabel)
        m_blackView->addSubview(m_singerLabel);
    addDots();
    DispatchQueue::main()->after(kLoadSeconds, [weak = weakSelf()] {
        if (auto view = weak.lock())
            view->displayShow();
    });
}

void VLImageDisplayView::addDots() {
    auto& random = VLRandomSource::shared();
    const int w = static_cast<int>(width(*this)), h = static_cast<int>(height(*this));
    for (int i = 0; i < kDots; ++i) {
        const double side = random.uniform(0, 5);
        const double x = random.uniform(0, std::max(0, w - 1)), y = random.uniform(0, std::max(0, h - 1));
        auto dot = std::make_shared<UIView>(CGRectMake(x, y, side, side));
        dot->setBackgroundColor(UIColor::whiteColor());
        dot->setAlpha(0);
        dot->layer()->setCornerRadius(side / 2);
        m_blackView->addSubview(dot);
        // The dot's own layer keeps these blocks until they run: they hold it weakly,
        // so a show taken down mid-fade frees its dots.
        std::weak_ptr<UIView> weak = dot;
        // Dots light up one after another: for i = 4 the delay is 0.6 s, so that dot is fully lit
        // at 1.6 s and gone at 2.6 s.
        animate(
            1, 0.15 * i, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionAllowUserInteraction,
            [weak] {
                if (auto d = weak.lock())
                    d->setAlpha(1);
            },
            [weak] {
                animate(
                    1, 0, 0,
                    [weak] {
                        if (auto d = weak.lock())
                            d->setAlpha(0);
                    },
                    [weak] {
                        if (auto d = weak.lock())
                            d->removeFromSuperview();
                    });
            });
    }
}

void VLImageDisplayView::displayOpen() {
    VLLOG("+++++++++++displayOpen");
    // Right after loading the cover is still up, so the strip can be laid out beneath it at once.
    // In later rounds moveOutBlackView has taken the cover off, and it has to fade in first.
    if (m_blackView && m_blackView->superview().get() == this) {
        updateRunImageView();
        moveOutBlackView();
        return;
    }
    if (!m_blackView) {
        makeBlackView();
        addSubview(m_blackView);
    }
    showBlackViewAndMoveOut();
}

void VLImageDisplayView::showBlackViewAndMoveOut() {
    // The last opening left the cover slid up out of sight, so it returns in place but
    // transparent. The strip is rebuilt only after the fade, when the black hides the jump.
    m_blackView->setAlpha(0);
    m_blackView->setFrame(bounds());
    addSubview(m_blackView);
    animate(
        1, 0, 0, [cover = m_blackView] { cover->setAlpha(1); },
        [weak = weakSelf()] {
            if (auto view = weak.lock()) {
                view->updateRunImageView();
                view->moveOutBlackView();
            }
        });
}

void VLImageDisplayView::updateRunImageView() {
    const double w = width(*this), h = height(*this);
    const double n = static_cast<double>(m_imageViewArray.size());
    // View i lands at (1 - i) * h on screen, so view 1 shows, view 0 waits below and the rest
    // stack above. With 4 pictures n is 12: the strip's top is at -10h, and view 1, at 10h inside
    // it, comes out at 0.
    m_runImageView->setFrame(CGRectMake(0, 2 * h - n * h, w, n * h));
    for (size_t i = 0; i < m_imageViewArray.size(); ++i)
        placeOnTop(*m_runImageView, m_imageViewArray[i],
                   CGRectMake(0, (n - 1 - static_cast<double>(i)) * h, w, h));
    addSubview(m_runImageView);
    if (m_blackView)
        bringSubviewToFront(m_blackView.get());
}

void VLImageDisplayView::moveOutBlackView() {
    animate(
        1.2, 0, 0, [cover = m_blackView, h = height(*this)] { setTop(*cover, -h); },
        [weak = weakSelf()] {
            auto view = weak.lock();
            if (!view)
                return;
            // The captions come off so that later covers are plain, and removing the cover below
            // is what makes the next displayOpen fade it in again.
            if (view->m_titleLabel)
                view->m_titleLabel->removeFromSuperview();
            if (view->m_singerLabel)
                view->m_singerLabel->removeFromSuperview();
            view->m_blackView->removeFromSuperview();
            view->displayShow();
        });
}

void VLImageDisplayView::displayRun() {
    VLLOG("+++++++++++displayRun");
    // The first picture's middle copy is already showing, so one step fewer than there are
    // pictures reaches the last.
    runImageWithNum(static_cast<int>(m_imageArray.size()) - 1);
}

void VLImageDisplayView::runImageWithNum(int steps) {
    if (steps <= 0) {
        displayShow();
        return;
    }
    const double h = height(*this);
    auto strip = m_runImageView;
    // Three heights lead from one picture's middle copy to the next one's. The extra 30 points
    // uncover the third copy of that same picture, and the settling step takes them back. With its
    // wait of 2 s a step lasts 3.5 s.
    animate(
        kRunStepSeconds, kRunStepDelay, UIViewAnimationOptionAllowUserInteraction,
        [strip, h] { setTop(*strip, top(*strip) + 3 * h + kRunOvershoot); },
        // The strip's own layer keeps this completion while the step runs,
        // so the completion holds the strip weakly.
        [weak = weakSelf(), weakStrip = std::weak_ptr<UIView>(strip), steps] {
            auto strip = weakStrip.lock();
            if (!strip) {
                if (auto view = weak.lock())
                    view->displayShow();
                return;
            }
            animate(
                kRunSettleSeconds, 0, 0, [strip] { setTop(*strip, top(*strip) - kRunOvershoot); },
                [weak, steps] {
                    auto view = weak.lock();
                    if (!view)
                        return;
                    if (steps <= 1)
                        view->displayShow();
                    else
                        view->runImageWithNum(steps - 1);
                });
        });
}

void VLImageDisplayView::displayTurn() {
    VLLOG("+++++++++++displayTurn");
    const double h = height(*this), n = static_cast<double>(m_imageViewArray.size());
    auto strip = m_runImageView;
    // At h - n * h view 0 fills the show: with 4 pictures the strip goes from -h to -11h, back
    // past the pictures in reverse.
    animate(
        2, 2, 0, [strip, h, n] { setTop(*strip, h - n * h); },
        [weak = weakSelf(), strip] {
            strip->removeFromSuperview();
            auto view = weak.lock();
            if (!view)
                return;
            auto first = view->imageViewAt(0);
            if (!first) {
                view->displayShow();
                return;
            }
            placeOnTop(*view, first, view->bounds());
            // The completion holds the picture: a list emptied meanwhile drops the show's own
            // hold, and a layer gone with its animation would never end the phase.
            animate(
                2, 0, 0, [first] { first->setTransform(CGAffineTransformMakeScale(2, 2)); },
                [weak, first] {
                    if (auto view = weak.lock())
                        view->displayShow();
                });
        });
}

std::array<int, 3> VLImageDisplayView::getRandomIndex(int n) {
    // Picture 0 has the top left quarter to itself and is not chosen here. With three pictures
    // only 1 and 2 are left, so 1 comes twice.
    if (n <= 3)
        return {1, 2, 1};
    auto& random = VLRandomSource::shared();
    const int first = random.uniform(1, n - 2);
    int second = random.uniform(1, n - 2);
    if (second == first)
        second = first + 1;
    int third = random.uniform(1, n - 2);
    // Steps to the next number, from n - 1 back to 1, until one is free. With n = 4, first 2 and
    // second 3, a drawn 2 goes to 3 and then to 1.
    while (third == first || third == second)
        third = third + 1 > n - 1 ? 1 : third + 1;
    return {first, second, third};
}

void VLImageDisplayView::displayMore() {
    VLLOG("+++++++++++displayMore");
    const double w = width(*this), h = height(*this);
    const auto numbers = getRandomIndex(static_cast<int>(m_imageArray.size()));
    // The third number picks the third copy, so a repeated picture still gets a view of its own:
    // {1, 2, 1} gives views 4, 7 and 5.
    const size_t chosen[3] = {static_cast<size_t>(3 * numbers[0] + 1),
                              static_cast<size_t>(3 * numbers[1] + 1),
                              static_cast<size_t>(3 * numbers[2] + 2)};
    const CGRect quarters[3] = {CGRectMake(w / 2, 0, w / 2, h / 2), CGRectMake(0, h / 2, w / 2, h / 2),
                                CGRectMake(w / 2, h / 2, w / 2, h / 2)};
    std::vector<std::shared_ptr<UIImageView>> quarterViews;
    for (int i = 0; i < 3; ++i) {
        auto view = imageViewAt(chosen[i]);
        quarterViews.push_back(view);
        if (view)
            placeOnTop(*this, view, quarters[i]);
    }
    // One of the three quarters, picked at random, grows over the whole show; the next phase is
    // then displayOpen, which covers it in black.
    auto grow = [weak = weakSelf(), quarterViews] {
        auto view = weak.lock();
        if (!view)
            return;
        auto picked = quarterViews[static_cast<size_t>(VLRandomSource::shared().uniform(0, 2))];
        if (picked)
            view->bringSubviewToFront(picked.get());
        animate(
            1.5, 2, UIViewAnimationOptionAllowUserInteraction,
            [picked, whole = view->bounds()] {
                if (picked)
                    picked->setFrame(whole);
            },
            [weak, picked] {
                if (auto view = weak.lock())
                    view->displayShow();
            });
    };
    auto first = imageViewAt(0);
    if (!first) {
        grow();
        return;
    }
    // As in the turn, the completions hold the pictures they move.
    bringSubviewToFront(first.get());
    animate(
        1.5, 0, 0,
        [first, w, h] {
            // The first picture still has its double scale from the turn and hides the quarters.
            // Bounds and centre take it into the top left quarter while the scale goes back to 1,
            // which uncovers the other three.
            first->setTransform(CGAffineTransformIdentity);
            first->setBounds(CGRectMake(0, 0, w / 2, h / 2));
            first->setCenter(CGPointMake(w / 4, h / 4));
        },
        [first, grow] { grow(); });
}
