#pragma once

namespace platform::AlertViewCards {

// Shows every simple alert (AlertView) as an alert card over the application's window,
// so that the desktop window draws it: a button tap on the card is the alert's button
// click, and an alert dismissed in code takes its card away.
void install();

} // namespace platform::AlertViewCards
