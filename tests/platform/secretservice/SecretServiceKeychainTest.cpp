// The keychain on a real Secret Service: each test runs in a private D-Bus session with
// gnome-keyring (scripts/with-keyring.sh, which CTest puts in front of every test), and
// checks what the store did with an independent client of the service: libsecret's
// secret-tool and GLib's gdbus.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "core/PVLogin.h"
#include "core/PVNet.h"
#include "core/Settings.h"
#include "platform/desktop/SecretServiceKeychain.h"
#include "platform/foundation/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::SecretServiceKeychain;

// status stays -1 when the pipe cannot be opened or the command does not exit normally.
struct PeerResult {
    int status = -1;
    std::string output;
};

// Runs a shell command of the peer, bounded in time, and takes its standard output.
PeerResult peer(const std::string& command) {
    PeerResult result;
    // The unique_ptr closes the pipe with pclose if the function returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("timeout 20 " + command).c_str(), "r"), ::pclose);
    if (!pipe) return result;
    std::array<char, 256> buffer{};
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) result.output.append(buffer.data(), count);
    // The pipe is released before pclose so the deleter does not close it a second time. pclose
    // returns the wait status decoded below.
    int status = ::pclose(pipe.release());
    // A normal exit gives its exit code, where timeout reports 124 if it cut the command off. A
    // death by signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

PeerResult peerLookup(const std::string& service, const std::string& account) {
    // The values are wrapped in single quotes for the shell, so they must not contain a quote
    // themselves.
    return peer("secret-tool lookup service '" + service + "' account '" + account + "'");
}

const char* loginCollection = "/org/freedesktop/secrets/collection/login";

// Locks the login collection over D-Bus, as another client would, and fails the test unless gdbus
// exits with 0.
void lockLoginCollection() {
    auto locked = peer(std::string("gdbus call --session --dest org.freedesktop.secrets --object-path "
                                   "/org/freedesktop/secrets --method org.freedesktop.Secret.Service.Lock "
                                   "\"[objectpath '") + loginCollection + "']\"");
    ASSERT_EQ(locked.status, 0);
}

// Whether any file under the folder holds the text as it is.
bool anyFileHolds(const std::filesystem::path& folder, const std::string& text) {
    // A folder that does not exist holds nothing. Otherwise every regular file is read whole, in
    // binary, and searched for the exact bytes.
    if (!std::filesystem::exists(folder)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (content.find(text) != std::string::npos) return true;
    }
    return false;
}

std::filesystem::path keyringFolder() {
    // This is empty when the variable is unset. The test that needs the folder asserts against
    // that.
    const char* folder = std::getenv("WITH_KEYRING_DATA_HOME");
    return folder ? folder : "";
}

TEST(SecretServiceKeychain, StoresAnItemThatAnotherClientReads) {
    SecretServiceKeychain keychain;
    // The text mixes a non-ASCII letter with '/', '+' and '=', so any re-encoding on the way would
    // show in the peer's output.
    EXPECT_TRUE(keychain.setText("tök-1/+=", "com.example.Store", "token").ok());

    auto lookup = peerLookup("com.example.Store", "token");
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.output, "tök-1/+=");
    EXPECT_EQ(keychain.text("com.example.Store", "token"), "tök-1/+=");
    // Items are told apart by both service and account: changing either one finds nothing.
    EXPECT_EQ(keychain.text("com.example.Store", "other"), std::nullopt);
    EXPECT_EQ(keychain.text("com.example.Other", "token"), std::nullopt);
}

TEST(SecretServiceKeychain, SettingAgainReplacesTheOneItem) {
    SecretServiceKeychain keychain;
    ASSERT_TRUE(keychain.setText("first", "com.example.Store", "token").ok());
    ASSERT_TRUE(keychain.setText("second", "com.example.Store", "token").ok());

    auto all = peer("secret-tool search --all service com.example.Store account token 2>&1");
    size_t items = 0;
    // Each item secret-tool lists begins with a bracketed object path, so counting "[/" counts the
    // items.
    for (size_t at = all.output.find("[/"); at != std::string::npos; at = all.output.find("[/", at + 1)) ++items;
    EXPECT_EQ(items, 1u) << all.output;
    EXPECT_EQ(peerLookup("com.example.Store", "token").output, "second");
}

