/*
 * Checks the collision component inside the physics test world. It covers how the component writes
 * and reads its surface values and its hull through TinyXML, and what it logs when a hull type or
 * a number cannot be used. It also checks how it links to its object's body. Print and Saved turn
 * a component into the exact XML string the tests compare against, and Record<Tag> appends each
 * callback it serves to g_calls so that call order can be compared. The last tests use bodies
 * built by the fixture to check callback order, the impulse a CollisionFunctorData record
 * computes, and mutual ignore lists.
 */
#include "engine/phy/CollisionComp.h"

#include "LogCapture.h"
#include "PhysicsTestWorld.h"
#include "engine/phy/CollisionFunctorData.h"
#include "engine/phy/OBBHull.h"
#include "engine/phy/PlaneHull.h"
#include "engine/phy/SphereHull.h"
#include "engine/phy/TriangleHull.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

using dorvo::phy::CollisionComp;
using dorvo::phy::CollisionFunctor;
using dorvo::phy::CollisionFunctorData;
using math::Vector3;
using phytest::Body;
using phytest::Collision;
using phytest::CreateBody;
using phytest::Hull;

namespace
{
class CollisionCompTest : public phytest::PhysicsTest
{
};

// Stream printing writes the tree on one line with no indentation, so whole documents can be
// compared as plain strings.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

// Serializes into a fresh "Gob" element, so the string always starts with <Gob> and holds the
// component element that Serialize appends to it.
std::string Saved(CollisionComp& comp)
{
    TiXmlElement parent("Gob");
    EXPECT_TRUE(comp.Serialize(&parent));
    return Print(parent);
}

// Every call a test's callbacks saw: "<name> <caller id> <ids of the record>".
std::vector<std::string> g_calls;

// Tag picks the name the call is logged under (0 first, 1 second, 2 third), so one template gives
// three distinct callbacks. Only tag 0 returns true.
template <int Tag> bool Record(CollisionFunctorData data, unsigned int caller)
{
    static const char* const names[] = {"first", "second", "third"};
    g_calls.push_back(std::string(names[Tag]) + " " + std::to_string(caller) + " " +
                      std::to_string(data.gobIdA) + "-" + std::to_string(data.gobIdB));
    return Tag == 0;
}
} // namespace

TEST_F(CollisionCompTest, AFreshComponentHasTheDefaultSurfaceAndNoHull)
{
    CollisionComp comp;
    EXPECT_EQ(comp.staticFriction, 1.0f);
    EXPECT_EQ(comp.kineticFriction, 1.0f);
    EXPECT_EQ(comp.coeffRes, 1.0f);
    EXPECT_FALSE(comp.isTriggerHull);
    EXPECT_EQ(comp.GetHull(), nullptr);
    // A fresh component still writes every field: the hull type as an empty string, and no hull
    // element after it.
    EXPECT_EQ(
        Saved(comp),
        "<Gob><Component name=\"CollisionComp\"><float name=\"StaticFriction\">1</float>"
        "<float name=\"KineticFriction\">1</float><float name=\"CoeffRes\">1</float>"
        "<bool name=\"IsTriggerHull\">false</bool><string name=\"HullType\"></string></Component></Gob>");
}

