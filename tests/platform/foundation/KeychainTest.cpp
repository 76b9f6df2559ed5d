#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/foundation/Keychain.h"

TEST(Keychain, UsingItWithNoStoreInstalledFailsSayingWhy) {
    platform::Keychain::install(nullptr); // the next test starts with a fresh store
    try {
        platform::Keychain::current();
        FAIL() << "a store was served";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("No keychain store is installed"), std::string::npos) << error.what();
    }
}
