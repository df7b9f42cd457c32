/*
 * Keeps one non-owning pointer to the registered layer, null until registration.
 */
#include "engine/core/ContentLayer.h"

namespace engine {

namespace {
ContentLayer* g_Layer = nullptr;
}  // namespace

void RegisterContentLayer(ContentLayer& layer) { g_Layer = &layer; }
ContentLayer* GetContentLayer() { return g_Layer; }

}  // namespace engine