TEST(SecretServiceKeychain, ReadsAnItemAnotherClientStored) {
    // printf '%s' adds no trailing newline, so the stored secret is exactly the text.
    ASSERT_EQ(peer("printf '%s' 'von außen' | secret-tool store --label=peer service com.example.Store account token").status,
              0);
    SecretServiceKeychain keychain;
    EXPECT_EQ(keychain.text("com.example.Store", "token"), "von außen");
}

TEST(SecretServiceKeychain, NoTextIsRefusedAndKeepsTheEarlierItem) {
    SecretServiceKeychain keychain;
    ASSERT_TRUE(keychain.setText("kept", "com.example.Store", "token").ok());
    // Storing no text must fail with the keychain's missing-text code and leave the earlier item
    // in place.
    auto error = keychain.setText(std::nullopt, "com.example.Store", "token").failure();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, platform::Keychain::missingTextError().code);
    EXPECT_EQ(peerLookup("com.example.Store", "token").output, "kept");
}

TEST(SecretServiceKeychain, TheSecretReachesNoFileInTheClear) {
    SecretServiceKeychain keychain;
    const std::string secret = "clear-text-must-not-appear-8d2f";
    ASSERT_TRUE(keychain.setText(secret, "com.example.Store", "token").ok());
    ASSERT_EQ(peerLookup("com.example.Store", "token").output, secret);

    ASSERT_FALSE(keyringFolder().empty());
    EXPECT_TRUE(std::filesystem::exists(keyringFolder() / "keyrings" / "login.keyring"));
    // The keyring file exists, yet neither it nor any other file there or under the test folder
    // holds the secret's bytes.
    EXPECT_FALSE(anyFileHolds(keyringFolder(), secret));
    EXPECT_FALSE(anyFileHolds(parvela::test::testFolder(), secret));
}

TEST(SecretServiceKeychain, ALockedCollectionIsRefusedWithoutAPrompt) {
    SecretServiceKeychain keychain;
    ASSERT_TRUE(keychain.setText("before", "com.example.Store", "token").ok());
    // The lock comes after a first store, so the item already sits in the now locked collection.
    lockLoginCollection();

    platform::Log::Capture log;
    auto error = keychain.setText("after", "com.example.Store", "token").failure();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SecretServiceKeychain::interactionNeededCode);
    // After the refused store, a read gives nothing, neither "before" nor "after".
    EXPECT_EQ(keychain.text("com.example.Store", "token"), std::nullopt);
    EXPECT_TRUE(log.contains("keychain: the Secret Service's default collection is locked")) << log.lines().size();
    EXPECT_TRUE(log.contains("keychain: the item is in a locked collection of the Secret Service; it is not read"));
    // No log line may contain the refused text.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("after"), std::string::npos) << line;
}

TEST(SecretServiceKeychain, NoDefaultCollectionIsRefused) {
    // Deleting the login collection leaves the service with no default collection before the
    // keychain is made.
    ASSERT_EQ(peer(std::string("gdbus call --session --dest org.freedesktop.secrets --object-path ") + loginCollection +
                   " --method org.freedesktop.Secret.Collection.Delete")
                  .status,
              0);
    SecretServiceKeychain keychain;
    platform::Log::Capture log;
    auto error = keychain.setText("nowhere", "com.example.Store", "token").failure();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SecretServiceKeychain::notAvailableCode);
    EXPECT_TRUE(log.contains("keychain: the Secret Service has no default collection"));
    // A lookup that does not exit with 0 means nothing was stored under that service and account.
    EXPECT_NE(peerLookup("com.example.Store", "token").status, 0);
}

