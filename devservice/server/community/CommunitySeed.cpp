/*
 * Supplies one SQLite script that creates the community's tables and fills them with a small
 * linked world. Users 10001 to 10006 have profiles, and their uids tie together the works,
 * follows, comments, gifts and notices. A work's id in community_works returns as wid in the
 * tables for its media, badges, comments, plays and gifts, so a new seeded work needs matching
 * rows there. The users table is filled but not created here, so it must exist before the script
 * runs. The binding route reads profiles and sms_codes from this schema.
 */
#include "devservice/server/community/CommunitySeed.h"

namespace devservice {

// The script allows for a database kept from an earlier start. Tables are created only when
// missing, so a column added to a CREATE here does not reach a table that already exists. INSERT
// OR IGNORE skips a row whose primary key is taken, which keeps later edits to seeded profiles; a
// seeded row that was deleted, such as a follow, comes back. The region UPDATE does overwrite on
// each run: 5003 gets 11, 5011 to 5017 get 19, the others up to 5007 get 2. Inserts without a
// column list depend on the column order of their CREATE.
const char* CommunitySeed::schema() {
    // The raw string ends at the first closing parenthesis followed by a double quote, so the SQL
    // must not contain that pair. Short Dawn's comments take their values from i: for 20, the id
    // is 120, the uid 10003 and the level 3, as 20 % 6 is 2. Its text starts as 150 zero bytes,
    // whose hex is 150 pairs of "00", each replaced by two characters, giving 300. The gifts are
    // dated one hour, two, ten and forty days before the first run, so they fall on different
    // sides of a week and a month.
    return R"(
-- Birthdays are seconds since 1970, as the profile is read and written: noon UTC, the same day everywhere.
-- A profile's sign (1 Aries to 12 Pisces) is that of its birthday, as the profile editor sends it, and its
-- region the province of its address (1 Beijing, 2 Shanghai, 10 Jiangsu, 11 Zhejiang).
CREATE TABLE IF NOT EXISTS profiles (uid TEXT PRIMARY KEY, nickname TEXT, gender INTEGER, birthday INTEGER,
  address TEXT, signature TEXT, constellation INTEGER, region INTEGER, headpic TEXT, coins INTEGER,
  level INTEGER, password TEXT, phone TEXT, restricted INTEGER DEFAULT 0);
INSERT OR IGNORE INTO users (uid, nickname) VALUES
  ('10002', 'Bo'), ('10003', 'Cai'), ('10004', 'Dee'), ('10005', 'Eli'), ('10006', 'Fay');
INSERT OR IGNORE INTO profiles VALUES
  ('10001', 'Lyra', 2, strftime('%s', '1995-04-12 12:00'), 'Shanghai', 'sing every day', 1, 2, '/pic/u10001s.jpg', 500, 5, 'lyrano123', '', 0),
  ('10002', 'Bo', 1, strftime('%s', '1992-01-01 12:00'), 'Beijing', 'tenor', 10, 1, '/pic/u10002s.jpg', 1200, 8, 'bo2014', '13900000002', 0),
  ('10003', 'Cai', 2, strftime('%s', '1998-07-05 12:00'), 'Shanghai', '', 4, 2, '/pic/u10003s.jpg', 80, 2, 'cai2014', '', 0),
  ('10004', 'Dee', 1, strftime('%s', '1990-02-20 12:00'), 'Hangzhou', 'bass', 12, 11, '/pic/u10004s.jpg', 3000, 9, 'dee2014', '', 0),
  ('10005', 'Eli', 2, strftime('%s', '2000-01-01 12:00'), 'Suzhou', '', 10, 10, '/pic/u10005s.jpg', 40, 1, 'eli2014', '', 1),
  ('10006', 'Fay', 2, strftime('%s', '1997-09-09 12:00'), 'Nanjing', 'alto', 6, 10, '/pic/u10006s.jpg', 700, 4, 'fay2014', '', 0);
CREATE TABLE IF NOT EXISTS pictures (id INTEGER PRIMARY KEY, uid TEXT, kind TEXT, bytes BLOB, created INTEGER);
INSERT OR IGNORE INTO pictures (id, uid, kind, bytes, created) VALUES
  (1, '10001', 'album', x'89504E470D0A1A0A', 1418000000), (2, '10001', 'album', x'FFD8FFE000104A46', 1418000100),
  (3, '10002', 'album', x'89504E470D0A1A0A', 1418000200);
-- How often each home page was looked at.
CREATE TABLE IF NOT EXISTS home_visits (uid TEXT PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS follows (uid TEXT, attuid TEXT, created INTEGER, PRIMARY KEY (uid, attuid));
INSERT OR IGNORE INTO follows VALUES
  ('10001', '10002', 1418100000), ('10001', '10003', 1418100100), ('10002', '10001', 1418100200),
  ('10004', '10001', 1418100300), ('10005', '10001', 1418100400), ('10003', '10002', 1418100500);
CREATE TABLE IF NOT EXISTS community_works (id INTEGER PRIMARY KEY, uid TEXT, title TEXT, intro TEXT, url TEXT,
  pic TEXT, created INTEGER, deleted INTEGER DEFAULT 0, region INTEGER, type INTEGER, family INTEGER,
  lat REAL, lon REAL);
-- Each work stands in the region of its place (2 Shanghai, 11 Zhejiang, 19 Guangdong).
INSERT OR IGNORE INTO community_works VALUES
  (5001, '10002', 'Moon River', 'a quiet take', 'http://upload.lyrano.test/works/5001.m4a', '/pic/w5001.jpg',
   1418200000, 0, 2, 5, 0, 31.2304, 121.4737),
  (5002, '10001', 'Blue Sky', 'first try', 'http://upload.lyrano.test/works/5002.m4a', '/pic/w5002.jpg',
   1418200100, 0, 2, 5, 0, 31.2400, 121.4800),
  (5003, '10003', 'Rain', '', 'http://upload.lyrano.test/works/5003.m4a', '/pic/w5003.jpg',
   1418200200, 0, 11, 5, 1, 30.2741, 120.1551),
  (5004, '10004', 'Harbour Song', 'family night', 'http://upload.lyrano.test/works/5004.m4a', '/pic/w5004.jpg',
   1418200300, 0, 2, 6, 1, 31.3000, 121.5000),
  (5005, '10001', 'Gone Work', '', 'http://upload.lyrano.test/works/5005.m4a', '/pic/w5005.jpg',
   1418200400, 1, 2, 5, 0, 31.2304, 121.4737),
  (5006, '10002', 'Long Night', 'the whole song', 'http://upload.lyrano.test/works/5006.m4a', '/pic/w5006.jpg',
   1418000000, 0, 2, 7, 0, 31.2304, 121.4737),
  (5007, '10003', 'Short Dawn', '', 'http://upload.lyrano.test/works/5007.m4a', '/pic/w5007.jpg',
   1418000100, 0, 2, 7, 0, 31.2304, 121.4737),
  (5011, '10002', '月光 Moonlight', '', '', '/pic/w5011.jpg', 1417900000, 0, 19, 6, 0, 22.5431, 114.0579),
  (5012, '10003', 'Harbour Lights', '', '', '/pic/w5012.jpg', 1417900100, 0, 19, 6, 0, 22.5431, 114.0579),
  (5013, '10004', '晚风 Evening Wind', '', '', '/pic/w5013.jpg', 1417900200, 0, 19, 6, 0, 22.5431, 114.0579),
  (5014, '10006', 'Paper Boats', '', '', '/pic/w5014.jpg', 1417900300, 0, 19, 6, 0, 22.5431, 114.0579),
  (5015, '10002', '星河 Star River', '', '', '/pic/w5015.jpg', 1417900400, 0, 19, 6, 0, 22.5431, 114.0579),
  (5016, '10004', 'Old Town', '', '', '/pic/w5016.jpg', 1417900500, 0, 19, 6, 0, 22.5431, 114.0579),
  (5017, '10003', '雨后 After Rain', '', '', '/pic/w5017.jpg', 1417900600, 0, 19, 6, 0, 22.5431, 114.0579);
-- A state kept from an older stand-in filed them elsewhere.
UPDATE community_works SET region = CASE WHEN id = 5003 THEN 11 WHEN id >= 5011 THEN 19 ELSE 2 END
  WHERE id BETWEEN 5001 AND 5017;
-- What the seeded works play: the song (0 free singing), video or audio, the length in seconds, and how
-- many pictures they show. A work's popularity and family are those of its owner, as every answer gives them.
CREATE TABLE IF NOT EXISTS work_media (wid INTEGER PRIMARY KEY, rid INTEGER, video INTEGER, seconds INTEGER,
  pics INTEGER);
INSERT OR IGNORE INTO work_media (wid, rid, video, seconds, pics) VALUES
  (5001, 1001, 0, 24, 4), (5002, 0, 0, 20, 1), (5003, 1004, 1, 20, 1), (5004, 1005, 0, 30, 2),
  (5005, 1001, 0, 20, 1), (5006, 0, 0, 70, 1), (5007, 0, 0, 40, 1), (5011, 0, 0, 20, 1), (5012, 0, 1, 20, 1),
  (5013, 0, 0, 20, 1), (5014, 0, 0, 20, 1), (5015, 0, 1, 20, 1), (5016, 0, 0, 20, 1), (5017, 0, 0, 20, 1);
-- Every region with works has works of each of the square's kinds (6 to 9), so that none of its lists
-- opens empty; they are older than the rest, play half a minute and were published without a position.
INSERT OR IGNORE INTO community_works VALUES
  (5021, '10006', 'Morning Bell', '', '', '/pic/w5021.jpg', 1417800000, 0, 2, 8, 0, NULL, NULL),
  (5022, '10004', 'City Lights', '', '', '/pic/w5022.jpg', 1417800100, 0, 2, 9, 0, NULL, NULL),
  (5023, '10004', 'West Lake', '', '', '/pic/w5023.jpg', 1417800200, 0, 11, 6, 0, NULL, NULL),
  (5024, '10002', 'Tea Hills', '', '', '/pic/w5024.jpg', 1417800300, 0, 11, 7, 0, NULL, NULL),
  (5025, '10006', 'Lotus Wind', '', '', '/pic/w5025.jpg', 1417800400, 0, 11, 8, 0, NULL, NULL),
  (5026, '10003', 'Bridge Song', '', '', '/pic/w5026.jpg', 1417800500, 0, 11, 9, 0, NULL, NULL),
  (5027, '10002', 'Pearl River', '', '', '/pic/w5027.jpg', 1417800600, 0, 19, 7, 0, NULL, NULL),
  (5028, '10006', 'Sea Breeze', '', '', '/pic/w5028.jpg', 1417800700, 0, 19, 8, 0, NULL, NULL),
  (5029, '10004', 'Lychee Summer', '', '', '/pic/w5029.jpg', 1417800800, 0, 19, 9, 0, NULL, NULL);
INSERT OR IGNORE INTO work_media (wid, rid, video, seconds, pics)
  SELECT id, 0, 0, 30, 1 FROM community_works WHERE id BETWEEN 5021 AND 5029;
-- The marks the works lists put on a work's picture.
CREATE TABLE IF NOT EXISTS work_badges (wid INTEGER PRIMARY KEY, badge TEXT);
INSERT OR IGNORE INTO work_badges VALUES (5011, '精选'), (5013, '新人'), (5016, '热门推荐');
CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY, wid INTEGER, uid TEXT, pid INTEGER DEFAULT 0,
  content TEXT, created INTEGER, level INTEGER);
INSERT OR IGNORE INTO comments VALUES
  (1, 5001, '10001', 0, 'lovely', 1418300000, 5), (2, 5001, '10003', 0, 'again!', 1418300100, 2),
  (3, 5001, '10002', 1, 'thanks', 1418300200, 8), (4, 5002, '10002', 0, 'brave', 1418300300, 8);
-- Forty comments on Short Dawn from every seeded user, a third of them below
-- the barrage's level, the twentieth 300 characters long.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT OR IGNORE INTO comments (id, wid, uid, pid, content, created, level)
  SELECT 100 + i, 5007, CAST(10001 + i % 6 AS TEXT), 0,
    CASE WHEN i = 20 THEN replace(hex(zeroblob(150)), '00', '好听') ELSE 'comment ' || i END,
    1418400000 + i * 60, 1 + i % 6 FROM n;
CREATE TABLE IF NOT EXISTS plays (wid INTEGER, device TEXT, created INTEGER, PRIMARY KEY (wid, device));
INSERT OR IGNORE INTO plays VALUES (5001, 'SEED-A', 1418400000), (5001, 'SEED-B', 1418400100),
  (5002, 'SEED-A', 1418400200), (5004, 'SEED-C', 1418400300);
-- Every gift given: to a work (wid) or in a live room (rid), its catalogue id and count, and its cost in coins.
CREATE TABLE IF NOT EXISTS gifts (id INTEGER PRIMARY KEY, wid INTEGER, from_uid TEXT, to_uid TEXT, cost INTEGER,
  created INTEGER, gid INTEGER NOT NULL DEFAULT 0, num INTEGER NOT NULL DEFAULT 0, rid INTEGER NOT NULL DEFAULT 0);
-- Gift times count back from the first start, so the week and month boards hold them.
INSERT OR IGNORE INTO gifts (id, wid, from_uid, to_uid, cost, created, gid, num) VALUES
  (1, 5001, '10001', '10002', 100, CAST(strftime('%s', 'now') AS INTEGER) - 3600, 11, 2),
  (2, 5001, '10004', '10002', 300, CAST(strftime('%s', 'now') AS INTEGER) - 172800, 12, 1),
  (3, 5002, '10002', '10001', 50, CAST(strftime('%s', 'now') AS INTEGER) - 864000, 11, 1),
  (4, 5004, '10006', '10004', 20, CAST(strftime('%s', 'now') AS INTEGER) - 3456000, 7, 1);
CREATE TABLE IF NOT EXISTS shares (wid INTEGER, uid TEXT, comment TEXT, platform INTEGER, created INTEGER);
-- The share the feed's share event tells of.
INSERT INTO shares VALUES (5001, '10003', 'listen', 3, 1418600000);
CREATE TABLE IF NOT EXISTS work_reports (tid INTEGER, wid INTEGER, type INTEGER, content TEXT);
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, uid TEXT, type INTEGER, wid INTEGER, comment TEXT,
  created INTEGER);
INSERT OR IGNORE INTO events VALUES
  (1, '10002', 1, 5001, '', 1418200000), (2, '10003', 1, 5003, '', 1418200200),
  (3, '10001', 1, 5002, '', 1418200100), (4, '10003', 2, 5001, 'listen', 1418600000);
CREATE TABLE IF NOT EXISTS positions (uid TEXT PRIMARY KEY, lat REAL, lon REAL, updated INTEGER);
INSERT OR IGNORE INTO positions VALUES
  ('10002', 31.2310, 121.4740, 1418700000), ('10003', 30.2741, 120.1551, 1418700100),
  ('10004', 31.3000, 121.5000, 1418700200), ('10005', 22.5480, 114.0660, 1418700300),
  ('10006', 22.5350, 114.0500, 1418700400);
CREATE TABLE IF NOT EXISTS matches (bid INTEGER PRIMARY KEY, text TEXT, link TEXT, attach TEXT, status INTEGER);
INSERT OR IGNORE INTO matches VALUES
  (1, 'Spring Voices', 'http://share.lyrano.test/match/1', '/banner/match/1.jpg', 1),
  (2, 'Summer Duets', 'http://share.lyrano.test/match/2', '/banner/match/2.jpg', 2),
  (3, 'Winter Finals', 'http://share.lyrano.test/match/3', '/banner/match/3.jpg', 2),
  (4, '冬至合唱 Solstice Choir', 'http://share.lyrano.test/match/4', '/banner/match/4.jpg', 3);
CREATE TABLE IF NOT EXISTS match_signups (bid INTEGER, uid TEXT, name TEXT, tel TEXT, PRIMARY KEY (bid, uid));
CREATE TABLE IF NOT EXISTS tasks (tid INTEGER PRIMARY KEY, title TEXT, context TEXT, coin INTEGER);
INSERT OR IGNORE INTO tasks VALUES (11, 'First song', 'Publish a work', 20), (12, 'Critic', 'Comment on a work', 10),
  (13, 'Fan', 'Follow three singers', 15);
CREATE TABLE IF NOT EXISTS task_states (uid TEXT, tid INTEGER, status INTEGER, PRIMARY KEY (uid, tid));
INSERT OR IGNORE INTO task_states VALUES ('10001', 11, 1), ('10001', 12, 0), ('10001', 13, 2);
CREATE TABLE IF NOT EXISTS notices (id INTEGER PRIMARY KEY, uid TEXT, kind INTEGER, from_uid TEXT, wid INTEGER,
  text TEXT, created INTEGER, fetched INTEGER DEFAULT 0);
INSERT OR IGNORE INTO notices VALUES
  (1, '10001', 1, '10004', 0, '', 1418100300, 0), (2, '10001', 1, '10005', 0, '', 1418100400, 0),
  (3, '10001', 2, '10002', 5002, 'brave', 1418300300, 0), (4, '10001', 3, '10002', 5002, '50', 1418500200, 0),
  (5, '10001', 7, '20001', 0, 'Harbour family meets tonight', 1418800000, 0),
  (6, '10001', 100, '', 0, 'Welcome to the stand-in', 1418000000, 0);
-- What a system notice opens (5 the user's own page, 6 its link, 100 a work) and the link.
CREATE TABLE IF NOT EXISTS system_notices (notice INTEGER PRIMARY KEY, mtype INTEGER NOT NULL,
  url TEXT NOT NULL DEFAULT '');
INSERT OR IGNORE INTO system_notices VALUES (6, 6, 'http://share.lyrano.test/activity/1');
-- The gift a gift notice tells of.
CREATE TABLE IF NOT EXISTS gift_notices (notice INTEGER PRIMARY KEY, gift INTEGER NOT NULL);
INSERT OR IGNORE INTO gift_notices VALUES (4, 3);
CREATE TABLE IF NOT EXISTS private_messages (id INTEGER PRIMARY KEY, from_uid TEXT, to_uid TEXT, nick TEXT,
  content TEXT, created INTEGER, fetched INTEGER DEFAULT 0);
INSERT OR IGNORE INTO private_messages VALUES
  (1, '10002', '10001', 'Bo', 'hello Lyra', 1418900000, 0), (2, '10003', '10001', 'Cai', 'duet?', 1418900100, 0),
  (3, '10002', '10001', 'Bo', 'see you', 1418900200, 0);
CREATE TABLE IF NOT EXISTS blacklist (uid TEXT, tid TEXT, PRIMARY KEY (uid, tid));
INSERT OR IGNORE INTO blacklist VALUES ('10006', '10001');
-- Lyra's blacklist: a name with a blank (sent as "+"), a Chinese name, and an id beyond 32 bits.
-- They have no profile of their own, so the community's user lists stay as they were.
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('10007', 'Mo Li'), ('10008', '青鸟'), ('3000000001', 'Orion');
INSERT OR IGNORE INTO blacklist VALUES ('10001', '10007'), ('10001', '10008'), ('10001', '3000000001');
-- The login host's text-message codes, as it keeps them: tm names the message.
CREATE TABLE IF NOT EXISTS sms_codes (tm TEXT PRIMARY KEY, mobile TEXT NOT NULL, code TEXT NOT NULL,
                                      sent REAL NOT NULL);
CREATE TABLE IF NOT EXISTS push_tokens (uid TEXT, sig TEXT, token TEXT);
)";
}

} // namespace devservice
