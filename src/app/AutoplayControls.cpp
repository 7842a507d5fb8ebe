#include "app/AutoplayControls.h"

namespace app {
namespace {

constexpr unsigned kWin = StrategyBit(AutoplayStrategy::Win);
constexpr unsigned kCrash = StrategyBit(AutoplayStrategy::Crash);
constexpr unsigned kAll = kWin | kCrash | StrategyBit(AutoplayStrategy::Random);

// What a player presses to keep playing. A new panel of the game flow gets
// its line here; a control that is not on screen is simply never pressed.
// Starting a level needs no press: holding the throttle starts it.
constexpr AutoplayControl kControls[] = {
    {"accept the privacy terms", "Accept", true, kAll},
    {"accept the privacy policy", "Accept Button", false, kAll},
    {"close a finished ad", "HouseAdOverlay/Panel/Close", false, kAll},
    {"decline an offer", "Try Later Button", false, kWin | kCrash},
    {"answer the store's review request", "ReviewDialog/Panel/Dialog/NotNow", false, kAll},
    // The crashing player lets the save-me countdown run out instead.
    {"give up the revive", "No Thanks Button", false, kWin},
    {"go on to the next level", "Next Button", false, kWin | kCrash},
    {"play a failed level again", "Retry Button", false, kCrash},
    {"play on after a pause", "Resume Button", false, kWin | kCrash},
};

}  // namespace

std::span<const AutoplayControl> AutoplayControls() { return kControls; }

}  // namespace app