TEST_F(CollisionCompTest, EachHullTypeRoundTripsWithTheComponent)
{
    struct Case
    {
        const char* hullType;
        const char* element;
    };
    const Case cases[] = {
        {"Sphere",
         "<SphereHull><Vector name=\"Center\"><float name=\"x\">1</float><float name=\"y\">2</float>"
         "<float name=\"z\">3</float></Vector><float name=\"Radius\">4.5</float></SphereHull>"},
        // A unit diameter other than 1 (a template's) is written after the radius.
        {"Sphere",
         "<SphereHull><Vector name=\"Center\"><float name=\"x\">1</float><float name=\"y\">2</float>"
         "<float name=\"z\">3</float></Vector><float name=\"Radius\">4.5</float>"
         "<float name=\"UnitDiameter\">4</float></SphereHull>"},
        {"OBB", "<OBBHull><Vector name=\"Extent\"><float name=\"x\">0.5</float><float name=\"y\">1</float>"
                "<float name=\"z\">2</float></Vector><Vector name=\"Center\"><float name=\"x\">1</float>"
                "<float name=\"y\">2</float><float name=\"z\">3</float></Vector></OBBHull>"},
        // The normal stays as written, unnormalised.
        {"Plane", "<PlaneHull><Vector name=\"N\"><float name=\"x\">0</float><float name=\"y\">2</float>"
                  "<float name=\"z\">0</float></Vector><float name=\"D\">-3</float></PlaneHull>"},
        {"Triangle",
         "<TriangleHull><Vector name=\"BodyVert0\"><float name=\"x\">0</float><float name=\"y\">0</float>"
         "<float name=\"z\">0</float></Vector><Vector name=\"BodyVert1\"><float name=\"x\">1</float>"
         "<float name=\"y\">0</float><float name=\"z\">0</float></Vector><Vector name=\"BodyVert2\">"
         "<float name=\"x\">0</float><float name=\"y\">0</float><float name=\"z\">-1</float></Vector>"
         "</TriangleHull>"},
    };
    // Each case is parsed into a component, checked, and written back, and the saved string must
    // match the input exactly, hull element included.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hullType);
        const std::string xml = std::string("<Gob><Component name=\"CollisionComp\">"
                                            "<float name=\"StaticFriction\">0.5</float>"
                                            "<float name=\"KineticFriction\">0.25</float>"
                                            "<float name=\"CoeffRes\">0.75</float>"
                                            "<bool name=\"IsTriggerHull\">true</bool>"
                                            "<string name=\"HullType\">") +
                                c.hullType + "</string>" + c.element + "</Component></Gob>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        CollisionComp comp;
        ASSERT_TRUE(comp.Deserialize(document.RootElement()->FirstChildElement()));
        ASSERT_NE(comp.GetHull(), nullptr);
        // The loaded hull points back at the component that made it.
        EXPECT_EQ(comp.GetHull()->owner, &comp);
        EXPECT_EQ(comp.staticFriction, 0.5f);
        EXPECT_EQ(comp.kineticFriction, 0.25f);
        EXPECT_EQ(comp.coeffRes, 0.75f);
        EXPECT_TRUE(comp.isTriggerHull);
        EXPECT_EQ(Saved(comp), xml);
    }

    // The loaded shapes themselves.
    CollisionComp plane;
    TiXmlDocument document;
    // These surface elements carry no name attributes and still load, because fields are read in
    // order. The later error test shows the same thing when an unnamed third float is reported as
    // CoeffRes.
    document.Parse((std::string("<Component><float/><float/><float/><bool/><string>Plane</string>") +
                    cases[3].element + "</Component>")
                       .c_str());
    ASSERT_TRUE(plane.Deserialize(document.RootElement()));
    auto* planeHull = dynamic_cast<dorvo::phy::PlaneHull*>(plane.GetHull());
    ASSERT_NE(planeHull, nullptr);
    // (0, 2, 0) is kept as written, with length 2.
    EXPECT_EQ(planeHull->plane.normal, Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(planeHull->plane.d, -3.0f);

    CollisionComp triangle;
    TiXmlDocument triangleDocument;
    triangleDocument.Parse(
        (std::string("<Component><float/><float/><float/><bool/><string>Triangle</string>") +
         cases[4].element + "</Component>")
            .c_str());
    ASSERT_TRUE(triangle.Deserialize(triangleDocument.RootElement()));
    auto* triangleHull = dynamic_cast<dorvo::phy::TriangleHull*>(triangle.GetHull());
    ASSERT_NE(triangleHull, nullptr);
    // (1,0,0) − (0,0,0) crossed with (0,0,−1) − (0,0,0) gives (0, 1, 0). The file itself holds no
    // normal.
    EXPECT_EQ(triangleHull->bodyTriangle.normal, Vector3(0.0f, 1.0f, 0.0f)) << "recomputed from the vertices";
}

