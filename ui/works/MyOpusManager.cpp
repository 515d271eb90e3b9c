/*
 * Keeps the saved takes in m_opusArray and decides when the table behind it is written. The
 * constructor loads the list, applies the old upload record and then listens for two
 * notifications: entering the background saves the whole list, and a login change tries the old
 * record again. A change to a held take reaches the table with the next saveMysongToDB, which
 * deleteMyOpusByOnline calls at once. Takes belong to accounts by uid, and an empty uid means that
 * nobody owns the take.
 */
#include "ui/works/MyOpusManager.h"

#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <charconv>

namespace {

// Compares the optionals themselves, so two takes without a recodeID count as the same record.
bool hasRecord(const MyOpusInfo& opus, const std::optional<std::string>& recodeID) {
    return opus.recodeID == recodeID;
}

std::string uidOf(const MyOpusInfo& opus) {
    return opus.uid.value_or("");
}

// A legacy work id, kept as a number or as its text.
int64_t legacyKid(const nlohmann::json& value) {
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number())
        return static_cast<int64_t>(value.get<double>());
    // from_chars reads the leading digits and leaves kid at 0 when there are none or the number
    // does not fit: "123x" gives 123, "x" gives 0. A value that is neither number nor string also
    // gives 0.
    int64_t kid = 0;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::from_chars(text.data(), text.data() + text.size(), kid);
    }
    return kid;
}

} // namespace

const std::shared_ptr<MyOpusManager>& MyOpusManager::defaultManager() {
    static const auto manager = std::make_shared<MyOpusManager>(DBManagerFactory::getMySongDBManager());
    return manager;
}

void MyOpusManager::installInCacheManagerFactory() {
    CacheManagerFactory::setMyOpusManagerProvider([] { return defaultManager(); });
}

MyOpusManager::MyOpusManager(std::shared_ptr<MySongDBManager> table) : m_table(std::move(table)) {
    load();
    auto& center = NSNotificationCenter::defaultCenter();
    // Both handlers capture a bare this, so the destructor has to remove them.
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                       [this](const NSNotification&) { saveMysongToDB(); });
    center.addObserver(this, VLShellNotifications::kLoginStateChanged,
                       [this](const NSNotification&) { changeUploadOpusDicToDB(); });
}

MyOpusManager::~MyOpusManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MyOpusManager::load() {
    // The list must be loaded first, because the old record is applied to the takes found in it.
    m_opusArray = m_table->getMyOpusList();
    changeUploadOpusDicToDB();
}

void MyOpusManager::reloadForTesting() {
    load();
}

void MyOpusManager::updateMyOpus(const std::shared_ptr<MyOpusInfo>& opus) {
    if (!opus)
        return;
    auto found = std::find_if(m_opusArray.begin(), m_opusArray.end(),
                              [&](const auto& held) { return hasRecord(*held, opus->recodeID); });
    const bool existed = found != m_opusArray.end();
    if (existed)
        m_opusArray.erase(found);
    // An ownerless take goes to the logged-in account. This comes before the insert so that a new
    // row already holds the uid.
    auto& login = LoginManager::defaultManager();
    if (login.isLogin() && uidOf(*opus).empty())
        opus->uid = login.getUID();
    // A replaced take is not written here; the next whole-list save brings its row up to date.
    if (!existed)
        m_table->insertOpus(*opus);
    m_opusArray.push_back(opus);
}

void MyOpusManager::deleteMySong(const std::shared_ptr<MyOpusInfo>& opus) {
    if (!opus)
        return;
    auto found = std::find_if(m_opusArray.begin(), m_opusArray.end(),
                              [&](const auto& held) { return hasRecord(*held, opus->recodeID); });
    if (found != m_opusArray.end())
        m_opusArray.erase(found);
    m_table->deleteOpus(opus->recodeID.value_or(""));
}

int64_t MyOpusManager::getOpusKid(const std::string& recodeID) const {
    auto& login = LoginManager::defaultManager();
    if (!login.isLogin())
        return 0;
    const std::string uid = login.getUID();
    // Both recodeID and uid must match, so another account's take gives 0, as does a matching take
    // whose kid is 0.
    for (const auto& opus : m_opusArray)
        if (opus->recodeID.value_or("") == recodeID && uidOf(*opus) == uid)
            return opus->kid;
    return 0;
}

void MyOpusManager::deleteMyOpusByOnline(int64_t kid) {
    if (!LoginManager::defaultManager().isLogin())
        return;
    for (const auto& opus : m_opusArray) {
        if (opus->kid != kid)
            continue;
        opus->kid = 0;
        opus->eumLocalState = MyOpusInfo::kLocalStateSaved;
        saveMysongToDB();
        return;
    }
}

MyOpusManager::OpusList MyOpusManager::getUserOpusArray() {
    auto& login = LoginManager::defaultManager();
    const bool loggedIn = login.isLogin();
    const std::string uid = loggedIn ? login.getUID() : "";
    OpusList visible;
    // With takes owned by "", "7" and "8", account 7 gets the first two, and with nobody logged in
    // just the first is returned. The state reset below acts on the stored take, not on a copy.
    for (const auto& opus : m_opusArray) {
        const std::string owner = uidOf(*opus);
        if (owner.empty()) {
            // Nothing can be under way for a take nobody owns while nobody is logged in.
            if (!loggedIn)
                opus->eumLocalState = MyOpusInfo::kLocalStateSaved;
            visible.push_back(opus);
        } else if (loggedIn && owner == uid) {
            visible.push_back(opus);
        }
    }
    return visible;
}

void MyOpusManager::saveMysongToDB() {
    m_table->setMyOpusList(m_opusArray);
}

void MyOpusManager::changeUploadOpusDicToDB() {
    auto& login = LoginManager::defaultManager();
    // The old record is keyed by account, so it has to wait for a login; the login notification
    // then calls this method again.
    if (!login.isLogin())
        return;
    auto config = DBManagerFactory::getConfigDBManager();
    auto legacy = config->UserOpusStatus();
    if (!legacy || !legacy->is_object() || legacy->empty())
        return;
    const std::string uid = login.getUID();
    // An account's entry has one of two shapes. For account 7, {"r1": "55"} gives take r1 the kid
    // 55 and the uid 7, while ["r1"] gives it the uid and leaves its kid alone. Ids that match no
    // take in the list are skipped.
    if (auto entry = legacy->find(uid); entry != legacy->end()) {
        if (entry->is_object()) {
            for (const auto& [recodeID, kid] : entry->items())
                for (const auto& opus : m_opusArray)
                    if (opus->recodeID.value_or("") == recodeID) {
                        opus->kid = legacyKid(kid);
                        opus->uid = uid;
                    }
        } else if (entry->is_array()) {
            for (const auto& recodeID : *entry)
                if (recodeID.is_string())
                    for (const auto& opus : m_opusArray)
                        if (opus->recodeID.value_or("") == recodeID.get<std::string>())
                            opus->uid = uid;
        }
    }
    config->removeUserOpusStatus();
}
