#pragma once

#include <string>

#include "platform/foundation/UrlRequest.h" // Bytes

namespace parvela::test {

// Runs a Python 3 program (the system's, else the one on PATH) with `input` on its standard input and
// returns its standard output. Throws when it cannot run or exits with a failure; the
// failure's text holds what it wrote to standard error.
std::string runPython(const std::string& program, const platform::Bytes& input = {});

} // namespace parvela::test
