/*
 * Maps a gift dictionary field by field onto a new GiftInfo, leaving the conversion of each value
 * to ModelReader.
 */
#include "base/model/GiftInfo.h"

#include "base/model/ModelReader.h"

std::shared_ptr<GiftInfo> GiftInfo::initWithGiftDict(const nlohmann::json& dic) {
    // A record is returned even for an empty dictionary, so a caller cannot use nullptr to detect
    // a blank entry.
    auto gift = std::make_shared<GiftInfo>();
    gift->giftID = ModelReader::integer(dic, "ID");
    gift->giftName = ModelReader::text(dic, "GIFT_NAME");
    gift->qc_value = ModelReader::integer(dic, "QC_VALUE");
    gift->wealth_value = ModelReader::integer(dic, "WEALTH_VALUE");
    gift->popular_point = ModelReader::integer(dic, "POPULAR_POINT");
    gift->fan_bk = ModelReader::integer(dic, "FAN_BK");
    gift->fan_qc = ModelReader::integer(dic, "FAN_QC");
    gift->limit = ModelReader::integer(dic, "LIMIT");
    gift->days = ModelReader::integer(dic, "DAYS");
    gift->sort = ModelReader::boolean(dic, "SORT");
    gift->is_luxurybi = ModelReader::boolean(dic, "IS_LUXURYBI");
    return gift;
}
