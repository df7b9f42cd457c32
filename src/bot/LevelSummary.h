#pragma once
// --levels N: one line per level played on stdout, then a summary, and the run ends after the
// Nth level (completed or failed), with or without the bot, headless or in a window:
//
//   level index=0 scene=Level_1 result=completed coins=240 platform=7 time=41.53
//   summary levels=1 completed=1 failed=0 coins=240
//
// - index: the level's 0-based place in the play order (the "levelindex" of its "PlayStart");
// - scene: the level scene that was played;
// - result: completed or failed; a retry after a fail is a level of its own;
// - coins: the saved coin balance once the level is over: for a completed level after its
//   reward is banked (its line comes at "NextLevelEnd"), for a failed one as it stands at
//   "LevelFailStart" (a failed level banks nothing);
// - platform: the furthest ending platform the army touched in that level (0-based along the
//   row), -1 when it touched none;
// - time: seconds of game time from "PlayStart" to the result ("LevelCompleteStart" or
//   "LevelFailStart"), two decimals.
// A run that ends before the Nth level (the window closed, --frames ran out) still prints the
// summary of the levels it played.
#include <cstdint>
#include <string>

#include "engine/core/EngineSystem.h"

namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::Bot {

class LevelSummary final : public engine::EngineSystem {
public:
    explicit LevelSummary(int levels);
    LevelSummary(const LevelSummary&) = delete;
    LevelSummary& operator=(const LevelSummary&) = delete;

    /// After everything else of the frame: a run that is ending prints its summary.
    int GetOrder() const override { return 1 << 20; }
    void EndFrame() override;

    /// The furthest ending platform touched in the loaded scenes (-1: none).
    static int BestPlatformTouched();

private:
    void OnRaise(const std::string& name, const Managers::EventPayload* payload);
    void EndLevel(bool completed);
    void PrintSummary();
    static void Print(const std::string& line);

    int m_Levels = 0;
    // The level being played.
    bool m_InLevel = false;
    std::int32_t m_Index = 0;
    std::string m_Scene;
    double m_PlayStart = 0;
    double m_PlayTime = 0;
    int m_Platform = -1;
    bool m_AwaitBank = false;  // completed: the line comes once its reward is banked
    // The run so far.
    int m_Played = 0, m_Completed = 0, m_Failed = 0;
    bool m_SummaryPrinted = false;
};

}  // namespace Vorlek::Bot
