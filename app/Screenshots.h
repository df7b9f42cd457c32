#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace runshot {

/// --screenshot-at FRAME:FILE (repeatable): writes the picture of that frame as a PNG, once it is
/// drawn and before it is shown. A run is deterministic for its seed, frame time and input, so
/// the frames of the moments wanted (a level's start, its clash, its ending) can be read off a
/// headless run's --watch lines and pictured in a windowed run of the same play.
class Screenshots final : public engine::EngineSystem {
public:
    /// "FRAME:FILE" with FRAME a positive whole number; false with `error` otherwise.
    bool Add(const std::string& shotArg, std::string& error);
    bool IsEmpty() const { return m_Shots.empty(); }

    /// After everything is drawn (renderer, UI, debug panel), before the window shows it.
    int GetOrder() const override { return 900; }
    void Render() override;

private:
    struct Shot {
        std::uint64_t frame = 0;
        std::string path;
    };
    std::vector<Shot> m_Shots;
};

}  // namespace runshot
