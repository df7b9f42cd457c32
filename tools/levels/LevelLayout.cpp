// The authoring procedure of a level's track. The game's own track classes do the work that
// the level keeps: RunnerDifficultyData::GetGroupList picks the groups, RunnerEnvironmentData::
// GetObjectList the scenery, RunnerObjectGroup::SyncObjectsToVolume snaps each group's objects
// onto the road; the engine's SplinePath is the track. Everything is built in a world of the
// tool's own, under inactive containers, so no game behaviour wakes; the result is read back
// from the transforms and written as template references with overrides.
#include "LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/spline/SplinePath.h"
#include "runner/Track/NearestPointDetector.h"
#include "runner/Track/RunnerDifficultyData.h"
#include "runner/Track/RunnerEnvironmentData.h"
#include "runner/Track/RunnerGenerator.h"
#include "runner/Track/RunnerObjectGroup.h"

namespace levels {

namespace {

using Vorlek::RunnerGenerator::NearestPointDetector;
using Vorlek::RunnerGenerator::RunnerGenerator;
using Vorlek::RunnerGenerator::RunnerObjectGroup;

constexpr float kTrackStartZ = -10;       // the runner starts a little behind the origin
constexpr float kEndingMargin = 25;       // road beyond the ending's last piece
constexpr float kGroundMargin = 70;       // ground beyond the track and its scenery
constexpr float kRoadEdge = 4.75f;        // the painted edges, inside the road's half width
constexpr float kBarOffset = 5.25f;       // the side bars, just outside the road
constexpr float kConveyorOffset = -6.9f;  // the belt the freed soldiers ride on, left of the road
constexpr float kReach = 4;               // the runner's sideways reach: nothing placed further out
constexpr float kCrowdClearance = 6;      // road between a crowd's last row and the finish line
constexpr float kPlacedClearance = 8;     // road kept free of generated groups around a placed one

Json Vec(const engine::vec3& v) { return Json::array({Round3(v.x), Round3(v.y), Round3(v.z)}); }

double Angle(float degrees) {
    const double a = std::fmod(Round3(degrees), 360.0);
    return Round3(a < 0 ? a + 360.0 : a);
}

Json Euler(const engine::quat& q) {
    const engine::vec3 e = engine::QuatToEuler(q);
    return Json::array({Angle(e.x), Angle(e.y), Angle(e.z)});
}

float Range(const engine::vec2& r) { return engine::Random::Range(std::min(r.x, r.y), std::max(r.x, r.y)); }

Json Asset(const std::string& name) { return Json{{"asset", name}}; }
Json Reference(const std::string& path) { return Json{{"ref", path}}; }

/// The road's part of the scene (one SplineMesh along the track).
Json TrackMesh(const std::string& name, const std::string& material, Json mesh) {
    Json spline = Json{{"type", "SplineMesh"}, {"m_Path", Reference("track")}};
    spline.update(mesh);
    return Json{{"name", name}, {"components", Json::array({Json{{"type", "MeshRenderer"}, {"m_Material", Asset(material)}}, spline})}};
}

class Layout {
public:
    Layout(const Json& recipe, const Json& theme, const std::string& source) : m_Recipe(recipe), m_Theme(theme), m_Source(source) {}

    LayoutResult Run() {
        if (!Prepare()) return std::move(m_Result);
        LayTrack();
        MeasureEnding();
        PlaceExtras();
        PlaceGroups();
        PlaceScenery();
        WriteScene();
        return std::move(m_Result);
    }

private:
    void Problem(const std::string& what) { m_Result.problems.push_back(m_Source + ": " + what); }
    void Note(const std::string& what) { m_Result.notes.push_back(m_Source + ": " + what); }

    std::string ThemeMaterial(const char* slot) const {
        const Json& materials = m_Theme.value("materials", Json::object());
        return materials.value(slot, std::string());
    }

