#pragma once

#include <nlohmann/json.hpp>

#include <memory>

class UIButton;

// The work row of a home page, filled from the service's work dictionary.
class IOpusTableViewCell {
public:
    virtual ~IOpusTableViewCell() = default;
    virtual const std::shared_ptr<UIButton>& deleteButton() const = 0;
    virtual void updateUIWithData(const nlohmann::json& work, long currentIndex, long dataCount) = 0;
};
