#include "tests/support/Python.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
std::string runPython(const std::string& program, const platform::Bytes& input) {
    static int run = 0;
    const std::filesystem::path folder = testFolder() / ("python-" + std::to_string(++run));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "program.py") << program;
    std::ofstream(folder / "input", std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                            static_cast<std::streamsize>(input.size()));
    // The system's interpreter where there is one: it starts faster than a version manager's.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " '" + (folder / "program.py").string() + "' < '" + (folder / "input").string() +
                                "' > '" + (folder / "output").string() + "' 2> '" + (folder / "errors").string() + "'";
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("python3 failed: " + fileText(folder / "errors"));
    }
    return fileText(folder / "output");
}

} // namespace parvela::test
