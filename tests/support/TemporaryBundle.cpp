#include "tests/support/TemporaryBundle.h"

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/ui/drawing/Image.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {

TemporaryBundle::TemporaryBundle() : m_folder(testFolder() / "resources") {
    std::filesystem::create_directories(m_folder / "images");
    platform::Bundle::setMainResourcePath(m_folder);
}

TemporaryBundle::~TemporaryBundle() { platform::Bundle::setMainResourcePath({}); }

void TemporaryBundle::writeImage(const std::string& file, const platform::Image& image) const {
    platform::Bytes png = image.pngData().value_or(platform::Bytes{});
    std::ofstream(m_folder / "images" / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace parvela::test
