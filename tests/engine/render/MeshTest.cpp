/*
 * Checks the geometry that the engine builds in code: primitives and their coarser variants,
 * ribbons, tubes, smoothed lines, and the repairs made when a mesh is given faulty data. One
 * helper compares triangle winding with vertex normals and is reused for primitives, variants,
 * ribbon and tube, since a wrongly wound triangle would vanish when drawn. The primitive tests run
 * once per shape with the expected bounds as parameter; the others build small inputs whose
 * results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestWorld.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/ProceduralMesh.h"

using namespace engine;

namespace {

/// Every triangle faces the way its corners' normals point (drawing culls the other side), and
/// the mesh is not empty.
void ExpectFacesOutward(const MeshData& m, const std::string& what) {
    // A failed ASSERT in a helper leaves only the helper, so the calling test continues. These
    // three checks come first because the loop below indexes triples and normals without testing
    // the range.
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    int wrong = 0, faces = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // The cross product points to the side from which the corners run in winding order, and
        // its length is twice the triangle's area. A length near zero means corners that coincide,
        // where no direction can be judged.
        const vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) continue;  // the poles of a sphere
        ++faces;
        // Only the sign of the dot product matters, so the three normals are summed without
        // normalising. A result of exactly 0 counts as wrong.
        const vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        if (glm::dot(face, n) <= 0) ++wrong;
    }
    // Without this a mesh made up only of degenerate triangles would pass, because all of them are
    // skipped above.
    EXPECT_GT(faces, 0) << what;
    EXPECT_EQ(wrong, 0) << what << ": triangles facing inwards";
}

struct PrimitiveCase {
    PrimitiveType type;
    vec3 min, max;
};

class PrimitiveTest : public testkit::TestWorld, public ::testing::WithParamInterface<PrimitiveCase> {};

TEST_P(PrimitiveTest, HasTheAgreedSizeAndFacesOutward) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = GetPrimitiveMesh(c.type);
    const std::string name(PrimitiveName(c.type));
    ExpectFacesOutward(mesh->GetData(), name);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh->GetBoundsMin()[axis], c.min[axis], 1e-4f) << name << " axis " << axis;
        EXPECT_NEAR(mesh->GetBoundsMax()[axis], c.max[axis], 1e-4f) << name << " axis " << axis;
    }
    // Compares addresses, not contents: repeated requests must return the same mesh object, which
    // lets renderers of one shape share a draw.
    EXPECT_EQ(GetPrimitiveMesh(c.type).get(), mesh.get()) << "one shared mesh per shape";
    EXPECT_EQ(PrimitiveFromName(name), c.type);
}

// The suite supplies its six shapes to both TEST_P bodies, including the one further down. The
// last argument turns the shape's name into the test name, so PrimitiveName() must return only
// characters that googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, vec3(-0.5f), vec3(0.5f)},
                                           PrimitiveCase{PrimitiveType::Sphere, vec3(-0.5f), vec3(0.5f)},
                                           PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
                                           PrimitiveCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
                         [](const auto& shape) { return std::string(PrimitiveName(shape.param.type)); });

TEST_P(PrimitiveTest, CoarserVariantsKeepTheShapeAndAreChosenBySizeOnScreen) {
    const auto mesh = GetPrimitiveMesh(GetParam().type);
    const std::string name(PrimitiveName(GetParam().type));
    const auto& lods = mesh->GetLods();
    const bool round = GetParam().type == PrimitiveType::Sphere || GetParam().type == PrimitiveType::Capsule ||
                       GetParam().type == PrimitiveType::Cylinder;
    // Only curved shapes are required to have variants. For the others the list may be empty, and
    // the loop then checks nothing.
    if (round) {
        EXPECT_GE(lods.size(), 3u) << name;
    }
    std::size_t triangles = mesh->GetTriangleCount();
    // Starts at infinity so that the first variant's limit always passes. After that both values
    // carry over from the previous variant, which enforces falling triangle counts and limits that
    // never rise along the list.
    float limit = std::numeric_limits<float>::infinity();
    for (const MeshLod& lod : lods) {
        ExpectFacesOutward(lod.mesh->GetData(), name + " variant");
        EXPECT_LT(lod.mesh->GetTriangleCount(), triangles) << name << ": each variant is coarser";
        EXPECT_LE(lod.maxScreenRadius, limit) << name << ": and chosen only when smaller on screen";
        // Corners on the true surface: a variant lies within the shape, short of it between its
        // corners by at most the coarsest step's sagitta (0.5 (1 - cos 30 degrees)).
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(lod.mesh->GetBoundsMin()[axis], mesh->GetBoundsMin()[axis] - 1e-5f) << name;
            EXPECT_LE(lod.mesh->GetBoundsMax()[axis], mesh->GetBoundsMax()[axis] + 1e-5f) << name;
            // The allowance of 0.07 sits just above the largest expected gap: cos 30 degrees is
            // about 0.866, so 0.5 * 0.134 = 0.067.
            EXPECT_NEAR(lod.mesh->GetBoundsMin()[axis], mesh->GetBoundsMin()[axis], 0.07f) << name;
            EXPECT_NEAR(lod.mesh->GetBoundsMax()[axis], mesh->GetBoundsMax()[axis], 0.07f) << name;
        }
        triangles = lod.mesh->GetTriangleCount();
        limit = lod.maxScreenRadius;
    }
    if (round) {
        EXPECT_EQ(&mesh->ForScreenRadius(200), mesh.get()) << name << " fills a good part of the screen: full detail";
        EXPECT_EQ(&mesh->ForScreenRadius(1), lods.back().mesh.get()) << name << " a pixel wide: the coarsest";
        EXPECT_LT(mesh->ForScreenRadius(1).GetTriangleCount(), 100u) << name;
        // The coarsest variant's limit has to lie above 1, or the lookup for a radius of 1 would
        // rest on an exact tie.
        EXPECT_GT(lods.back().maxScreenRadius, 1.f) << name;
    }
}

TEST(PrimitiveNames, AnyLetterCaseAndUnknownNames) {
    EXPECT_EQ(PrimitiveFromName("Capsule"), PrimitiveType::Capsule);
    EXPECT_EQ(PrimitiveFromName("CUBE"), PrimitiveType::Cube);
    EXPECT_FALSE(PrimitiveFromName("cone").has_value());
    EXPECT_FALSE(PrimitiveFromName("").has_value());
}

TEST(QuadFacing, FacesACameraLookingAlongZ) {
    const MeshData q = BuildPrimitive(PrimitiveType::Quad);
    for (const vec3& n : q.normals) EXPECT_EQ(n, vec3(0, 0, -1));
}

TEST(Ribbon, FollowsTheLineAtItsWidthFacingUp) {
    const std::vector<vec3> line = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {20, 0, 20}};
    const MeshData m = BuildRibbon(line, {}, 4.f);
    ExpectFacesOutward(m, "ribbon");
    // Each line point yields two vertices, the left edge at 2i and the right edge at 2i + 1. The
    // checks in the loop depend on this layout, and they hold the width at 4 at the bends too.
    ASSERT_EQ(m.positions.size(), 2 * line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const vec3 left = m.positions[2 * i], right = m.positions[2 * i + 1];
        EXPECT_NEAR(glm::distance(left, right), 4.f, 1e-4f);
        EXPECT_NEAR(glm::distance((left + right) * 0.5f, line[i]), 0.f, 1e-4f);
        EXPECT_NEAR(m.normals[2 * i].y, 1.f, 1e-4f) << "a flat road faces up";
    }
    // At the start the road runs along +z, so its right edge is at +x (the world's right).
    EXPECT_GT(m.positions[1].x, m.positions[0].x);
}

TEST(Ribbon, FollowsAGivenUpAndSkipsRepeatedPoints) {
    const std::vector<vec3> line = {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
    const std::vector<vec3> up = {{1, 0, 0}};  // a wall: the strip stands upright
    const MeshData m = BuildRibbon(line, up, 2.f);
    // The repeated first point is dropped, leaving three distinct points with two vertices each. A
    // single up vector is enough for the whole line.
    ASSERT_EQ(m.positions.size(), 6u);
    EXPECT_NEAR(std::abs(m.positions[0].y - m.positions[1].y), 2.f, 1e-4f);
    EXPECT_NEAR(m.normals[0].x, 1.f, 1e-4f);
    EXPECT_TRUE(BuildRibbon({{1, 2, 3}, {1, 2, 3}}, {}, 1.f).positions.empty()) << "one distinct point is no strip";
}

TEST(Tube, StaysAtItsRadiusAroundACurveAndIsClosed) {
    const std::vector<vec3> line = SmoothPolyline({{0, 0, 0}, {0, 0, 10}, {10, 2, 20}, {20, 2, 20}}, 6);
    const MeshData m = BuildTube(line, 0.25f, 10);
    ExpectFacesOutward(m, "tube");
    // Every side vertex lies at the radius from the line (caps excluded: their rings come after).
    const std::size_t ring = 11;
    // With 10 sides each ring has 11 vertices, as the first is repeated to close the seam. The
    // line has 19 points (three spans of 6 steps plus the end), and ring i belongs to point i.
    for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t s = 0; s < ring; ++s) EXPECT_NEAR(glm::distance(m.positions[i * ring + s], line[i]), 0.25f, 1e-4f);
}

TEST(SmoothPolyline, PassesThroughEveryPointWithoutOvershootOnAStraightLine) {
    const std::vector<vec3> points = {{0, 0, 0}, {0, 0, 10}, {0, 0, 30}, {0, 0, 35}};
    const std::vector<vec3> smooth = SmoothPolyline(points, 4);
    // Three spans of four steps plus the final point make 13, so original point i sits at index
    // 4i. The spans of 10, 20 and 5 units are uneven on purpose of the check below: a curve that
    // overshot would step back in z there.
    ASSERT_EQ(smooth.size(), 13u);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(glm::distance(smooth[i * 4], points[i]), 0.f, 1e-4f);
    for (std::size_t i = 1; i < smooth.size(); ++i) EXPECT_GT(smooth[i].z, smooth[i - 1].z) << "moves forward only";
}

class MeshDataTest : public testkit::TestWorld {};

TEST_F(MeshDataTest, DropsTrianglesThatPointPastTheVerticesAndComputesNormals) {
    ExpectError("dropped 1 triangle(s) with indices past its 3 vertices", 1);
    MeshData d;
    d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The second triple is dropped because index 7 is past the three vertices. The leftover 2
    // completes no triangle and is not counted in the message.
    d.indices = {0, 2, 1, 0, 1, 7, 2};  // a good triangle, a bad one, a stray index
    const auto mesh = Mesh::Create(std::move(d));
    EXPECT_EQ(mesh->GetTriangleCount(), 1u);
    EXPECT_TRUE(m_Log.Contains("dropped 1 triangle"));
    ASSERT_EQ(mesh->GetData().normals.size(), 3u);
    EXPECT_NEAR(mesh->GetData().normals[0].y, 1.f, 1e-5f);  // (0,0,1) x (1,0,0) points up
    // The bounds run from (0, 0, 0) to (1, 0, 1), so the radius is measured from their centre
    // (0.5, 0, 0.5) to a corner: sqrt(0.25 + 0.25).
    EXPECT_NEAR(mesh->GetBoundsRadius(), std::sqrt(0.5f), 1e-5f);
    const auto version = mesh->GetVersion();
    // Replaces the contents of the same mesh object, so whoever already holds it sees the new
    // data; the raised version is how a stale copy is noticed.
    mesh->SetData(BuildPrimitive(PrimitiveType::Cube));
    EXPECT_GT(mesh->GetVersion(), version) << "the GPU copy must follow new data";
    EXPECT_EQ(mesh->GetTriangleCount(), 12u);
}

}  // namespace