TEST_F(CollisionCompTest, UnknownOrMissingHullDataLoadsWithoutAHull)
{
    struct Case
    {
        const char* name;
        const char* xml;
        bool hull;
        std::string error;
    };
    // Each case gives whether a hull results and the exact log text expected.
    const Case cases[] = {
        // The line names the file and the line of the type.
        {"a lower-case type",
         "<Component><float>0.5</float><float/><float/><bool/>\n<string>obb</string>"
         "<OBBHull/></Component>",
         false,
         "CollisionComp::Deserialize: archetypes/Box.xml:2: unknown HullType \"obb\" (expected \"OBB\", "
         "\"Sphere\", \"Plane\" or \"Triangle\"); the object has no hull\n"},
        {"no type at all", "<Component><float>0.5</float></Component>", false,
         "CollisionComp::Deserialize: archetypes/Box.xml:1: unknown HullType \"\" (expected \"OBB\", "
         "\"Sphere\", \"Plane\" or \"Triangle\"); the object has no hull\n"},
        {"a type without its element",
         "<Component><float>0.5</float><float/><float/><bool/>"
         "<string>Sphere</string></Component>",
         true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiXmlDocument document("archetypes/Box.xml");
        document.Parse(c.xml);
        CollisionComp comp;
        testsupport::LogCapture logged;
        // Every case loads, even when no hull is made. The static friction read before the type
        // shows that the rest of the component still loaded.
        EXPECT_TRUE(comp.Deserialize(document.RootElement()));
        EXPECT_EQ(logged.Text(), c.error);
        EXPECT_EQ(comp.GetHull() != nullptr, c.hull);
        EXPECT_EQ(comp.staticFriction, 0.5f);
        // A Sphere type with no SphereHull element still gets a hull, at centre (0, 0, 0) with
        // radius 0, and nothing is logged.
        if (auto* sphere = dynamic_cast<dorvo::phy::SphereHull*>(comp.GetHull()))
        {
            EXPECT_EQ(sphere->sphere.radius, 0.0f);
            EXPECT_EQ(sphere->sphere.center, Vector3(0.0f, 0.0f, 0.0f));
        }
    }
    CollisionComp comp;
    // A null element fails to load, and a text node cannot take the component, so Serialize
    // returns false.
    EXPECT_FALSE(comp.Deserialize(nullptr));
    TiXmlText text("x");
    EXPECT_FALSE(comp.Serialize(&text));
}

// The later objects of an archetype start from the first one's snapshot. When the archetype
// file was refused they keep the template's defaults as the first did, and nothing is read back:
// an empty hull type is no fault of theirs (one line named the file). When the file was read,
// what a later object's component says names the file.
TEST_F(CollisionCompTest, LaterObjectsOfAnArchetypeSayNothingWithoutNamingItsFile)
{
    // LoadBodyTemplate returns the archetype path without ".xml". The file is then swapped for a
    // folder so that reading it fails.
    const std::string refused = phytest::LoadBodyTemplate(phytest::Sphere(Vector3(0.0f, 5.0f, 0.0f)));
    std::filesystem::remove(refused + ".xml");
    std::filesystem::create_directory(refused + ".xml"); // a folder planted in the file's place
    testsupport::LogCapture logged;
    // Each of the three objects from the refused archetype has no hull and default friction, yet
    // only one line is logged, by the archetype loader.
    for (int i = 0; i < 3; ++i)
    {
        Gob* gob = GobManager::Instance().CreateGob(refused);
        ASSERT_NE(gob, nullptr);
        EXPECT_EQ(Hull(gob), nullptr);
        EXPECT_EQ(Collision(gob)->staticFriction, 1.0f);
    }
    ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
    // rfind(prefix, 0) == 0 tests that the line starts with the prefix.
    EXPECT_EQ(logged.Lines()[0].rfind("ArchetypeGobController::LoadFile: " + refused + ".xml", 0), 0u)
        << logged.Text();

    phytest::BodySpec odd = phytest::Sphere(Vector3(0.0f, 5.0f, 0.0f));
    // A lower-case type, which the component rejects while the archetype file itself reads fine.
    odd.hullType = "obb";
    const std::string read = phytest::LoadBodyTemplate(odd);
    logged.Clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Hull(GobManager::Instance().CreateGob(read)), nullptr);
    // Here each of the three objects logs its own line, and every line names the file.
    ASSERT_EQ(logged.Lines().size(), 3u) << logged.Text();
    for (const std::string& line : logged.Lines())
        EXPECT_EQ(line.rfind("CollisionComp::Deserialize: " + read + ".xml", 0), 0u) << line;
}

