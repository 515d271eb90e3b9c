#pragma once

#include "platform/ui/UIView.h"
#include "ui/Common/Views/VLPictureItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImageView;
class UILabel;

// A work's pictures as an animated slide show in chained phases: 1 a starfield
// intro over a black cover with the title and singer, 2 the cover sliding
// away, 3 a vertical run through the pictures, 4 a turn back to the first
// picture and a zoom, 5 a mosaic of four pictures. The order after a new list
// is 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, …; fewer than three pictures repeat phase 1.
// Each picture has three image views, views 3k, 3k + 1 and 3k + 2 showing
// picture k, stacked in one strip.
class VLImageDisplayView : public UIView {
public:
    static constexpr int kDots = 24;
    static constexpr double kLoadSeconds = 3.5;

    explicit VLImageDisplayView(CGRect frame);
    VLImageDisplayView(CGRect frame, const VLPictureList& images, const std::string& title = {},
                       const std::string& singer = {});

    // A new list: phase 1 next, captions when the title is not empty; a
    // running chain ends at its next phase boundary.
    void setImageArray(const VLPictureList& images, const std::string& title, const std::string& singer);
    // Starts the chain, or lets a finishing one go on.
    void start();
    // The chain ends once the present phase is over.
    void stop();

    int32_t displayModel() const { return m_displayModel; }
    bool isRunning() const { return m_isrunning; }
    bool repeats() const { return m_repeat; }
    const VLPictureList& imageArray() const { return m_imageArray; }
    const std::vector<std::shared_ptr<UIImageView>>& imageViewArray() const { return m_imageViewArray; }
    const std::shared_ptr<UIView>& blackView() const { return m_blackView; }
    const std::shared_ptr<UIView>& runImageView() const { return m_runImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& singerLabel() const { return m_singerLabel; }

    // The three pictures of the mosaic, 1-based, for n pictures; three distinct
    // numbers from 1 to n − 1, or 1, 2, 1 for exactly three pictures.
    static std::array<int, 3> getRandomIndex(int n);

private:
    void displayShow();
    void displayLoad();
    void displayOpen();
    void displayRun();
    void runImageWithNum(int steps);
    void displayTurn();
    void displayMore();
    void addDots();
    void makeBlackView();
    void showBlackViewAndMoveOut();
    void updateRunImageView();
    void moveOutBlackView();
    void updateCaptions(const std::string& title, const std::string& singer);
    std::shared_ptr<UIImageView> imageViewAt(size_t index) const;
    std::weak_ptr<VLImageDisplayView> weakSelf();

    int32_t m_displayModel = 1;
    bool m_repeat = false;
    bool m_isrunning = false;
    VLPictureList m_imageArray;
    std::vector<std::shared_ptr<UIImageView>> m_imageViewArray;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_singerLabel;
    std::shared_ptr<UIView> m_blackView;
    std::shared_ptr<UIView> m_runImageView;
};
