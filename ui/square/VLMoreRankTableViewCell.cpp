#include "ui/square/VLMoreRankTableViewCell.h"

std::string VLMoreRankTableViewCell::titleForRankType(int32_t rankType) {
    switch (rankType) {
    case 14:
        return "财富贡献七日榜";
    case 15:
        return "人气贡献七日榜";
    default:
        return {};
    }
}