    /// The recipe's generator settings read by the engine, as the level will hold them.
    bool Prepare() {
        if (!m_Recipe.contains("scene") || !m_Recipe["scene"].is_string()) {
            Problem("\"scene\" (the level's name) is missing");
            return false;
        }
        m_Scene = m_Recipe["scene"].get<std::string>();
        Json generator = m_Recipe.value("generator", Json::object());
        if (!generator.is_object()) {
            Problem("\"generator\" is not an object of RunnerGenerator settings");
            return false;
        }
        generator["type"] = "RunnerGenerator";
        generator["m_Path"] = Reference("track");
        generator["m_LevelContainer"] = Reference("Level");
        generator["m_EnvironmentContainer"] = Reference("Environment");
        m_GeneratorJson = generator;
        const Json work = Json{{"objects", Json::array({
            Json{{"name", "Track"}, {"active", false}, {"components", Json::array({Json{{"type", "SplinePath"}, {"id", "track"}}, generator})}},
            Json{{"name", "Level"}, {"active", false}},
            Json{{"name", "Environment"}, {"active", false}},
            Json{{"name", "Scratch"}, {"active", false}},
        })}};
        engine::SceneManager& scenes = engine::World::Current().GetScenes();
        scenes.RegisterSceneText("LevelLayoutWork", work.dump());
        std::string error;
        engine::Scene* scene = scenes.LoadNow("LevelLayoutWork", engine::LoadSceneMode::Single, &error);
        if (!scene) {
            Problem("the generator settings do not load: " + error);
            return false;
        }
        for (engine::GameObject* root : scene->GetRootObjects()) {
            if (!root) continue;
            if (root->GetName() == "Track") m_Generator = root->GetComponent<RunnerGenerator>();
            if (root->GetName() == "Level") m_LevelContainer = root;
            if (root->GetName() == "Environment") m_EnvironmentContainer = root;
            if (root->GetName() == "Scratch") m_Scratch = root;
        }
        m_Path = m_Generator ? m_Generator->m_Path.Get() : nullptr;
        if (!m_Generator || !m_Path) {
            Problem("no RunnerGenerator was built from the settings");
            return false;
        }
        if (!m_Generator->m_LevelDifficulty) Problem("m_LevelDifficulty names no RunnerDifficultyData");
        if (!m_Generator->m_EnvironmentData) Problem("m_EnvironmentData names no RunnerEnvironmentData");
        if (m_Generator->m_LevelLength < 4) Problem("m_LevelLength must be at least 4 control points");
        if (m_Generator->m_ControlPointDistance < 5) Problem("m_ControlPointDistance must be at least 5");
        return m_Result.problems.empty();
    }

    /// Control points every m_ControlPointDistance along +z; those from m_CurveStartCP to
    /// m_CurveEndCP bend sideways (and up) within the curve limits, each at most a little less
    /// than the spacing away from the one before, so no bend turns back on itself. The last two
    /// points of the track and all after it stay on the centre line: the road runs straight along
    /// +z where the ending stands.
    void LayTrack() {
        const RunnerGenerator& g = *m_Generator;
        const int count = g.m_LevelLength;
        const float spacing = static_cast<float>(g.m_ControlPointDistance);
        const int lastBend = std::min(g.m_CurveEndCP, count - 3);
        if (g.m_CurveEndCP > lastBend) Note("m_CurveEndCP is past the straight before the ending; bends stop at point " + std::to_string(lastBend));
        const float step = 0.9f * spacing;
        engine::vec3 previous{0};
        for (int i = 0; i < count; ++i) {
            engine::vec3 p{0, 0, kTrackStartZ + spacing * static_cast<float>(i)};
            if (i >= g.m_CurveStartCP && i <= lastBend) {
                const float low = std::max(g.m_CurveMinLimits.x, previous.x - step), high = std::min(g.m_CurveMaxLimits.x, previous.x + step);
                p.x = engine::Random::Range(std::min(low, high), std::max(low, high));
                p.y = engine::Random::Range(g.m_CurveMinLimits.y, g.m_CurveMaxLimits.y);
            }
            m_Points.push_back(p);
            previous = p;
        }
        m_EndingZ = m_Points.back().z;
    }