TEST_F(CollisionCompTest, InitialisationLinksTheObjectsBody)
{
    // A sphere body links its collision and physics components both ways and reports its object's
    // id as owner.
    Gob* ball = CreateBody(phytest::Sphere(Vector3(0.0f, 5.0f, 0.0f)));
    EXPECT_EQ(Collision(ball)->GetPhysicsComp(), Body(ball));
    EXPECT_EQ(Body(ball)->GetCollisionComp(), Collision(ball));
    EXPECT_EQ(Collision(ball)->GetOwnerID(), ball->GetID());
    EXPECT_EQ(Collision(ball)->clothComp, nullptr);

    Gob* floor = CreateBody(phytest::Plane(Vector3(0.0f, 1.0f, 0.0f), 0.0f));
    // The plane body has no physics component for the collision component to link to.
    EXPECT_EQ(Collision(floor)->GetPhysicsComp(), nullptr);
}

TEST_F(CollisionCompTest, CallbacksRunInNameOrderAndTheFirstOfANameStays)
{
    Gob* gob = CreateBody(phytest::Sphere(Vector3(0.0f, 5.0f, 0.0f)));
    CollisionComp* comp = Collision(gob);
    // The callbacks are registered out of order and one name twice. They run in name order,
    // AcceleratorFunc, MagnetCollisionFunc, MagneticFieldFunc ('C' sorts before 'i'), and the
    // second AcceleratorFunc is dropped, which gives first, second, third.
    comp->AddCollisionFunctor("MagneticFieldFunc", CollisionFunctor(&Record<2>));
    comp->AddCollisionFunctor("AcceleratorFunc", CollisionFunctor(&Record<0>));
    comp->AddCollisionFunctor("MagnetCollisionFunc", CollisionFunctor(&Record<1>));
    comp->AddCollisionFunctor("AcceleratorFunc", CollisionFunctor(&Record<2>)); // ignored
    // Begin functors form a separate list, so only Record<1> runs for CallCollisionBeginFunctors.
    comp->AddCollisionBeginFunctor("QUORBFunc", CollisionFunctor(&Record<1>));

    CollisionFunctorData data;
    data.gobIdA = 7;
    data.gobIdB = gob->GetID();
    g_calls.clear();
    comp->CallCollisionFunctors(data);
    // Caller 1 is the object's own id, the same value stored in gobIdB.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first 1 7-1", "second 1 7-1", "third 1 7-1"}));
    g_calls.clear();
    comp->CallCollisionBeginFunctors(data);
    EXPECT_EQ(g_calls, std::vector<std::string>{"second 1 7-1"});
}

