/*
 * Logs the four fields of one test record on a single line.
 */
#include "base/db/TestDataInfo.h"

#include "base/Tools/VLLog.h"

void TestDataInfo::print() const {
    VLLOG("sid:%@, name:%@, age:%ld, addr:%@", m_sid, m_name, m_age, m_addr);
}
