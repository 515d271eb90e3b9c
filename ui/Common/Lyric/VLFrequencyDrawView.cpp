/*
 * Builds the still background of the pitch band once, in the constructor, and then puts the
 * drawing view over it. Nothing here changes afterwards; movement and scoring belong to the
 * drawing view.
 */
#include "ui/Common/Lyric/VLFrequencyDrawView.h"

#include "ui/Common/Category/RectFunctions.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

namespace {

// Equal to kPresentX of the drawing view, so the strip's right edge is where a word's bar arrives
// when it is due. Change both together.
constexpr double kPastWidth = 65;

std::shared_ptr<UIView> filled(CGRect frame, const UIColor& color) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(color);
    return view;
}

} // namespace

VLFrequencyDrawView::VLFrequencyDrawView(CGRect frame, std::shared_ptr<DispatchQueue> scoringQueue)
    : UIView(frame) {
    initBackgroundView();
    // Added after the background so that bars and vernier lie on top of it.
    m_pDrawPlace = std::make_shared<VLFrequencyDrawView_Draw>(bounds(), std::move(scoringQueue));
    addSubview(m_pDrawPlace);
}

void VLFrequencyDrawView::initBackgroundView() {
    const double w = bounds().size.width, h = bounds().size.height;
    const CGRect past = CGRectMake(0, 0, kPastWidth, h);
    addSubview(filled(past, UIColor::colorWithWhite(1, 0.2)));
    addSubview(filled(CGRectMake(kPastWidth, 0, w - kPastWidth, h), UIColor::colorWithWhite(0, 0.5)));

    auto railImage = UIImage::imageNamed("s_frequency_pearlback");
    auto rail = std::make_shared<UIImageView>(RectInsideRightCentered(past, 15, h - 4, 15));
    rail->setImage(railImage ? railImage->stretchableImageWithLeftCapWidth(7, 7) : nullptr);
    addSubview(rail);

    auto pearl = UIImage::imageNamed("s_frequency_pearl");
    const double railRight = rail->frame().origin.x + rail->frame().size.width;
    // Lines at each tenth of the height: 10 to 90 for a height of 100. The first and last match
    // the drawing view's highest and lowest level.
    for (int i = 1; i <= 9; ++i) {
        const double y = i * h / 10;
        addSubview(filled(CGRectMake(0, y, w, 1), UIColor::colorWithWhite(1, 0.4)));
        auto dot = std::make_shared<UIImageView>(CGRectMake(railRight + 3, y - 5.5, 9, 11));
        dot->setImage(pearl);
        addSubview(dot);
    }
}
