#pragma once
#include <string>

// The language the game speaks: the player's own choice ("Language" in the
// preferences), else the device's language, else English.
namespace game_language {

inline constexpr const char* kPrefKey = "Language";

// At start. `forced` (the --lang flag, for tests and screenshots) wins for
// this run and is not kept; a stored choice that is no longer shipped is
// passed over with a warning.
void ChooseAtStart(const std::string& forced = {});
// The settings row's press: the next shipped language, at once, and kept.
void Next();

}  // namespace game_language
