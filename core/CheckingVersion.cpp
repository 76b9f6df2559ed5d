#include "core/CheckingVersion.h"

#include "platform/foundation/Bundle.h"

std::optional<std::string> CheckingVersion::getCurrentVersion() { return platform::Bundle::main().shortVersionString(); }
