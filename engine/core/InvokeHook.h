#pragma once
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

void ReportHookException(const Component& component, const char* hook, const char* what);

/// Calls a component hook; an exception it throws is logged as an exception line naming the
/// class, the hook and the object, and goes no further (the frame carries on).
template <class Fn>
void InvokeHook(const Component& component, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportHookException(component, hook, e.what());
    } catch (...) {
        ReportHookException(component, hook, "unknown exception");
    }
}

}  // namespace engine
