/*
 * Gives each test its own home folder through LYRANO_HOME, set before SetUp runs and still in
 * place during TearDown.
 */
#pragma once

#include "support/TempHome.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// A fresh LYRANO_HOME for each test of the system stand-ins.
class SystemTest : public ::testing::Test {
protected:
    SystemTest() : m_previous(std::getenv("LYRANO_HOME") ? std::getenv("LYRANO_HOME") : "") {
        setenv("LYRANO_HOME", m_home.path().c_str(), 1);
    }
    // Runs before the members are destroyed, so the variable has left the temporary folder by the
    // time m_home goes.
    ~SystemTest() override { setenv("LYRANO_HOME", m_previous.c_str(), 1); }

    const std::string& home() const { return m_home.path(); }

private:
    testing_support::TempHome m_home;
    std::string m_previous;
};
