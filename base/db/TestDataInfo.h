#pragma once

#include <cstdint>
#include <string>

// One row of the developer test table: a person with a key, a name, an age
// and a street address.
class TestDataInfo {
public:
    const std::string& sid() const { return m_sid; }
    void setSid(std::string sid) { m_sid = std::move(sid); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    int64_t age() const { return m_age; }
    void setAge(int64_t age) { m_age = age; }
    const std::string& addr() const { return m_addr; }
    void setAddr(std::string addr) { m_addr = std::move(addr); }

    // Writes the record to the log as "sid:…, name:…, age:…, addr:…".
    void print() const;

private:
    std::string m_sid;
    std::string m_name;
    int64_t m_age = 0;
    std::string m_addr;
};
