/*
 * Records which hooks the engine calls and in what order, as text lines that tests compare. Each
 * hook override appends the recorder's label, a dot and the hook's name to a list in the current
 * world's statics, so a world has to exist first and the list goes with it. Taking the lines also
 * empties the list, which lets a test check one stretch at a time.
 */
#pragma once
// A recorder behaviour that writes every hook it receives to a journal kept in the world.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace testkit {

struct Journal {
    std::vector<std::string> lines;
    static Journal& Get() { return engine::World::Current().Statics<Journal>(); }
    static void Add(std::string line) { Get().lines.push_back(std::move(line)); }
    static std::vector<std::string> Take() {
        auto out = std::move(Get().lines);
        // A moved-from vector is only promised to be valid, not empty, hence the clear.
        Get().lines.clear();
        return out;
    }
};

class Recorder : public engine::Behaviour {
    RS_CLASS(Recorder, engine::Behaviour)
public:
    std::string label = "r";
    bool throwInUpdate = false;

    void Awake() override { Journal::Add(label + ".Awake"); }
    void OnEnable() override { Journal::Add(label + ".OnEnable"); }
    void OnDisable() override { Journal::Add(label + ".OnDisable"); }
    void Start() override { Journal::Add(label + ".Start"); }
    void Update() override {
        // Written before the throw, so the line is kept even when the hook fails.
        Journal::Add(label + ".Update");
        if (throwInUpdate) throw std::runtime_error("boom in update");
    }
    void FixedUpdate() override { Journal::Add(label + ".FixedUpdate"); }
    void LateUpdate() override { Journal::Add(label + ".LateUpdate"); }
    void OnDestroy() override { Journal::Add(label + ".OnDestroy"); }
    void OnApplicationQuit() override { Journal::Add(label + ".OnApplicationQuit"); }
    void OnLowMemory() override { Journal::Add(label + ".OnLowMemory"); }
};

}  // namespace testkit
