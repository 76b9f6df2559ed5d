#include "platform/desktop/SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <memory>

#include "platform/desktop/GObjectRef.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

using AttributeTable = GLibOwned<GHashTable, g_hash_table_unref>;
using SecretText = GLibOwned<SecretValue, secret_value_unref>;
void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

// Generic passwords, told apart by their attributes alone, so that items written by other
// Secret Service clients under the same attributes are found too.
const SecretSchema* genericPasswordSchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.freedesktop.Secret.Generic";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// Borrows the texts: they must outlive the table.
AttributeTable itemAttributes(const std::string& service, const std::string& account) {
    AttributeTable table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    return table;
}

Error keychainError(long code, const std::string& description) {
    return Error(ErrorDomain::keychain, code, description);
}

std::string messageOf(const GErrorRef& error) { return error ? error->message : "unknown error"; }

// The shared connection to the service, with a transfer session open; none when the
// session bus or the service cannot be reached.
Result<GObjectRef<SecretService>> connectService() {
    GErrorRef error;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out());
    if (!service) {
        return keychainError(SecretServiceKeychain::notAvailableCode, "no Secret Service is reachable: " + messageOf(error));
    }
    return GObjectRef<SecretService>::adopt(service);
}

} // namespace

Result<void> SecretServiceKeychain::setText(const std::optional<std::string>& text, const std::string& service,
                                            const std::string& account) {
    if (!text) return Keychain::missingTextError();
    std::lock_guard lock(m_keptMutex);
    auto stored = store(*text, service, account);
    // What the service holds after a failed store is not known: the next read asks it.
    if (stored) m_kept[{service, account}] = *text;
    else m_kept.erase({service, account});
    return stored;
}

Result<void> SecretServiceKeychain::store(const std::string& text, const std::string& service,
                                          const std::string& account) {
    auto secretService = connectService();
    if (!secretService) return notStored(secretService.error());

    GErrorRef error;
    auto collection = GObjectRef<SecretCollection>::adopt(secret_collection_for_alias_sync(
        secretService->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (!collection) {
        return notStored(keychainError(notAvailableCode, error ? "the Secret Service has no default collection: " + messageOf(error)
                                                               : "the Secret Service has no default collection"));
    }
    if (secret_collection_get_locked(collection.get()))
        return notStored(keychainError(interactionNeededCode, "the Secret Service's default collection is locked"));

    auto attributes = itemAttributes(service, account);
    SecretText value(
        secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
    std::string label = service + " (" + account + ")";
    const char* collectionPath = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get()));
    // Storing replaces the item with the same attributes in that collection.
    if (!secret_service_store_sync(secretService->get(), genericPasswordSchema(), attributes.get(), collectionPath,
                                   label.c_str(), value.get(), nullptr, error.out())) {
        return notStored(keychainError(failedCode, "the Secret Service refused the item: " + messageOf(error)));
    }
    recovered();
    return {};
}

Error SecretServiceKeychain::notStored(Error problem) {
    report(problem, "the item is not stored, and nothing is written in its place");
    return problem;
}

std::optional<std::string> SecretServiceKeychain::text(const std::string& service, const std::string& account) {
    std::lock_guard lock(m_keptMutex);
    if (auto kept = m_kept.find({service, account}); kept != m_kept.end()) return kept->second;
    bool certain = false;
    auto read = readText(service, account, certain);
    if (certain) m_kept[{service, account}] = read;
    return read;
}

std::optional<std::string> SecretServiceKeychain::readText(const std::string& service, const std::string& account,
                                                           bool& certain) {
    auto secretService = connectService();
    if (!secretService) {
        report(secretService.error(), "no stored item can be read");
        return std::nullopt;
    }

    auto attributes = itemAttributes(service, account);
    GErrorRef error;
    // Without SECRET_SEARCH_UNLOCK: locked items come back without their secret rather than
    // through a prompt.
    GLibOwned<GList, freeItems> items(
        secret_service_search_sync(secretService->get(), genericPasswordSchema(), attributes.get(),
                                   static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                   nullptr, error.out()));
    if (error) {
        report(keychainError(failedCode, "the Secret Service refused the search: " + messageOf(error)),
               "no stored item can be read");
        return std::nullopt;
    }

    bool foundLocked = false;
    bool foundUnreadable = false;
    for (GList* entry = items.get(); entry; entry = entry->next) {
        auto* item = static_cast<SecretItem*>(entry->data);
        SecretText value(secret_item_get_secret(item));
        if (!value) {
            foundLocked = foundLocked || secret_item_get_locked(item);
            continue;
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        if (!g_utf8_validate(bytes, static_cast<gssize>(length), nullptr)) {
            report(keychainError(failedCode, "the stored item is not UTF-8 text"), "it is not read");
            foundUnreadable = true;
            continue;
        }
        recovered();
        certain = true;
        return std::string(bytes, length);
    }
    // No item at all is an answer too; one that could not be read may be readable later.
    certain = !foundLocked && !foundUnreadable;
    if (foundLocked) {
        report(keychainError(interactionNeededCode, "the item is in a locked collection of the Secret Service"),
               "it is not read");
    }
    return std::nullopt;
}

void SecretServiceKeychain::report(const Error& problem, const char* consequence) {
    // The error texts come from the service and name no item's content.
    std::string line = Log::format("keychain: %@; %s", {problem.localizedDescription, consequence});
    if (m_lastReport == line) return;
    m_lastReport = line;
    Log::write(line);
}

} // namespace platform
