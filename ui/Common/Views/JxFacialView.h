#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIButton;

class JxFacialViewDelegate {
public:
    virtual ~JxFacialViewDelegate() = default;
    virtual void selectedFacial(const std::string& code) = 0;
    virtual void deleteFace() = 0;
    virtual void sendMessage() = 0;
};

// One page of the face keyboard: a grid of faces with the delete key in its
// last slot. Touches are resolved by the page from the slot grid, not by the
// face buttons.
class JxFacialView : public UIView {
public:
    explicit JxFacialView(CGRect frame);

    // The codes of a face table in display order: by the number after the
    // first "_" of the picture name (the whole name without one), ascending.
    static std::vector<std::string> sortedFaces(const std::map<std::string, std::string>& table);

    // Lays out page number page of faces with pictures of size side, rows ×
    // cols slots of which the last holds the delete key.
    void loadFacialView(int64_t page, CGSize side, const std::vector<std::string>& faces, int32_t rows,
                        int32_t cols, int32_t slots);

    void setDelegate(std::weak_ptr<JxFacialViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<UIButton>& deleteButton() const { return m_deleteButton; }
    const std::vector<std::shared_ptr<UIButton>>& faceButtons() const { return m_faceButtons; }
    int64_t currentPage() const { return m_currentPage; }
    int32_t facialSizeX() const { return m_sizeX; }
    int32_t facialSizeY() const { return m_sizeY; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    void deleteFaceTapped();

    std::shared_ptr<UIButton> m_deleteButton;
    std::vector<std::shared_ptr<UIButton>> m_faceButtons;
    int32_t m_sizeX = 0;
    int32_t m_sizeY = 0;
    int32_t m_rows = 0;
    int32_t m_cols = 0;
    int32_t m_slots = 0;
    CGSize m_sizeRel;
    std::vector<std::string> m_faces;
    int64_t m_currentPage = 0;
    std::weak_ptr<JxFacialViewDelegate> m_delegate;
    std::map<std::string, std::string> m_emojiDictionary;
};
