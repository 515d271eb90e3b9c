/*
 * Owns at most one object for each media role and hands out weak pointers, so a caller must lock
 * one before use and may find it expired. Each Create call releases the role's old object before
 * running its maker, so the factory never holds two for one role. The makers can be replaced,
 * which affects later Create calls but not objects already held.
 */
#include "media/Core/Factory/CMediaModelFactory.h"

#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/MediaInterface/CMediaSaveInterface.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"

namespace {

// Destroys the role's object (its destructor leaves the bus) before anything
// else happens; true when there was one.
template <class Role> bool release(std::shared_ptr<Role>& role) {
    // The role is emptied before the destructor runs, so code reached from that destructor finds
    // no object there. If a caller still holds a locked pointer, destruction waits until that is
    // dropped, yet the result is still true.
    std::shared_ptr<Role> old = std::move(role);
    const bool held = static_cast<bool>(old);
    old.reset();
    return held;
}

template <class Role, class Maker>
std::weak_ptr<Role> make(std::shared_ptr<Role>& role, const Maker& maker, bool video) {
    // Callers release the role first, so without a maker it stays empty and the returned pointer
    // is already expired.
    if (maker)
        role = maker(video);
    return role;
}

} // namespace

CMediaModelFactory& CMediaModelFactory::GetInstance() {
    static CMediaModelFactory factory;
    return factory;
}

CMediaModelFactory::CMediaModelFactory() : m_makers(CMediaModelMakers::Defaults()) {
    // Made first, so the bus outlives the factory and the objects it ends at exit.
    CMessageManager::GetInstance();
}

CMediaModelFactory::~CMediaModelFactory() {
    ReleaseAll();
}

std::weak_ptr<CMediaRecord> CMediaModelFactory::CreateRecord(bool video) {
    release(m_record);
    return make(m_record, m_makers.record, video);
}

std::weak_ptr<CMediaReplay> CMediaModelFactory::CreateReplay(bool video) {
    release(m_replay);
    return make(m_replay, m_makers.replay, video);
}

std::weak_ptr<CMediaOnlinePlay> CMediaModelFactory::CreateOnlinePlayer(bool video) {
    // The message goes out only if an object was held, after the factory has let go of it and
    // before its successor is made.
    if (release(m_onlinePlayer))
        CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState,
                                                   IAudioStateObserver::kOnlineObjectRelease, nullptr);
    return make(m_onlinePlayer, m_makers.onlinePlayer, video);
}

std::weak_ptr<CMediaSaveInterface> CMediaModelFactory::CreateSave(bool video) {
    release(m_save);
    return make(m_save, m_makers.save, video);
}

std::weak_ptr<CMediaOnlinePlay> CMediaModelFactory::CreateWorkPlayer(bool video) {
    // Shares the online player's type but has its own slot, so both can exist at once; replacing
    // this one sends no message.
    release(m_workPlayer);
    return make(m_workPlayer, m_makers.workPlayer, video);
}

void CMediaModelFactory::ReleaseRecord() {
    release(m_record);
}

void CMediaModelFactory::ReleaseReplay() {
    release(m_replay);
}

void CMediaModelFactory::ReleaseOnlinePlayer() {
    // Sends no kOnlineObjectRelease, unlike the replacement in CreateOnlinePlayer.
    release(m_onlinePlayer);
}

void CMediaModelFactory::ReleaseSave() {
    release(m_save);
}

void CMediaModelFactory::ReleaseWorkPlayer() {
    release(m_workPlayer);
}

void CMediaModelFactory::SetMakers(CMediaModelMakers makers) {
    m_makers = std::move(makers);
}

void CMediaModelFactory::ResetMakers() {
    m_makers = CMediaModelMakers::Defaults();
}

void CMediaModelFactory::ReleaseAll() {
    // Empty roles are passed over, so a repeated call does nothing. The makers stay, and the roles
    // can be created again afterwards.
    ReleaseRecord();
    ReleaseReplay();
    ReleaseOnlinePlayer();
    ReleaseSave();
    ReleaseWorkPlayer();
}
