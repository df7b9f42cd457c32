// The bot's part in making a world: the autoplay bot (--autoplay, --bot-shop) and the level
// summaries (--levels).
#include "bot/AutoplayBot.h"
#include "bot/LevelSummary.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace Vorlek::Bot {
namespace {

void OnWorldCreated(engine::World& world, const engine::AppConfig& config) {
    if (config.levels > 0) world.AddSystem<LevelSummary>(config.levels);
    if (!config.autoplay) return;
    // The bot plays in the player's place: a mouse straying over the window cannot join in.
    world.GetSystem<engine::InputSystem>().IgnoreWindowInput();
    world.AddSystem<AutoplayBot>(AutoplayBot::Options{config.botShop != "none"});
}

}  // namespace
}  // namespace Vorlek::Bot

RS_ENGINE_MODULE("bot", &Vorlek::Bot::OnWorldCreated)
