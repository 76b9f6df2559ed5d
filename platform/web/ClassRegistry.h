#pragma once

#include <string>
#include <string_view>

namespace platform {

// The classes that exist at run time, by name, as the system asks before choosing a web
// engine kind ("WKWebView" where it exists, "UIWebView" otherwise). Both engine kinds
// are registered; tests hide one to run the other path.
class ClassRegistry {
public:
    // Whether a class of that name exists now.
    static bool classNamed(std::string_view name);
    // Hides a registered class, or shows it again.
    static void setClassHidden(std::string_view name, bool hidden);

    // Hides a class while it lives (tests).
    class Hidden {
    public:
        explicit Hidden(std::string name);
        ~Hidden();
        Hidden(const Hidden&) = delete;
        Hidden& operator=(const Hidden&) = delete;

    private:
        std::string m_name;
        bool m_wasHidden;
    };
};

} // namespace platform
