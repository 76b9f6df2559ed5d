#pragma once

#include <optional>
#include <string>
#include <string_view>

// The device's marketing name (the intro pages choose their images by it).
namespace StringDevice {

// The model table's name for the machine identifier, read afresh at each call; an
// identifier the table does not hold comes back as it is.
std::string deviceModelName();

// The model table's name for `identifier`, or the identifier itself.
std::string modelNameForIdentifier(std::string_view identifier);

// The machine field of uname(), unless a MachineIdentifierOverride is alive.
std::string machineIdentifier();

// While it lives, the machine identifier is `identifier` (tests play other devices).
class MachineIdentifierOverride {
public:
    explicit MachineIdentifierOverride(std::string identifier);
    ~MachineIdentifierOverride();
    MachineIdentifierOverride(const MachineIdentifierOverride&) = delete;
    MachineIdentifierOverride& operator=(const MachineIdentifierOverride&) = delete;

private:
    std::optional<std::string> m_previous;
};

} // namespace StringDevice
