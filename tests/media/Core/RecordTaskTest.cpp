/*
 * Checks where a recording take gets its settings and file paths. Init reads volumes and echo type
 * from the settings database and paths from the song, while VLRecordTempPath derives the names of
 * the take's files and makes their folder. Stored settings outlive a task, so the fixture deletes
 * the three keys before each test. What was really saved is read back from the SQLite file over a
 * separate connection.
 */
#include "base/Tools/FileFunctions.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManager.h"
#include "base/db/DBManagerFactory.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/CSongInfoBase.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// The value stored under a key, read straight from the settings' SQLite file.
std::string storedValue(const std::string& key) {
    sqlite3* db = nullptr;
    // Stays in place when the row does not exist or the file cannot be opened, so an absent key
    // differs from an empty value.
    std::string value = "<none>";
    if (sqlite3_open_v2(DBManager::defaultMgr()->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM config WHERE key = ?", -1, &statement, nullptr);
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the key.
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement, so it is copied into the string before the statement
        // is finalized.
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

class RecordTask : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key :
             {CRecordTask::kAccompanyVolumeKey, CRecordTask::kSingVolumeKey, CRecordTask::kEchoTypeKey})
            DBManagerFactory::getConfigDBManager()->deleteItem(key);
    }
    CRecordTask m_task;
};

} // namespace

TEST_F(RecordTask, aFreshTakeHasTheAccompanimentSelectedAndNothingElse) {
    EXPECT_TRUE(m_task.m_accompanySelected);
    EXPECT_FALSE(m_task.m_freeSing);
    EXPECT_FALSE(m_task.m_video);
    EXPECT_TRUE(m_task.m_accompanyPath.empty());
    // Before Init these are 0; the defaults of a first run, 1.0 and 1, appear only once Init has
    // read the settings.
    EXPECT_EQ(m_task.GetAccompanyVolume(), 0);
    EXPECT_EQ(m_task.GetEchoType(), 0);
    EXPECT_EQ(&CRecordTask::GetInstance(), &CRecordTask::GetInstance());
}

TEST_F(RecordTask, initReadsItsSettings) {
    struct Case {
        const char* name;
        // Runs on the same task that Init is then called on, so it can change the task, the stored
        // settings or both.
        std::function<void(CRecordTask&)> before;
        float accompany;
        float sing;
        int echo;
    } cases[] = {
        {"a first run", [](CRecordTask&) {}, 1.0f, 1.0f, 1},
        {"stored volumes",
         [](CRecordTask& t) {
             // Stored as the whole percent 55, so Init brings back 0.55 and not the 0.555 set
             // here.
             t.SetAccompanyVolume(0.555f);
             t.SetSingVolume(0.5f);
         },
         0.55f, 0.5f, 1},
        {"an echo type set on the take is not stored", [](CRecordTask& t) { t.SetEchoType(3); }, 1.0f, 1.0f,
         1},
        {"a stored echo type",
         [](CRecordTask&) { DBManagerFactory::getConfigDBManager()->setAudioEffectEchoType(4); }, 1.0f, 1.0f,
         4},
        {"an echo type outside the presets is kept",
         [](CRecordTask&) { DBManagerFactory::getConfigDBManager()->setAudioEffectEchoType(9); }, 1.0f, 1.0f,
         9},
        {"a tampered volume",
         [](CRecordTask&) { DBManagerFactory::getConfigDBManager()->setAudioEffectSingVolume(250); }, 1.0f,
         1.0f, 1},
    };
    for (const Case& c : cases) {
        // Removes what the previous case stored; otherwise its volumes or echo type would leak
        // into this one.
        SetUp();
        CRecordTask task;
        c.before(task);
        // Set away from their defaults, so the checks below show that Init resets them.
        task.m_video = true;
        task.SetVideoScalingMode(2);
        task.Init(nullptr);
        EXPECT_FLOAT_EQ(task.GetAccompanyVolume(), c.accompany) << c.name;
        EXPECT_FLOAT_EQ(task.GetSingVolume(), c.sing) << c.name;
        EXPECT_EQ(task.GetEchoType(), c.echo) << c.name;
        EXPECT_FALSE(task.m_video) << c.name;
        EXPECT_EQ(task.GetVideoScalingMode(), 0) << c.name;
        EXPECT_TRUE(task.m_freeSing) << c.name;
    }
}

