#pragma once

#include <filesystem>
#include <string>

namespace platform {
class Image;
}

namespace parvela::test {

// While it lives, the main bundle is an empty resources folder in the running test's
// folder; images written to it are what Image::named finds.
class TemporaryBundle {
public:
    TemporaryBundle();
    ~TemporaryBundle();
    TemporaryBundle(const TemporaryBundle&) = delete;
    TemporaryBundle& operator=(const TemporaryBundle&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    // Stores the image as a PNG named `file` ("Back@2x.png") in the bundle's images.
    void writeImage(const std::string& file, const platform::Image& image) const;

private:
    std::filesystem::path m_folder;
};

} // namespace parvela::test
