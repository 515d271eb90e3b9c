#pragma once

#include "media/Core/Factory/CMediaModelMakers.h"

#include <memory>

// Holds at most one engine object per role and is its only strong owner:
// screens keep the weak pointers it hands out and lock them at each use, so
// releasing or re-creating a role ends the object for everyone at once.
// Making an object of a role first destroys the previous one. Main thread only.
class CMediaModelFactory {
public:
    static CMediaModelFactory& GetInstance();

    std::weak_ptr<CMediaRecord> CreateRecord(bool video);
    std::weak_ptr<CMediaReplay> CreateReplay(bool video);
    // Announces the replacement of a held player with OnlineObjectRelease
    // (type 3, id 12) between the old player's end and the new one's start.
    std::weak_ptr<CMediaOnlinePlay> CreateOnlinePlayer(bool video);
    std::weak_ptr<CMediaSaveInterface> CreateSave(bool video);
    std::weak_ptr<CMediaOnlinePlay> CreateWorkPlayer(bool video);

    void ReleaseRecord();
    void ReleaseReplay();
    void ReleaseOnlinePlayer();
    void ReleaseSave();
    void ReleaseWorkPlayer();

    std::weak_ptr<CMediaRecord> GetRecord() const { return m_record; }
    std::weak_ptr<CMediaReplay> GetReplay() const { return m_replay; }
    std::weak_ptr<CMediaOnlinePlay> GetOnlinePlayer() const { return m_onlinePlayer; }
    std::weak_ptr<CMediaSaveInterface> GetSave() const { return m_save; }
    std::weak_ptr<CMediaOnlinePlay> GetWorkPlayer() const { return m_workPlayer; }

    // Tests install their own classes; ResetMakers goes back to the engine's.
    void SetMakers(CMediaModelMakers makers);
    void ResetMakers();
    // Releases every role, in the order of the members.
    void ReleaseAll();

    CMediaModelFactory(const CMediaModelFactory&) = delete;
    CMediaModelFactory& operator=(const CMediaModelFactory&) = delete;

private:
    CMediaModelFactory();
    ~CMediaModelFactory();

    CMediaModelMakers m_makers;
    std::shared_ptr<CMediaRecord> m_record;
    std::shared_ptr<CMediaReplay> m_replay;
    std::shared_ptr<CMediaOnlinePlay> m_onlinePlayer;
    std::shared_ptr<CMediaSaveInterface> m_save;
    std::shared_ptr<CMediaOnlinePlay> m_workPlayer;
};
