/*
 * Records the ids, gift count and delegate that a host sets, and exposes them through getters.
 * Setting them triggers no loading or sending, so the order of the calls does not matter.
 */
#pragma once

#include "app/neighbours/IVLSendGiftViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the gift panel: it keeps what its host told it.
class VLPlaceholderSendGiftScreen : public VLPlaceholderScreen, public IVLSendGiftViewController {
public:
    // The type can only be given here; it has no setter.
    explicit VLPlaceholderSendGiftScreen(uint64_t type)
        : VLPlaceholderScreen("VLSendGiftViewController", false), m_type(type) {}

    void setUserID(const std::string& uid) override { m_uid = uid; }
    void setWorkID(const std::string& wid) override { m_wid = wid; }
    void setRoomID(const std::string& rid) override { m_rid = rid; }
    int64_t sendToUserGiftCount() const override { return m_count; }
    // The count is stored as given, with no range check.
    void setSendToUserGiftCount(int64_t count) override { m_count = count; }
    void setSendGiftViewDelegate(std::weak_ptr<VLSendGiftViewCtrlDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    // Only the number of requests is kept; no list is fetched.
    void reloadFansList() override { ++m_fansReloads; }

    uint64_t type() const { return m_type; }
    const std::string& userID() const { return m_uid; }
    const std::string& workID() const { return m_wid; }
    const std::string& roomID() const { return m_rid; }
    int fansReloads() const { return m_fansReloads; }
    // Gives null once the delegate has been destroyed, or if none was set.
    std::shared_ptr<VLSendGiftViewCtrlDelegate> delegate() const { return m_delegate.lock(); }

private:
    uint64_t m_type;
    std::string m_uid, m_wid, m_rid;
    int64_t m_count = 0;
    int m_fansReloads = 0;
    // Weak, so the panel does not keep its host alive.
    std::weak_ptr<VLSendGiftViewCtrlDelegate> m_delegate;
};