TEST_F(RecordTask, volumesAreSavedAsWholePercentsCutTowardZero) {
    // 0.555 is 55.5 percent and 0.999 is 99.9 percent; rounding would store 56 and 100 instead of
    // 55 and 99.
    m_task.SetAccompanyVolume(0.555f);
    m_task.SetSingVolume(0.999f);
    // Only the stored copy loses precision; the task keeps the exact value.
    EXPECT_FLOAT_EQ(m_task.GetAccompanyVolume(), 0.555f);
    EXPECT_EQ(storedValue(CRecordTask::kAccompanyVolumeKey), "55");
    EXPECT_EQ(storedValue(CRecordTask::kSingVolumeKey), "99");
    m_task.SetEchoType(2);
    EXPECT_EQ(storedValue(CRecordTask::kEchoTypeKey), "<none>");
}

TEST_F(RecordTask, songPathsMakeASongTakeEvenWhenEmpty) {
    // The opposite of the default, so a SetSongPaths that selected the accompaniment again would
    // be noticed.
    m_task.m_accompanySelected = false;
    m_task.m_outputPath = "/out.m4a";
    m_task.SetVoiceOffset(0.25f);
    m_task.SetSongPaths("", "");
    EXPECT_FALSE(m_task.m_freeSing);
    EXPECT_FALSE(m_task.m_accompanySelected);
    EXPECT_EQ(m_task.m_outputPath, "/out.m4a");
    EXPECT_EQ(m_task.GetVoiceOffset(), 0.25f);
    CSongInfoBase song;
    song.accres.path = "/music/12345.aac";
    song.orires.path = "/music/12345_o.aac";
    m_task.Init(&song);
    EXPECT_EQ(m_task.m_accompanyPath, "/music/12345.aac");
    EXPECT_EQ(m_task.m_originalPath, "/music/12345_o.aac");
    // Init without a song after one with a song: the old path must not survive into the free take.
    m_task.Init(nullptr);
    EXPECT_TRUE(m_task.m_freeSing);
    EXPECT_TRUE(m_task.m_accompanyPath.empty());
}

TEST_F(RecordTask, takeFilesAreNamedAfterTheAccompaniment) {
    const std::string folder = GetPathWithType(4) + "/RecordTempPath/";
    struct Case {
        const char* accompaniment;
        bool freeSing;
        std::string voice;
        std::string camera;
    } cases[] = {
        {"/music/12345.aac", false, "12345Record.wav", "12345.mp4"},
        {"/music/a.b.mp3", false, "a.bRecord.wav", "a.b.mp4"},
        {"/music/song", false, "songRecord.wav", "song.mp4"},
        {"song.m4a", false, "songRecord.wav", "song.mp4"},
        {"", true, "FreeSing.wav", "FreeSing.mp4"},
        {"/music/12345.aac", true, "FreeSing.wav", "FreeSing.mp4"},
    };
    // Only the folder and the last extension are cut: /music/a.b.mp3 gives a.b, hence
    // a.bRecord.wav and a.b.mp4. With freeSing set the accompaniment is ignored, even when a path
    // is given.
    for (const Case& c : cases) {
        EXPECT_EQ(VLRecordTempPath::voiceFilePath(c.accompaniment, c.freeSing), folder + c.voice)
            << c.accompaniment;
        EXPECT_EQ(VLRecordTempPath::cameraFilePath(c.accompaniment, c.freeSing), folder + c.camera)
            << c.accompaniment;
    }
}

TEST_F(RecordTask, theRecordFolderIsMadeAgainWhenItIsGone) {
    const std::string folder = VLRecordTempPath::getRecordTempPath();
    EXPECT_EQ(folder, GetPathWithType(4) + "/RecordTempPath");
    EXPECT_TRUE(IsPathExist(folder, true));
    // The folder was there a moment ago, so the next call has to look at the disk again and not
    // rely on having made it once.
    ASSERT_TRUE(RemoveFile(folder));
    EXPECT_EQ(VLRecordTempPath::getRecordTempPath(), folder);
    EXPECT_TRUE(IsPathExist(folder, true));
    // A plain file in its place is replaced by the folder.
    ASSERT_TRUE(RemoveFile(folder));
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is checked.
    std::ofstream(folder) << "not a folder";
    ASSERT_TRUE(IsPathExist(folder, false));
    EXPECT_EQ(VLRecordTempPath::getRecordTempPath(), folder);
    EXPECT_TRUE(IsPathExist(folder, true));
}
