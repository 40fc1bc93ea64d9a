// Shared set-up of the game tests: fresh globals, a scratch root and the
// headless backend installed over it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/globals.hpp"
#include "plat/headless.hpp"
#include "support/scratch_dir.hpp"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::ResetGlobals();
        install();
    }
    void TearDown() override { game::ResetGlobals(); }

    // Reinstalls the backend, e.g. with joysticks or another start clock.
    plat::HeadlessBackend& install(plat::HeadlessConfig config = {}) {
        config.root = dir.str();
        backend = &plat::InstallHeadless(config);
        return *backend;
    }

    // True when some printed line contains every one of the given parts.
    bool printed(std::initializer_list<std::string> parts) const {
        for (const std::string& line : backend->printed()) {
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    testing_support::ScratchDir dir;
    plat::HeadlessBackend* backend = nullptr;
};

}  // namespace gametest
