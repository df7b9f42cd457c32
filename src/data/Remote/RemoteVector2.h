#pragma once
#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"

namespace Vorlek::Data::Remote {

/// A 2-vector as the remote texts write it: an object with the keys "x" and "y".
class RemoteVector2 {
    RS_RECORD(RemoteVector2)
public:
    RemoteVector2() = default;
    RemoteVector2(float x_, float y_) : x(x_), y(y_) {}
    float x = 0;
    float y = 0;
    engine::vec2 ToVec2() const { return {x, y}; }
};

}  // namespace Vorlek::Data::Remote