    /// How far the ending reaches past its position; the road continues beyond it.
    void MeasureEnding() {
        float reach = 60;
        if (engine::GameObject* ending = engine::InstantiateByName("Ending", &m_Scratch->GetTransform())) {
            reach = 0;
            std::vector<engine::Transform*> stack{&ending->GetTransform()};
            while (!stack.empty()) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                reach = std::max(reach, t->GetPosition().z);
                for (engine::Transform* c : t->GetChildren()) stack.push_back(c);
            }
        } else {
            Problem("the Ending template does not instantiate");
        }
        const float spacing = static_cast<float>(m_Generator->m_ControlPointDistance);
        for (float z = m_EndingZ + spacing; z < m_EndingZ + reach + kEndingMargin + spacing; z += spacing) m_Points.push_back({0, 0, z});
        m_Path->SetPoints(m_Points);
        m_FinishDistance = m_Path->GetPointDistance(m_Generator->m_LevelLength - 1);
        m_Result.trackLength = m_FinishDistance;
    }

    /// The extent of a group along the road: from its first object to its last.
    static float GroupLength(const engine::GameObject& group) {
        std::vector<NearestPointDetector*> detectors;
        group.GetComponentsInChildren(detectors, true);
        float lo = 0, hi = 0;
        for (NearestPointDetector* d : detectors) {
            const float z = group.GetTransform().InverseTransformPoint(d->GetTransform().GetPosition()).z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        return hi - lo;
    }

    /// A group stood on the road `at` along it (`offset` to the right), facing along it, its
    /// objects snapped onto the road by the group itself, and written down. False (the group
    /// gone) when the template is no group.
    bool SnapGroup(engine::GameObject& group, const std::string& templ, float at, float offset, const std::string& name,
                   const std::map<const engine::Transform*, std::string>& added) {
        const RunnerGenerator& g = *m_Generator;
        const engine::SplineSample spot = m_Path->Evaluate(at);
        auto* root = group.GetComponent<RunnerObjectGroup>();
        if (!root) {
            Problem("group template " + templ + " has no RunnerObjectGroup at its root");
            engine::DestroyNow(&group);
            return false;
        }
        const engine::vec3 position = spot.position + offset * spot.Right();
        group.GetTransform().SetPositionAndRotation(position, spot.Rotation());
        root->m_AssignedSpot.m_Position = position;
        root->m_AssignedSpot.m_Rotation = spot.Rotation();
        root->m_AssignedSpot.m_Index = static_cast<int>(std::lround(at / m_FinishDistance * static_cast<float>(std::max(1, g.m_TotalObjectSpot))));
        root->SyncObjectsToVolume(*m_Path, g.m_ObjectOffsetY);
        m_Groups.push_back(WriteGroup(group, *root, name, templ, added));
        return true;
    }

    /// The groups of the difficulty's list, one after the other from the first placement spot:
    /// m_SpaceBefore ahead of each, m_SpaceAfter behind it, until the last spot.
    void PlaceGroups() {
        const RunnerGenerator& g = *m_Generator;
        const int spots = std::max(1, g.m_TotalObjectSpot);
        const auto spotDistance = [&](int k) { return m_FinishDistance * static_cast<float>(std::clamp(k, 0, spots)) / static_cast<float>(spots); };
        float cursor = spotDistance(g.m_ObjectSpawnStartSpot);
        const float end = spotDistance(g.m_ObjectSpawnEndSpot);
        const std::vector<engine::TemplateRef> list = g.m_LevelDifficulty->GetGroupList();
        std::map<std::string, int> counts;
        std::string left;
        for (const engine::TemplateRef& templ : list) {
            const float before = Range(g.m_LevelDifficulty->m_SpaceBefore), after = Range(g.m_LevelDifficulty->m_SpaceAfter);
            engine::GameObject* group = engine::Instantiate(templ, &m_LevelContainer->GetTransform());
            if (!group) {
                Problem("group template " + templ.GetName() + " does not instantiate");
                continue;
            }
            const float length = GroupLength(*group);
            float at = cursor + before;
            for (const auto& [from, to] : m_Reserved)
                if (at < to && at + length > from) at = std::max(at, to + before);  // not over a placed group
            if (at + length > end) {
                engine::DestroyNow(group);
                left += (left.empty() ? "" : ", ") + templ.GetName();
                continue;
            }
            if (SnapGroup(*group, templ.GetName(), at, 0, templ.GetName() + "_" + std::to_string(++counts[templ.GetName()]), {})) cursor = at + length + after;
        }
        if (!left.empty()) Note("groups that did not fit between the spawn spots: " + left);
        m_Result.groups = static_cast<int>(m_Groups.size());
    }

    /// A placed group as the level file holds it: its template, where it stands, and for each
    /// object that snapped onto the road its local pose and offset.
    /// Objects the tool added to the template's (`added`: their templates) are written whole.
    static Json WriteGroup(const engine::GameObject& group, const RunnerObjectGroup& root, const std::string& name, const std::string& templ,
                           const std::map<const engine::Transform*, std::string>& added) {
        const engine::Transform& t = group.GetTransform();
        Json spot = Json{{"m_Position", Vec(root.m_AssignedSpot.m_Position)}, {"m_Rotation", Euler(root.m_AssignedSpot.m_Rotation)}, {"m_Index", root.m_AssignedSpot.m_Index}};
        Json components = Json::array({Json{{"type", "RunnerObjectGroup"}, {"m_AssignedSpot", spot}}});
        Json children = Json::array();
        for (const engine::Ref<NearestPointDetector>& ref : root.m_Objects) {
            const NearestPointDetector* d = ref.Get();
            if (!d) continue;
            const Json detector = Json{{"type", "NearestPointDetector"}, {"m_OffsetPos", Vec(d->m_OffsetPos)}};
            if (&d->GetTransform() == &t) {
                components.push_back(detector);
                continue;
            }
            std::vector<const engine::Transform*> chain;
            for (const engine::Transform* p = &d->GetTransform(); p && p != &t; p = p->GetParent()) chain.push_back(p);
            Json* level = &children;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                const std::string& childName = (*it)->GetGameObject().GetName();
                auto found = std::find_if(level->begin(), level->end(), [&](const Json& c) { return c["name"] == childName; });
                if (found == level->end()) {
                    level->push_back(Json{{"name", childName}});
                    found = level->end() - 1;
                    if (const auto made = added.find(*it); made != added.end()) (*found)["template"] = made->second;
                }
                if (*it == &d->GetTransform()) {
                    (*found)["position"] = Vec((*it)->GetLocalPosition());
                    (*found)["rotation"] = Euler((*it)->GetLocalRotation());
                    (*found)["components"] = Json::array({detector});
                } else if (!found->contains("children")) {
                    (*found)["children"] = Json::array();
                }
                if (*it != &d->GetTransform()) level = &(*found)["children"];
            }
        }
        Json out = Json{{"name", name}, {"template", templ}, {"position", Vec(t.GetPosition())}, {"rotation", Euler(t.GetRotation())}, {"components", components}};
        if (!children.empty()) out["children"] = children;
        return out;
    }

