// The input-script reader (--input): whatever a script file holds, reading it never crashes or
// eats memory, and a script that reads plays through the input system (fingers, gestures, taps,
// keys) for its first frames, recorded as --record-input would, and the recording reads back.
//
// Input: the script file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace {

// Frames played of each script that reads: enough for every gesture to start and end.
constexpr std::uint64_t kFramesPlayed = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Init();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string error;
    if (!engine::InputScript::Parse(text, "fuzz.jsonl", script, error)) return 0;
    std::uint64_t last = 0;
    for (const engine::InputScriptEvent& e : script.GetEvents()) last = e.frame;

    const std::string recording = fuzzkit::ScratchFolder() + "/recording.jsonl";
    {
        engine::World world;
        engine::InputSystem& input = engine::Input::System();
        auto recorder = std::make_unique<engine::InputRecorder>();
        if (!recorder->Open(recording, error)) std::abort();
        input.SetRecorder(std::move(recorder));
        int events = 0;
        input.OnGesture().Add([&](const engine::FingerList& fingers) { events += static_cast<int>(fingers.size()); });
        input.OnTap().Add([&](const engine::TapGesture&) { ++events; });
        input.PlayScript(std::move(script));
        for (std::uint64_t frame = 0; frame < std::min(last + 2, kFramesPlayed); ++frame) world.RunFrame(1.f / 60.f);
    }
    engine::InputScript replay;
    if (!engine::InputScript::Load(recording, replay, error)) {
        std::fprintf(stderr, "input fuzz: the recording of a script that read does not read: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
