#include "ui/songs/SongsNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySearchListManager.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLMusicInfoViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLMusicViewController.h"

void SongsNeighbours::install() {
    MySongManager::installInCacheManagerFactory();
    DownloadRequestManager::installInCacheManagerFactory();
    MySearchListManager::installInCacheManagerFactory();
    auto& neighbours = VLNeighbours::shared();
    neighbours.setMusicViewControllerMaker([] { return std::make_shared<VLMusicViewController>(); });
    neighbours.setMusicResultViewControllerMaker(
        [] { return std::make_shared<VLMusicResultViewController>(); });
    neighbours.setMusicInfoViewControllerMaker(
        [](std::shared_ptr<MySongInfo> song) { return std::make_shared<VLMusicInfoViewController>(song); });
}