    /// Hand-placed groups of the recipe ("placed": a group template put `distance` along the
    /// road, negative counts back from the finish line, and `offset` to the right, facing along
    /// it; its objects snapped onto the road as the generator's groups are), for what the
    /// difficulty lists do not lay out: an enemy area before the ending with its crowd. The
    /// generator's groups keep clear of them.
    void PlaceExtras() {
        std::map<std::string, int> counts;
        for (const Json& extra : m_Recipe.value("placed", Json::array())) {
            if (!extra.is_object() || !extra.contains("template") || !extra["template"].is_string()) {
                Problem("a \"placed\" entry needs a \"template\" (a group)");
                continue;
            }
            const std::string templ = extra["template"].get<std::string>();
            float distance = extra.value("distance", 0.f);
            if (distance < 0) distance += m_FinishDistance;
            engine::GameObject* group = engine::InstantiateByName(templ, &m_LevelContainer->GetTransform());
            if (!group) {
                Problem("placed template " + templ + " does not instantiate");
                continue;
            }
            std::map<const engine::Transform*, std::string> added;
            if (extra.contains("crowd") && !AddCrowd(*group, extra["crowd"], distance, added)) {
                engine::DestroyNow(group);
                continue;
            }
            const float length = GroupLength(*group);
            if (SnapGroup(*group, templ, distance, extra.value("offset", 0.f), extra.value("name", templ + "_" + std::to_string(++counts[templ])), added))
                m_Reserved.emplace_back(distance - kPlacedClearance, distance + length + kPlacedClearance);
        }
        std::sort(m_Reserved.begin(), m_Reserved.end());
    }

