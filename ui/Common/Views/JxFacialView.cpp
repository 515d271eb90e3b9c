/*
 * Lays out one page of faces and turns touches into face codes or deletes. loadFacialView stores
 * the grid and places the pictures; touchesBegan later uses the same columns, rows and slot count
 * to find the touched slot, so drawing and hit testing depend on one set of numbers. Until a page
 * has been loaded with a usable grid, touches are ignored. Results go to a weakly held delegate.
 */
#include "ui/Common/Views/JxFacialView.h"

#include "base/category/UIImage+Extended.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Reads the number as decimal and stops at the first other character: "emoji_12" gives 12. A part
// that does not begin with a number gives 0 and so sorts ahead of the positive ones.
long orderOf(const std::string& pictureName) {
    const size_t underscore = pictureName.find('_');
    const std::string number =
        underscore == std::string::npos ? pictureName : pictureName.substr(underscore + 1);
    return std::strtol(number.c_str(), nullptr, 10);
}

} // namespace

JxFacialView::JxFacialView(CGRect frame) : UIView(frame) {
    m_emojiDictionary = EmojiLabel::faceTable();
    m_faces = sortedFaces(m_emojiDictionary);
    m_deleteButton = UIButton::buttonWithType(UIButtonType::Custom);
}

std::vector<std::string> JxFacialView::sortedFaces(const std::map<std::string, std::string>& table) {
    std::vector<std::pair<long, std::string>> ordered;
    for (const auto& [code, picture] : table)
        ordered.emplace_back(orderOf(picture), code);
    // Compares numbers, not text, so 2 comes before 10. Being stable, the sort leaves pictures
    // with equal numbers in the map's order, which is ascending by code.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> codes;
    for (auto& entry : ordered)
        codes.push_back(std::move(entry.second));
    return codes;
}

void JxFacialView::loadFacialView(int64_t page, CGSize side, const std::vector<std::string>& faces,
                                  int32_t rows, int32_t cols, int32_t slots) {
    m_faces = faces;
    m_currentPage = page;
    m_rows = rows;
    m_cols = cols;
    m_slots = slots;
    // Avoids dividing by zero below. On a fresh page m_sizeX and m_sizeY then stay 0, which is
    // what makes touchesBegan ignore it.
    if (rows * cols == 0)
        return;
    const CGSize size = bounds().size;
    m_sizeRel = CGSizeMake(size.width / cols, size.height / rows);
    // Touches are resolved with these truncated sizes while the pictures use the exact ones: a
    // page 355 wide with 8 columns has slots of 44.375 points, and m_sizeX is 44.
    m_sizeX = static_cast<int32_t>(m_sizeRel.width);
    m_sizeY = static_cast<int32_t>(m_sizeRel.height);
    // Centres the picture in its slot. At 300 points and 7 columns the slot is about 42.86 wide,
    // less than a 43-point picture, so the inset is held at 0 rather than going negative.
    const double insetX = std::max(0.0, (m_sizeRel.width - side.width) / 2);
    const double insetY = std::max(0.0, (m_sizeRel.height - side.height) / 2);
    // Stops one short of slots to leave the last one for the delete key. With 24 slots, page 2
    // begins at face 2 * 23 = 46.
    for (int32_t k = 0; k + 1 < slots; ++k) {
        const int64_t index = page * (slots - 1) + k;
        if (index >= static_cast<int64_t>(m_faces.size()))
            break;
        const std::string& code = m_faces[static_cast<size_t>(index)];
        auto face = UIButton::buttonWithType(UIButtonType::Custom);
        face->setFrame(CGRectMake((k % cols) * m_sizeRel.width + insetX,
                                  (k / cols) * m_sizeRel.height + insetY, side.width, side.height));
        auto picture = m_emojiDictionary.find(code);
        if (picture != m_emojiDictionary.end())
            face->setImage(imageFromCacheWithName(picture->second), UIControlStateNormal);
        // Lets touches fall through the picture to the page, whose touchesBegan does the work.
        face->setUserInteractionEnabled(false);
        addSubview(face);
        m_faceButtons.push_back(face);
    }
    m_deleteButton->setFrame(CGRectMake((cols - 1) * m_sizeX + 5, (rows - 1) * m_sizeY + 10, 28, 20));
    m_deleteButton->setImage(imageFromCacheWithName("faceDelete"), UIControlStateNormal);
    m_deleteButton->setImage(imageFromCacheWithName("faceDelete_H"), UIControlStateHighlighted);
    m_deleteButton->addTarget(
        this, [this](UIControl&, UIEvent*) { deleteFaceTapped(); }, UIControlEventTouchUpInside);
    addSubview(m_deleteButton);
}

void JxFacialView::deleteFaceTapped() {
    if (auto delegate = m_delegate.lock())
        delegate->deleteFace();
}

void JxFacialView::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (touches.empty() || m_sizeX == 0 || m_sizeY == 0)
        return;
    const CGPoint at = touches.front()->locationInView(this);
    // Slots are whole points wide, so the last points of a row or a page lie
    // past the grid: they belong to the last column and the last row.
    const int32_t column = std::clamp(static_cast<int32_t>(std::floor(at.x / m_sizeX)), 0, m_cols - 1);
    const int32_t row = std::clamp(static_cast<int32_t>(std::floor(at.y / m_sizeY)), 0, m_rows - 1);
    auto delegate = m_delegate.lock();
    // Must be handled before the face index is computed: on page 0 of a 3 by 8 grid this slot
    // would give 7 + 16 = 23, the first face of page 1.
    if (row == m_rows - 1 && column == m_cols - 1) {
        m_deleteButton->setImage(imageFromCacheWithName("faceDelete_H"), UIControlStateNormal);
        if (delegate)
            delegate->deleteFace();
        return;
    }
    // The inverse of the layout: column 2, row 1 on page 1 with 8 columns and 24 slots gives 2 + 8
    // + 23 = 33. Blank slots after the last face give an index past the list and are ignored
    // below.
    const int64_t index = column + static_cast<int64_t>(row) * m_cols + m_currentPage * (m_slots - 1);
    if (index >= 0 && index < static_cast<int64_t>(m_faces.size()) && delegate)
        delegate->selectedFacial(m_faces[static_cast<size_t>(index)]);
}

void JxFacialView::touchesEnded(const UITouchSet&, UIEvent*) {
    m_deleteButton->setImage(imageFromCacheWithName("faceDelete"), UIControlStateNormal);
}