// The session bus is set to a socket where nothing listens before anything in this process
// connects to it (CTest runs each test in a process of its own).
TEST(SecretServiceKeychain, NoReachableServiceStoresNothingAnywhereAndSaysSoOnce) {
    // Nothing listens at this path inside the test folder, so every connection to the session bus
    // fails.
    auto nowhere = parvela::test::testFolder() / "no-bus";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.string()).c_str(), 1);

    SecretServiceKeychain keychain;
    const std::string secret = "unstored-secret-51c9";
    platform::Log::Capture log;
    auto error = keychain.setText(secret, "com.example.Store", "token").failure();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SecretServiceKeychain::notAvailableCode);
    // A second store gives an equal error and, as the two-line log check below shows, adds no log
    // line.
    EXPECT_EQ(keychain.setText(secret, "com.example.Store", "token").failure(), error);
    EXPECT_EQ(keychain.text("com.example.Store", "token"), std::nullopt);

    // There is one line for the first store and one for the read.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.lines()[0].starts_with("keychain: no Secret Service is reachable"));
    EXPECT_TRUE(log.lines()[0].ends_with("; the item is not stored, and nothing is written in its place"));
    EXPECT_TRUE(log.lines()[1].ends_with("; no stored item can be read"));
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos);
    EXPECT_FALSE(anyFileHolds(parvela::test::testFolder(), secret));
}

// A Secret Service that answers and has an unlocked default collection, but refuses every
// search and new item: the stand-in of peers/refusing_secret_service.py, alone on a bus of
// its own (dbus-run-session), which ends when the stand-in does.
class RefusingSecretService {
public:
    // Runs a Python service in a bus session of its own, with the session's output going to a file
    // beside the record. The constructor waits, with the limit of 10 it passes to waitUntil, for
    // the record to announce readiness.
    explicit RefusingSecretService(const std::filesystem::path& recordFile)
        : m_record(recordFile),
          m_session({"dbus-run-session", "--", "/usr/bin/python3",
                     PARVELA_SOURCE_DIR "/tests/platform/secretservice/peers/refusing_secret_service.py", recordFile.string()},
                    recordFile.string() + ".out") {
        parvela::test::waitUntil(
            [&] {
                std::istringstream ready(record());
                std::string word;
                // The process id and bus address are read only after a first word of "ready".
                // Until then m_bus stays empty and the wait goes on.
                if (ready >> word && word == "ready") ready >> m_service >> m_bus;
                return !m_bus.empty();
            },
            10);
    }
    // The stand-in first: the session then ends its bus, and itself.
    ~RefusingSecretService() {
        // The service is signalled only if its process id was read. The destructor then waits for
        // the session process to end.
        if (m_service > 0) ::kill(m_service, SIGTERM);
        parvela::test::waitUntil([&] { return !m_session.running(); }, 10);
    }
    // Copying is deleted so that only one object ends the child processes.
    RefusingSecretService(const RefusingSecretService&) = delete;
    RefusingSecretService& operator=(const RefusingSecretService&) = delete;

    // The bus it serves on; empty when it did not start.
    const std::string& bus() const { return m_bus; }
    // The record is read again on each call, so it shows what the service has written so far.
    std::string record() const { return parvela::test::fileText(m_record); }

private:
    std::filesystem::path m_record;
    parvela::test::ChildProcess m_session;
    // The value stays -1 until the ready line supplies the service's process id.
    pid_t m_service = -1;
    std::string m_bus;
};

