/*
 * Boils the relation manager's reply down to one id and status.
 */
#include "ui/family/VLFamilyRankRelation.h"

#include "ui/family/VLUserAndFamilyReleationInfo.h"
#include "ui/family/VLUserFamilyRelationManager.h"

void VLFamilyRankRelation::fetchOwnFamily(Answer answer) {
    // The success flag is ignored: missing info is answered like no family, so the caller's rank
    // request still goes out.
    VLUserFamilyRelationManager::defaultManager().fetchUserAndFamilyReleationWithFinishedBlock(
        [answer](bool, const std::shared_ptr<VLUserAndFamilyReleationInfo>& info) {
            if (info && info->hasFamily())
                answer(info->fid, info->releation);
            else
                answer(0, kKeepStatus);
        });
}
