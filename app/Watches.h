#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/serialize/ValuePath.h"

namespace runshot {

/// --watch: prints "watch <frame> <target> <value as JSON>" on stdout whenever a watched value
/// has changed by the end of a frame (and when it is first seen). A target that names nothing
/// yet gets one warning and is watched on: its object may come with a scene loaded later; a
/// value whose object goes away reads null.
class Watches final : public engine::EngineSystem {
public:
    /// False with `error` when the text is not a target at all (ObjectPath or
    /// ObjectPath:Component.field).
    bool Add(const std::string& target, std::string& error);

    /// After every other system, when the frame's changes are all made.
    int GetOrder() const override { return 1 << 20; }
    void EndFrame() override;

private:
    struct Watch {
        std::string target;
        engine::ValuePath path;
        std::optional<std::string> last;  // JSON text last printed
        bool warned = false;
    };
    void Print(const Watch& watch, const std::string& json) const;

    std::vector<Watch> m_Watches;
};

}  // namespace runshot
