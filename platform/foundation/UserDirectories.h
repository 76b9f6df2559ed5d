#pragma once

#include <filesystem>
#include <string>

namespace platform::UserDirectories {

// The user's base folders as the XDG base directory rules give them, read from the
// environment at every call (tests move them): the variable when it holds an absolute
// path, else the usual folder under the home folder.
std::filesystem::path config(); // $XDG_CONFIG_HOME, ~/.config
std::filesystem::path data();   // $XDG_DATA_HOME, ~/.local/share
std::filesystem::path cache();  // $XDG_CACHE_HOME, ~/.cache

// The application's own folder name inside those: the bundle identifier, or "parvela"
// when there is none fit for a folder name.
std::string applicationFolderName();

} // namespace platform::UserDirectories