    /// An enemy crowd under the group's `Crowd`: rows of enemies (each row a list of their levels,
    /// EnemyStickman_<level>, or of template names), the first `from` along the road past the group, then one every
    /// `rowSpacing`; each row centred on the road, its enemies `spacing` apart.
    bool AddCrowd(engine::GameObject& group, const Json& crowd, float at, std::map<const engine::Transform*, std::string>& added) {
        engine::Transform* under = group.GetTransform().Find("Crowd");
        if (!under) {
            Problem("a crowd needs a Crowd object in its group (an EnemyArea)");
            return false;
        }
        const float from = crowd.value("from", 7.f), rowSpacing = crowd.value("rowSpacing", 4.f), spacing = crowd.value("spacing", 1.6f);
        const Json rows = crowd.value("rows", Json::array());
        int count = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Json& row = rows[r];
            if (!row.is_array()) {
                Problem("a crowd's row is a list of enemy levels");
                return false;
            }
            const float z = from + rowSpacing * static_cast<float>(r);
            if (at + z > m_FinishDistance - kCrowdClearance) {
                Problem("the crowd's row " + std::to_string(r + 1) + " reaches the finish line; place the area further back");
                return false;
            }
            for (std::size_t k = 0; k < row.size(); ++k) {
                // A number is an enemy of that level; a name, another template (a CubeObstacle).
                const int level = row[k].is_number_integer() ? row[k].get<int>() : 0;
                const std::string templ = row[k].is_string() ? row[k].get<std::string>() : "EnemyStickman_" + std::to_string(level);
                const float x = spacing * (static_cast<float>(k) - 0.5f * static_cast<float>(row.size() - 1));
                if ((!row[k].is_string() && (level < 1 || level > 4)) || std::abs(x) > kReach) {
                    Problem("a crowd's enemy is of level 1..4 (or a template's name) and within the road's reach (offset -4 .. 4)");
                    return false;
                }
                engine::GameObject* enemy = engine::InstantiateByName(templ, under);
                if (!enemy) {
                    Problem(templ + " does not instantiate");
                    return false;
                }
                enemy->SetName((row[k].is_string() ? templ : std::string("Enemy")) + "_" + std::to_string(++count));
                enemy->GetTransform().SetLocalPosition({x, 0, z});
                if (!enemy->GetComponent<NearestPointDetector>()) enemy->AddComponent<NearestPointDetector>();
                added[&enemy->GetTransform()] = templ;
            }
        }
        if (count == 0) Problem("a crowd needs at least one enemy");
        return count > 0;
    }

