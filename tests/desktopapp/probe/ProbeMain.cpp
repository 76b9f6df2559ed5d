// A stand-in for the application around the real DesktopApplication: it launches a
// delegate that writes what reaches it, one line each, to standard output:
//   launched | openURL <address> | remote <payload as JSON>
#include <iostream>
#include <memory>

#include "platform/desktop/DesktopApplication.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ApplicationDelegate.h"

namespace {

class RecordingDelegate : public platform::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(platform::Application&, const platform::Value::Dictionary&) override {
        std::cout << "launched" << std::endl;
        return true;
    }
    bool applicationOpenURL(platform::Application&, const platform::Url& url, const std::optional<std::string>&,
                            const platform::Value&) override {
        std::cout << "openURL " << url.absoluteString() << std::endl;
        return true;
    }
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(platform::Application&,
                                                                       const platform::Value::Dictionary& payload,
                                                                       FetchCompletionHandler completion) override {
        std::cout << "remote " << platform::Value(payload).toJson().valueOr("?") << std::endl;
        completion(platform::BackgroundFetchResult::NewData);
    }
};

} // namespace

int main(int argc, char** argv) {
    platform::DesktopApplication application;
    return application.run(argc, argv, [] { platform::Application::shared().launch(std::make_shared<RecordingDelegate>()); });
}
