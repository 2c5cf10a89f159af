#pragma once
// The front end wired to a headless main window as the program wires it at
// start-up (its shell then takes the window's messages while the credits
// roll runs), and unwired again when the test is done with it.

#include "app/frame_present.h"
#include "app/front_end_wiring.h"
#include "app/main_window.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"

namespace app_test {

class WiredFrontEnd {
public:
    explicit WiredFrontEnd(platform::HeadlessWindow& window)
        : m_main(window, m_services, {})
        , m_presenter(m_display, m_main)
    {
        wireFrontEnd(window, m_main, m_presenter);
    }
    ~WiredFrontEnd() { unwireFrontEnd(); }
    WiredFrontEnd(const WiredFrontEnd&) = delete;
    WiredFrontEnd& operator=(const WiredFrontEnd&) = delete;

private:
    WindowServices m_services;
    MainWindow m_main;
    platform::HeadlessDisplay m_display { 640, 480 };
    WindowPresenter m_presenter;
};

} // namespace app_test
