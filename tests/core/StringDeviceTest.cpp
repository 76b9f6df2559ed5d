#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "core/categories/StringDevice.h"

TEST(StringDevice, ModelTable) {
    struct Case {
        const char* identifier;
        const char* name;
    };
    const Case cases[] = {
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone3,2", "Verizon iPhone 4"},
        {"iPhone5,4", "iPhone 5C"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad"},
        {"iPad2,4", "iPad 2 (32nm)"},
        {"iPad2,7", "iPad mini (CDMA)"},
        {"iPad3,1", "iPad 3(WiFi)"},
        {"iPad3,6", "iPad 4 (CDMA)"},
        {"iPad5,4", "iPad Air 2"},
        {"i386", "Simulator"},
        {"x86_64", "Simulator"},
        {"iPad4,4", "iPad mini 2"},
        {"iPad4,9", "iPad mini 3"},
        // Outside the table: the identifier itself, also for a near match.
        {"iPhone9,1", "iPhone9,1"},
        {"iphone7,1", "iphone7,1"},
        {"iPhone7,1 ", "iPhone7,1 "},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringDevice::modelNameForIdentifier(c.identifier), c.name) << c.identifier;
    }
}

TEST(StringDevice, ReadsTheMachineAtEachCall) {
    struct utsname system {};
    ASSERT_EQ(uname(&system), 0);
    EXPECT_EQ(StringDevice::deviceModelName(), StringDevice::modelNameForIdentifier(system.machine));
    {
        StringDevice::MachineIdentifierOverride plus("iPhone7,1");
        EXPECT_EQ(StringDevice::deviceModelName(), "iPhone 6 Plus");
        {
            StringDevice::MachineIdentifierOverride later("iPhone9,1");
            EXPECT_EQ(StringDevice::deviceModelName(), "iPhone9,1");
        }
        EXPECT_EQ(StringDevice::deviceModelName(), "iPhone 6 Plus");
    }
    EXPECT_EQ(StringDevice::machineIdentifier(), system.machine);
}