    /// Scenery on both sides: one piece per environment spot, from the shuffled templates, at
    /// a sideways distance in the placement range, never nearer the road than the range's near
    /// end (the road curves) nor nearer another piece than m_ObjectSpace.
    void PlaceScenery() {
        const RunnerGenerator& g = *m_Generator;
        const Vorlek::RunnerGenerator::RunnerEnvironmentData& env = *g.m_EnvironmentData;
        const int spots = std::max(0, g.m_TotalEnvironmentSpot);
        const float reach = m_Path->GetLength() - kEndingMargin;
        const float nearest = std::min(env.m_PlacementOffsetX.x, env.m_PlacementOffsetX.y);
        std::vector<engine::TemplateRef> bag;
        std::map<std::string, int> counts;
        std::vector<engine::vec3> placed;
        for (int k = 0; k < spots; ++k) {
            if (bag.empty()) bag = env.GetObjectList();
            if (bag.empty()) break;
            const float distance = reach * (static_cast<float>(k) + engine::Random::Range(0.2f, 0.8f)) / static_cast<float>(spots);
            const engine::SplineSample s = m_Path->Evaluate(distance);
            const float first = engine::Random::Value() < 0.5f ? -1.f : 1.f;
            const float offset = Range(env.m_PlacementOffsetX), height = Range(env.m_PlacementOffsetY);
            for (const float side : {first, -first}) {
                const engine::vec3 p = s.position + side * offset * s.Right() + height * s.up;
                const engine::vec3 onRoad = m_Path->Project(p).position;
                if (glm::length(engine::vec3(p.x - onRoad.x, 0, p.z - onRoad.z)) < nearest - 0.01f) continue;
                if (std::any_of(placed.begin(), placed.end(), [&](const engine::vec3& q) { return glm::length(q - p) < env.m_ObjectSpace; })) continue;
                placed.push_back(p);
                const engine::TemplateRef templ = bag.back();
                bag.pop_back();
                const float yaw = static_cast<float>(engine::Random::Range(0, 360));
                const double scale = std::round(engine::Random::Range(0.8f, 1.25f) * 20.0) / 20.0;
                m_Scenery.push_back(Json{{"name", templ.GetName() + "_" + std::to_string(++counts[templ.GetName()])}, {"template", templ.GetName()},
                                         {"position", Vec(p)}, {"rotation", Json::array({0, Angle(yaw), 0})}, {"scale", scale}});
                break;
            }
        }
        m_Result.scenery = static_cast<int>(m_Scenery.size());
        for (const engine::vec3& p : placed) m_Extent.push_back(p);
    }

    Json Ground() {
        engine::vec3 lo{1e9f}, hi{-1e9f};
        for (const engine::vec3& p : m_Points) m_Extent.push_back(p);
        for (const engine::vec3& p : m_Extent) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const engine::vec3 centre = (lo + hi) * 0.5f;
        const float sx = (hi.x - lo.x + 2 * kGroundMargin) / 10.f, sz = (hi.z - lo.z + 2 * kGroundMargin) / 10.f;
        return Json{{"name", "Ground"}, {"position", Json::array({Round3(centre.x), -0.05, Round3(centre.z)})},
                    {"scale", Json::array({std::ceil(sx), 1, std::ceil(sz)})},
                    {"components", Json::array({Json{{"type", "MeshRenderer"}, {"m_Material", Asset(ThemeMaterial("ground"))}, {"m_Mesh", "plane"}}})}};
    }

    Json Track() {
        Json generator = m_GeneratorJson;
        generator["m_MainShape"] = Reference("Track/Road");
        if (m_Generator->m_SideBarsActive) {
            generator["m_LeftCylinderMesh"] = Reference("Track/Bar Left");
            generator["m_RightCylinderMesh"] = Reference("Track/Bar Right");
        }
        Json points = Json::array();
        for (const engine::vec3& p : m_Points) points.push_back(Vec(p));
        const float width = m_Generator->m_PlatformSize.x;
        const double conveyorTo = Round3(m_FinishDistance / m_Path->GetLength());
        Json children = Json::array({
            TrackMesh("Road", ThemeMaterial("road"), Json{{"m_Shape", "Ribbon"}, {"m_Spacing", 0.5}, {"m_Width", width}}),
            TrackMesh("Edge Left", ThemeMaterial("edge"), Json{{"m_Shape", "Ribbon"}, {"m_Spacing", 0.5}, {"m_Width", 0.18}, {"m_Offset", Json::array({-kRoadEdge, 0.02})}}),
            TrackMesh("Edge Right", ThemeMaterial("edge"), Json{{"m_Shape", "Ribbon"}, {"m_Spacing", 0.5}, {"m_Width", 0.18}, {"m_Offset", Json::array({kRoadEdge, 0.02})}}),
        });
        if (m_Generator->m_SideBarsActive) {
            for (const auto& [name, side] : {std::pair{"Bar Left", -1.f}, std::pair{"Bar Right", 1.f}})
                children.push_back(TrackMesh(name, ThemeMaterial("bar"), Json{{"m_Shape", "Tube"}, {"m_Spacing", 0.5}, {"m_Radius", 0.16}, {"m_Sides", 10},
                                                                              {"m_Offset", Json::array({side * kBarOffset, 0.4})}}));
        }
        Json conveyor = TrackMesh("Conveyor", ThemeMaterial("conveyor"), Json{{"m_Shape", "Ribbon"}, {"m_Spacing", 0.5}, {"m_Width", 2},
                                                                               {"m_Offset", Json::array({kConveyorOffset, 0.12})}, {"m_From", 0.02}, {"m_To", conveyorTo}});
        conveyor["components"].insert(conveyor["components"].begin(),
                                      Json{{"type", "TrackConveyor"}, {"m_Offset", -7.25}, {"m_Height", 0.15}, {"m_From", 0.02}, {"m_To", conveyorTo}});
        children.push_back(conveyor);
        children.push_back(TrackMesh("Conveyor Belt", ThemeMaterial("belt"), Json{{"m_Shape", "Ribbon"}, {"m_Spacing", 0.5}, {"m_Width", 0.25},
                                                                                   {"m_Offset", Json::array({kConveyorOffset, 0.15})}, {"m_From", 0.02}, {"m_To", conveyorTo}}));
        return Json{{"name", "Track"}, {"components", Json::array({Json{{"type", "SplinePath"}, {"id", "track"}, {"m_Points", points}}, generator})}, {"children", children}};
    }

