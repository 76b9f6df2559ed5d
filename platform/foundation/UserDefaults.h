#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The standard user-defaults store: values by key, with registered defaults (in memory
// only) under the stored ones. synchronize() writes the whole store atomically as a
// property list; the store is read again at start.
//
// The file is "<XDG_CONFIG_HOME or ~/.config>/<bundle identifier>/defaults.plist", in a
// folder only the user may read. A file read whole that is not a property-list dictionary
// is renamed aside ("defaults.plist.corrupt-<time>"), logged, and the store starts empty. A
// file that cannot be read (permissions, I/O, too many open files) is left as it is: the
// store starts empty and works in memory, and synchronize() writes nothing over the file.
// Values that could not be written back are dropped at load, with a log line; temporary
// files of interrupted writes are removed.
class UserDefaults {
public:
    // Posted on the main thread after a value of the standard store was set or removed.
    static constexpr const char* didChangeNotification = "NSUserDefaultsDidChangeNotification";

    static UserDefaults& standard();
    // Opens the standard store afresh from `file` (a restart, for tests); with no file, from
    // the default place. The standard object stays the same; its contents and registered
    // defaults are those of a fresh start.
    static void resetStandard(std::optional<std::filesystem::path> file = std::nullopt);
    static std::filesystem::path defaultStorePath();

    explicit UserDefaults(std::filesystem::path file);

    // The stored value, else the registered default, else nullopt.
    std::optional<Value> objectForKey(const std::string& key) const;
    // The value when it is text; nullopt otherwise.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // No value removes the key. A value a property list cannot hold (null inside) is refused
    // with a log line and the key keeps its old value; false then.
    bool setObject(std::optional<Value> value, const std::string& key);
    // Whether setObject would take the value: a property list can hold it.
    static bool canStore(const Value& value);
    void removeObjectForKey(const std::string& key);
    void registerDefaults(const Value::Dictionary& defaults);
    // Registered defaults overlaid by the stored values.
    Value::Dictionary dictionaryRepresentation() const;
    // Writes the stored values (not the registered defaults) to the file. Returns false,
    // with a log line, when the file cannot be written; the old file then stays intact.
    bool synchronize();

    const std::filesystem::path& file() const { return m_file; }

private:
    void open(std::filesystem::path file);
    void announceChange() const;
    void load();
    void setAside();
    mutable std::mutex m_mutex;
    std::filesystem::path m_file;
    Value::Dictionary m_stored;
    Value::Dictionary m_registered;
    bool m_unreadable = false; // the file is there but could not be read at open
};

} // namespace platform
