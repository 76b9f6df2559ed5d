#include "platform/foundation/UserDefaults.h"

#include <ctime>
#include <memory>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDirectories.h"

namespace platform {
namespace {

std::unique_ptr<UserDefaults>& standardStore() {
    static std::unique_ptr<UserDefaults> store;
    return store;
}

std::mutex g_standardMutex;

} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(g_standardMutex);
    auto& store = standardStore();
    if (!store) store = std::make_unique<UserDefaults>(defaultStorePath());
    return *store;
}

void UserDefaults::resetStandard(std::optional<std::filesystem::path> file) {
    std::filesystem::path path = file ? std::move(*file) : defaultStorePath();
    std::lock_guard lock(g_standardMutex);
    auto& store = standardStore();
    // Reopened in place, so that references to the standard store stay good.
    if (store) store->open(std::move(path));
    else store = std::make_unique<UserDefaults>(std::move(path));
}

std::filesystem::path UserDefaults::defaultStorePath() { return UserDirectories::config() / UserDirectories::applicationFolderName() / "defaults.plist"; }

UserDefaults::UserDefaults(std::filesystem::path file) { open(std::move(file)); }

void UserDefaults::open(std::filesystem::path file) {
    std::lock_guard lock(m_mutex);
    m_file = std::move(file);
    m_registered.clear();
    std::filesystem::path folder = m_file.parent_path().empty() ? std::filesystem::path(".") : m_file.parent_path();
    if (auto failure = files::makePrivateFolder(folder).failure())
        NSLog("User defaults folder %@ could not be made private: %@", folder.string(), failure->localizedDescription);
    files::removeInterruptedWrites(m_file);
    load();
}

void UserDefaults::load() {
    m_stored.clear();
    m_unreadable = false;
    auto contents = files::read(m_file);
    if (!contents) {
        if (files::isMissing(contents.error())) return;
        // The file may well be good (too many open files, permissions, I/O): it stays as it
        // is, and nothing is written over it while the values it holds are unknown.
        m_unreadable = true;
        NSLog("User defaults at %@ could not be read (%@); they are kept as they are and changes stay in memory",
              m_file.string(), contents.error().localizedDescription);
        return;
    }
    auto value = Value::fromPropertyList(*contents);
    if (!value || !value->dictionary()) {
        setAside();
        return;
    }
    for (auto& [key, member] : *value->dictionary()) {
        // A value that cannot be written back would make every later save fail.
        if (!canStore(Value(Value::Dictionary{{key, member}}))) {
            NSLog("User defaults at %@ hold a value for %@ that cannot be saved again; it is dropped", m_file.string(),
                  Value(key).description());
            continue;
        }
        m_stored.insert_or_assign(key, std::move(member));
    }
}

// Kept for inspection rather than overwritten at the next synchronise.
void UserDefaults::setAside() {
    std::string base = m_file.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::filesystem::path aside = base;
    std::error_code error;
    for (int attempt = 1; std::filesystem::exists(aside, error); ++attempt) aside = base + "-" + std::to_string(attempt);
    std::filesystem::rename(m_file, aside, error);
    if (error)
        NSLog("User defaults at %@ are not a property-list dictionary and could not be moved to %@: %@", m_file.string(),
              aside.string(), error.message());
    else
        NSLog("User defaults at %@ are not a property-list dictionary; moved to %@, starting empty", m_file.string(),
              aside.string());
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    if (auto stored = m_stored.find(key); stored != m_stored.end()) return stored->second;
    if (auto registered = m_registered.find(key); registered != m_registered.end()) return registered->second;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

bool UserDefaults::setObject(std::optional<Value> value, const std::string& key) {
    if (!value) {
        removeObjectForKey(key);
        return true;
    }
    if (!canStore(*value)) {
        NSLog("Attempt to insert non-property list object %@ for key %@", *value, key);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stored.insert_or_assign(key, std::move(*value));
    }
    announceChange();
    return true;
}

bool UserDefaults::canStore(const Value& value) { return value.toPropertyList(Value::PlistFormat::Binary).ok(); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    {
        std::lock_guard lock(m_mutex);
        m_stored.erase(key);
    }
    announceChange();
}

void UserDefaults::announceChange() const {
    {
        std::lock_guard lock(g_standardMutex);
        if (standardStore().get() != this) return;
    }
    // Observers (the web contexts) act on the main thread only.
    const auto post = [] { NotificationCenter::defaultCenter().post(didChangeNotification); };
    if (RunLoop::main().isMainThread()) post();
    else RunLoop::main().post(post);
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults) m_registered.insert_or_assign(key, value);
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    Value::Dictionary merged = m_registered;
    for (const auto& [key, value] : m_stored) merged.insert_or_assign(key, value);
    return merged;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex); // one write at a time, in the order asked
    if (m_unreadable) {
        NSLog("User defaults are not written to %@: it could not be read at start", m_file.string());
        return false;
    }
    auto bytes = Value(m_stored).toPropertyList(Value::PlistFormat::Xml);
    if (!bytes) {
        NSLog("User defaults could not be written to %@: %@", m_file.string(), "the values do not form a property list");
        return false;
    }
    auto written = files::writeAtomically(m_file, *bytes);
    if (!written) NSLog("User defaults could not be written to %@: %@", m_file.string(), written.error().localizedDescription);
    return written.ok();
}

} // namespace platform