TEST_F(CollisionCompTest, TheRecordsImpulseStopsOrReversesTheApproach)
{
    // Two unit spheres meeting head-on at 4: A at x = 1 moving -2, B at x = -1 moving +2.
    phytest::BodySpec a = phytest::Sphere(Vector3(1.0f, 5.0f, 0.0f));
    a.velocity = Vector3(-2.0f, 0.0f, 0.0f);
    phytest::BodySpec b = phytest::Sphere(Vector3(-1.0f, 5.0f, 0.0f));
    b.velocity = Vector3(2.0f, 0.0f, 0.0f);
    Gob* gobA = CreateBody(a);
    Gob* gobB = CreateBody(b);
    const Vector3 n(1.0f, 0.0f, 0.0f);
    const Vector3 point(0.0f, 5.0f, 0.0f);
    const Vector3 relative(-4.0f, 0.0f, 0.0f);

    struct Case
    {
        const char* name;
        std::uint32_t idA;
        std::uint32_t idB;
        float restitution;
        float j;
    };
    // Both masses are 1, so K = 1 + 1 = 2, and vn = −2 − 2 = −4 from the bodies' velocities.
    // Elastic: j = (1 + 1)·4 / 2 = 4. Plastic: j = (1 + 0)·4 / 2 = 2. With only A, vn = −2 and K =
    // 1 give 4 again, and with no bodies j is 0.
    const Case cases[] = {
        {"elastic", gobA->GetID(), gobB->GetID(), 1.0f, 4.0f},
        {"plastic", gobA->GetID(), gobB->GetID(), 0.0f, 2.0f},
        {"against an object without a body", gobA->GetID(), 99, 1.0f, 4.0f}, // vn -2, K 1
        {"no bodies", 98, 99, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The relative vector and speed are stored as given, and the impulse is n times j.
        const CollisionFunctorData data(c.idA, c.idB, point, n, 0.01f, relative, 4.0f, c.restitution);
        EXPECT_EQ(data.impulse, n * c.j);
        EXPECT_EQ(data.restitution, c.restitution);
        EXPECT_EQ(data.relativeSpeed, 4.0f);
        const CollisionFunctorData copy = data;
        EXPECT_EQ(copy.impulse, data.impulse);
        EXPECT_EQ(copy.gobIdB, c.idB);
    }

    // Separating bodies get a negative j: the record is not clamped.
    const CollisionFunctorData apart(gobB->GetID(), gobA->GetID(), point, n, 0.0f, relative, 4.0f, 1.0f);
    EXPECT_EQ(apart.impulse, n * -4.0f);

    // Two immovable bodies cannot take any impulse.
    Body(gobA)->immovable = true;
    Body(gobB)->immovable = true;
    const CollisionFunctorData stuck(gobA->GetID(), gobB->GetID(), point, n, 0.0f, relative, 4.0f, 1.0f);
    EXPECT_EQ(stuck.impulse, Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(CollisionCompTest, IgnoringIsMutualAndNeedsTwoHulls)
{
    Gob* a = CreateBody(phytest::Sphere(Vector3(0.0f, 5.0f, 0.0f)));
    Gob* b = CreateBody(phytest::Box(Vector3(2.0f, 5.0f, 0.0f)));
    phytest::BodySpec hullless = phytest::Sphere(Vector3(4.0f, 5.0f, 0.0f));
    // Capsule is not a known hull type, so c loads without a hull. The capture keeps its log line
    // out of the output.
    hullless.hullType = "Capsule";
    testsupport::LogCapture logged;
    Gob* c = CreateBody(hullless);

    // The repeated call still adds b only once, and each call also puts a on b's list.
    Collision(a)->IgnoreCollisionWith(Collision(b));
    Collision(a)->IgnoreCollisionWith(Collision(b));
    // Because c has no hull, neither direction adds anything to a's list.
    Collision(a)->IgnoreCollisionWith(Collision(c));
    Collision(c)->IgnoreCollisionWith(Collision(a));
    EXPECT_EQ(phytest::Hull(a)->ignoreList, std::vector<dorvo::phy::CollisionHull*>{phytest::Hull(b)});
    EXPECT_EQ(phytest::Hull(b)->ignoreList, std::vector<dorvo::phy::CollisionHull*>{phytest::Hull(a)});
}

TEST_F(CollisionCompTest, UnusableNumbersAreRefusedWithALineAndTheFieldKept)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::string error;
    };
    // Every case shares this head: CoeffRes "inf" is refused and stays 1, which makes it the first
    // logged line.
    const std::string head = "<Component><float>0.5</float><float>0.5</float><float>inf</float><bool/>";
    const std::string coeffRes =
        "CollisionComp::Deserialize: \"CoeffRes\" is \"inf\", not a usable number; the value is kept\n";
    // Each case adds one hull with bad values, and the expected text lists every refused field in
    // reading order. For the extent, 1e9 is refused even though it is finite.
    const Case cases[] = {
        {"sphere",
         head + "<string>Sphere</string><SphereHull><Vector><float>nan</float><float>0</float>"
                "<float>0</float></Vector><float>-inf</float></SphereHull></Component>",
         coeffRes +
             "SphereHull::Deserialize: \"Center\" is (nan, 0, 0), not a usable number; the value is kept\n"
             "SphereHull::Deserialize: \"Radius\" is \"-inf\", not a usable number; the value is kept\n"},
        {"sphere's unit diameter of 0",
         head +
             "<string>Sphere</string><SphereHull><Vector/><float/><float>0</float></SphereHull></Component>",
         coeffRes +
             "SphereHull::Deserialize: \"UnitDiameter\" is 0, which must be above 0; the value is kept\n"},
        {"sphere's unit diameter of -4",
         head +
             "<string>Sphere</string><SphereHull><Vector/><float/><float>-4</float></SphereHull></Component>",
         coeffRes +
             "SphereHull::Deserialize: \"UnitDiameter\" is -4, which must be above 0; the value is kept\n"},
        {"sphere's unit diameter of nan",
         head + "<string>Sphere</string><SphereHull><Vector/><float/><float>nan</float></SphereHull></"
                "Component>",
         coeffRes + "SphereHull::Deserialize: \"UnitDiameter\" is \"nan\", not a usable number; the value is "
                    "kept\n"},
        {"box",
         head + "<string>OBB</string><OBBHull><Vector><float>1</float><float>1e9</float><float>1</float>"
                "</Vector><Vector/></OBBHull></Component>",
         coeffRes +
             "OBBHull::Deserialize: \"Extent\" is (1, 1e+09, 1), not a usable number; the value is kept\n"},
        {"plane",
         head + "<string>Plane</string><PlaneHull><Vector><float>0</float><float>1</float>"
                "<float>0</float></Vector><float>nan</float></PlaneHull></Component>",
         coeffRes + "PlaneHull::Deserialize: \"D\" is \"nan\", not a usable number; the value is kept\n"},
        {"triangle",
         head + "<string>Triangle</string><TriangleHull><Vector/><Vector><float>inf</float></Vector>"
                "</TriangleHull></Component>",
         coeffRes +
             "TriangleHull::Deserialize: \"BodyVert1\" is (inf, 0, 0), not a usable number; the value is "
             "kept\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        document.Parse(c.xml.c_str());
        CollisionComp comp;
        testsupport::LogCapture logged;
        EXPECT_TRUE(comp.Deserialize(document.RootElement()));
        EXPECT_EQ(logged.Text(), c.error);
        // Refused values leave the defaults: coeffRes 1, a sphere at the origin with radius 0 and
        // unit diameter 1, a zero box, the plane (0,1,0) with d 0, and a triangle vertex at the
        // origin.
        EXPECT_EQ(comp.coeffRes, 1.0f);
        ASSERT_NE(comp.GetHull(), nullptr);
        if (auto* sphere = dynamic_cast<dorvo::phy::SphereHull*>(comp.GetHull()))
        {
            EXPECT_EQ(sphere->sphere.center, Vector3(0.0f, 0.0f, 0.0f));
            EXPECT_EQ(sphere->sphere.radius, 0.0f);
            EXPECT_EQ(sphere->unitDiameter, 1.0f);
        }
        if (auto* box = dynamic_cast<dorvo::phy::OBBHull*>(comp.GetHull()))
        {
            EXPECT_EQ(box->GetOBB().halfExtent, Vector3(0.0f, 0.0f, 0.0f));
        }
        if (auto* plane = dynamic_cast<dorvo::phy::PlaneHull*>(comp.GetHull()))
        {
            EXPECT_EQ(plane->plane.normal, Vector3(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(plane->plane.d, 0.0f);
        }
        if (auto* triangle = dynamic_cast<dorvo::phy::TriangleHull*>(comp.GetHull()))
        {
            EXPECT_EQ(triangle->bodyTriangle.v1, Vector3(0.0f, 0.0f, 0.0f));
        }
    }
}
