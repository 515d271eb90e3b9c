#pragma once

#include "ui/account/AccountScreenFixture.h"

#include "base/db/VLStoreOrderDBManager.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/system/SKPaymentQueue.h"
#include "platform/system/StoreSimulator.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLStorePaymentObserver.h"
#include "ui/gifts/VLWalletBalanceBox.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

// The wallet as a logged-in person meets it: the account screens' window and
// stand-in, the gift screens installed, the balance query of the request
// layer, the store on this machine reset, and the app-wide store observer
// started as the app starts it in a store build (unless a test asks for a
// channel build).
class WalletFixture : public AccountScreenFixture {
protected:
    void SetUp() override {
        AccountScreenFixture::SetUp();
        useStoreBuild(true);
        logInAs(kUid);
        info().nickName = "Lyra";
        LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
        GiftsNeighbours::install();
        auto& store = platform::StoreSimulator::shared();
        store.resetForTesting();
        SKPaymentQueue::defaultQueue().resetForTesting();
        VLStorePaymentObserver::stopForTesting();
        // The machine's store keeps what an earlier test left unfinished, as
        // it would for a user: each test starts with nothing queued.
        for (const auto& left : store.queuedTransactions())
            store.finishTransaction(left.transactionIdentifier);
        store.waitForQueueFiles();
        VLStoreOrderDBManager::defaultManager()->clearTables();
        GiftsNeighbours::startStorePayments();
        setWallet(100, 50);
        forgetGiftPictures();
    }
    // The gift pictures an earlier test of the program stored would be read
    // from their files instead of being downloaded.
    static void forgetGiftPictures() {
        std::error_code failed;
        const auto folder = std::filesystem::path(VLGiftManager::getGiftPathByID(1)).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
            std::filesystem::remove_all(entry.path(), failed);
    }

    void TearDown() override {
        VLStorePaymentObserver::stopForTesting();
        SKPaymentQueue::defaultQueue().resetForTesting();
        platform::StoreSimulator::shared().resetForTesting();
        LoginManager::setRemainAssetFetcher(nullptr);
        AccountScreenFixture::TearDown();
    }

    static constexpr const char* kUid = "10001";

    static void useStoreBuild(bool store) {
        NSBundle::setInfoDictionaryForTesting(
            nlohmann::json{{"Channel Name", store ? VLConfig::kStoreChannelName : "qudao"}});
    }

    void setWallet(int64_t coins, int64_t shells) {
        stateRun("INSERT OR IGNORE INTO wallets (uid) VALUES ('" + std::string(kUid) + "')");
        stateRun("UPDATE wallets SET coins = " + std::to_string(coins) +
                 ", shells = " + std::to_string(shells) + " WHERE uid = '" + kUid + "'");
    }
    int64_t walletCoins() {
        return std::stoll("0" + stateValue("SELECT coins FROM wallets WHERE uid = '10001'"));
    }
    int64_t walletShells() {
        return std::stoll("0" + stateValue("SELECT shells FROM wallets WHERE uid = '10001'"));
    }

    static std::string title(const std::shared_ptr<VLImageLabel>& label) {
        return label->titleLabel()->text();
    }

    // Taps the pack at index in a grid on screen.
    void tapPack(const std::shared_ptr<UICollectionView>& grid, long index) {
        auto cell = grid->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
        ASSERT_TRUE(cell) << "pack " << index << " on screen";
        tap(cell);
    }

    // Lets requests and deliveries finish on the virtual clock.
    void settleFor(double seconds) { drain(seconds); }
};