TEST(SecretServiceKeychain, ARefusingServiceStoresNothingAnywhereAndSaysSo) {
    RefusingSecretService refusing(parvela::test::testFolder() / "refused.txt");
    ASSERT_FALSE(refusing.bus().empty()) << refusing.record();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", refusing.bus().c_str(), 1);

    SecretServiceKeychain keychain;
    const std::string secret = "refused-secret-7d2e";
    platform::Log::Capture log;
    auto error = keychain.setText(secret, "com.example.Store", "token").failure();
    ASSERT_TRUE(error);
    // A service that answers but refuses gives failedCode, not notAvailableCode.
    EXPECT_EQ(error->code, SecretServiceKeychain::failedCode);
    EXPECT_EQ(keychain.text("com.example.Store", "token"), std::nullopt);

    // The record must show that the item was refused and then the search, in that order.
    EXPECT_NE(refusing.record().find("refused item com.example.Store (token)\nrefused search\n"), std::string::npos)
        << refusing.record();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.lines()[0].starts_with("keychain: the Secret Service refused the item: ")) << log.lines()[0];
    EXPECT_TRUE(log.lines()[0].ends_with("; the item is not stored, and nothing is written in its place"));
    EXPECT_TRUE(log.lines()[1].starts_with("keychain: the Secret Service refused the search: ")) << log.lines()[1];
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_FALSE(anyFileHolds(parvela::test::testFolder(), secret));
}

// The login step of the system stores its token through the installed store.
TEST(SecretServiceKeychain, TheLoginStepStoresItsTokenInTheService) {
    // Installs this keychain as the store that the login step writes through.
    platform::Keychain::install(std::make_shared<SecretServiceKeychain>());
    // access_token=a%2Bb is percent-decoded, so the stored token is a+b.
    PVLogin::getTokenAndSaveToKeychain(
        *platform::Url::fromString("parvela://login_success?access_token=a%2Bb&token_type=bearer&return_to=x"));
    EXPECT_EQ(peerLookup(PVKeychainService(), "token").output, "a+b");
}

// The item is read from the service once and kept: the service is not asked again (an
// item another program changes meanwhile is not seen), while every store of this keychain
// replaces what it answers.
TEST(SecretServiceKeychain, AnItemIsReadOnceAndEveryStoreReplacesWhatIsKept) {
    SecretServiceKeychain keychain;
    // A read before anything is stored gives nothing. The store that follows must still replace
    // that empty answer.
    EXPECT_EQ(keychain.text("com.example.Store", "token"), std::nullopt);
    ASSERT_TRUE(keychain.setText("one", "com.example.Store", "token").ok());
    EXPECT_EQ(keychain.text("com.example.Store", "token"), "one");
    ASSERT_EQ(peer("printf '%s' 'outside' | secret-tool store --label=peer service com.example.Store account token").status, 0);
    // The item that secret-tool stored is not seen; the keychain answers with what it kept.
    EXPECT_EQ(keychain.text("com.example.Store", "token"), "one") << "kept, not read again";
    ASSERT_TRUE(keychain.setText("two", "com.example.Store", "token").ok());
    EXPECT_EQ(keychain.text("com.example.Store", "token"), "two");
    EXPECT_EQ(peerLookup("com.example.Store", "token").output, "two");
    // A new keychain reads the service, which holds "two" because the second store replaced the
    // outside item.
    EXPECT_EQ(SecretServiceKeychain().text("com.example.Store", "token"), "two") << "a fresh read agrees";
}

// A request goes with the token stored last, never an earlier one: the sign-in before,
// then none, then each new one.
TEST(SecretServiceKeychain, EveryRequestGoesWithTheTokenStoredLast) {
    platform::Keychain::install(std::make_shared<SecretServiceKeychain>());
    // Each call asks the shared network manager again for its Authorization header.
    auto authorization = [] { return PVNet::shareNetWork().manager()->valueForHTTPHeaderField("Authorization"); };
    EXPECT_EQ(authorization(), std::nullopt);
    for (const std::string token : {"first", "second", "third"}) {
        PVLogin::getTokenAndSaveToKeychain(*platform::Url::fromString("parvela://login_success?access_token=" + token +
                                                                      "&token_type=bearer"));
        EXPECT_EQ(authorization(), "Bearer " + token);
        // Asking a second time checks that a later request carries the same token.
        EXPECT_EQ(authorization(), "Bearer " + token);
    }
}

} // namespace
