#pragma once

#include <memory>

class UIImage;

// Hears a paged introduction's progress; both methods are optional.
class VLIntroductionDelegate {
public:
    virtual ~VLIntroductionDelegate() = default;
    // 0: scrolled past the last page; 1: the skip button.
    virtual void introductionDidFinishWithType(int /*type*/) {}
    // A page other than the one shown before came to rest.
    virtual void introductionDidChangeToPanel(const std::shared_ptr<UIImage>& /*panel*/, long /*index*/) {}
};