    void WriteScene() {
        Json render = Json{{"type", "RenderSettings"}};
        render.update(m_Theme.value("renderSettings", Json::object()));
        const Json sun = m_Theme.value("sun", Json::object());
        Json light = Json{{"type", "Light"}};
        light.update(sun.value("light", Json::object()));
        Json objects = Json::array({
            Json{{"name", "LevelManager"}, {"components", Json::array({Json{{"type", "LevelManager"}, {"m_Light_1", Reference("Sun")},
                                                                               {"m_Runner", Reference("Runner/Body:Runner")}, {"m_PoolObjectsContainer", Reference("PoolObjects")}}})}},
            Json{{"name", "PoolObjects"}},
            Json{{"name", "Render Settings"}, {"components", Json::array({render})}},
            Json{{"name", "Sun"}, {"rotation", sun.value("rotation", Json::array({50, -30, 0}))}, {"components", Json::array({light})}},
            Json{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 6, -14})},
                 {"components", Json::array({Json{{"type", "Camera"}, {"m_FieldOfView", 60}, {"m_NearClip", 0.3}, {"m_FarClip", 400}, {"m_ClearFlags", "Sky"}},
                                             Json{{"type", "CameraBrain"}, {"m_BlendTime", 0.8}}})}},
            Ground(),
            Track(),
            Json{{"name", "Runner"}, {"template", "Runner"},
                 {"children", Json::array({Json{{"name", "Body"}, {"components", Json::array({Json{{"type", "PathFollower"}, {"m_Path", Reference("track")}}})}}})}},
            Json{{"name", "Ending"}, {"template", "Ending"}, {"position", Json::array({0, 0, Round3(m_EndingZ)})}},
            Json{{"name", "Level"}, {"children", m_Groups}},
            Json{{"name", "Environment"}, {"children", m_Scenery}},
        });
        m_Result.scene = Json{{"objects", objects}};
    }

    const Json& m_Recipe;
    const Json& m_Theme;
    std::string m_Source;
    std::string m_Scene;
    Json m_GeneratorJson;
    LayoutResult m_Result;
    RunnerGenerator* m_Generator = nullptr;
    engine::SplinePath* m_Path = nullptr;
    engine::GameObject* m_LevelContainer = nullptr;
    engine::GameObject* m_EnvironmentContainer = nullptr;
    engine::GameObject* m_Scratch = nullptr;
    std::vector<engine::vec3> m_Points;
    std::vector<engine::vec3> m_Extent;
    float m_EndingZ = 0;
    float m_FinishDistance = 0;
    std::vector<std::pair<float, float>> m_Reserved;  // stretches of road the placed groups hold
    Json m_Groups = Json::array();
    Json m_Scenery = Json::array();
};

}  // namespace

LayoutResult LayOutLevel(const Json& recipe, const Json& theme, const std::string& source) {
    engine::WorldOptions options;
    options.seed = recipe.value("seed", std::uint64_t{1});
    engine::World world(options);
    return Layout(recipe, theme, source).Run();
}

}  // namespace levels
