#pragma once

namespace veltora::shell { struct Settings; }

namespace veltora::ui {

class Prompter;

// Values of conf.ini that are not integers run with their defaults; the user
// hears of them once, at start, in one warning naming them.
void reportInvalidSettings(Prompter& prompter, const shell::Settings& settings);

} // namespace veltora::ui
