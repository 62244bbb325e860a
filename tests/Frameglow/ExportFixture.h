#pragma once
// Common ground of the build sheet's tests: an empty in-memory settings store for each test.

#include <UserDefaults.h>

#include <gtest/gtest.h>

#include <memory>

class ExportSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
    void TearDown() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};
