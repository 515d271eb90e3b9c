#include "ui/square/VLMoreRankTableViewCell.h"

std::string VLMoreRankTableViewCell::titleForRankType(int32_t rankType) {
    switch (rankType) {
    case 0:
        return "周粉丝榜";
    case 1:
        return "月粉丝榜";
    case 14:
        return "财富贡献七日榜";
    case 15:
        return "人气贡献七日榜";
    default:
        return {};
    }
}
