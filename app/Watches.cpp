/*
 * Reads every watched path at the end of a frame and prints a line when its JSON text differs from
 * the one kept from before. The hook at the bottom passes each target through Add, and quits with
 * code 2 at the first that does not parse.
 */
#include "Watches.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/Json.h"

namespace runshot {

bool Watches::Add(const std::string& target, std::string& error) {
    Watch w;
    w.target = target;
    if (!engine::ValuePath::Parse(target, w.path, error)) return false;
    // The target is still kept; setting warned here stops EndFrame from warning about it a second
    // time.
    if (const std::string never = w.path.CheckTypes(); !never.empty()) {
        engine::Log::Warning("--watch \"" + target + "\": " + never + "; it prints nothing until it names a value");
        w.warned = true;
    }
    m_Watches.push_back(std::move(w));
    return true;
}

void Watches::EndFrame() {
    for (Watch& w : m_Watches) {
        engine::Json value;
        std::string why;
        if (w.path.Read(value, why) == engine::ValuePath::Status::Found) {
            std::string json = value.dump();
            // An empty optional differs from every text, so the first value found is printed as
            // well.
            if (w.last != json) Print(w, json);
            w.last = std::move(json);
            continue;
        }
        // Storing "null" limits a loss to one line, and a value that already read null vanishes
        // without one.
        if (w.last && *w.last != "null") {  // it was there and has gone
            Print(w, "null");
            w.last = "null";
        } else if (!w.last && !w.warned) {
            engine::Log::Warning("--watch \"" + w.target + "\": " + why + " (yet); still watching");
            w.warned = true;
        }
    }
}

void Watches::Print(const Watch& watch, const std::string& json) const {
    const std::string line = "watch " + std::to_string(engine::Time::FrameCount()) + " " + watch.target + " " + json + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed per line so that a program reading the pipe gets it during the run.
    std::fflush(stdout);
}

namespace {

void AddWatches(engine::World& world, const engine::AppConfig& config) {
    if (config.watches.empty()) return;
    Watches& watches = world.AddSystem<Watches>();
    for (const std::string& target : config.watches) {
        std::string error;
        if (!watches.Add(target, error)) {
            engine::Log::Error("--watch: " + error);
            engine::Application::Quit(2);
            return;
        }
    }
}

}  // namespace
}  // namespace runshot

RS_ENGINE_MODULE("watch", &runshot::AddWatches)
