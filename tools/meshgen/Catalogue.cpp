/*
 * Builds the generated .x models and writes them to disk. Each catalogue entry pairs a name,
 * comment lines, a material and geometry made from MeshBuilder primitives, and SingleMesh wraps
 * them into a model with one frame holding one mesh. BuildCatalogue assembles the whole list in a
 * fixed order, adds a shared provenance line to every comment, and ends with the model from
 * BuildArm. WriteCatalogue passes every model to WriteXFile and stops at the first failure.
 * WriteForms rebuilds the same list and hands to WriteXForms only the models whose file names
 * appear in FormModels; calls share no state apart from that static name list.
 */
#include "Catalogue.h"
#include "MeshBuilder.h"
#include "XFileForms.h"
#include "XFileWriter.h"

#include <algorithm>
#include <cmath>

namespace meshgen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// The room: walls 24 units from the centre (the construction quads stand at 20), the floor 12
// units below and the ceiling 12 above the camera's eye height of 2. One texture tile is 8 units.
constexpr double kRoomHalfWidth = 24.0;
// Together with the ceiling this gives a height of 24, exactly three tiles, and the width of 48 is
// exactly six tiles, so RoomShell's grid counts divide without remainder.
constexpr double kRoomFloor = -10.0;
constexpr double kRoomCeiling = 14.0;
constexpr double kRoomTile = 8.0;

// Fields and markers stand this far behind their object (in its own units), so that a pick ray
// from the room's centre meets the object before the field.
constexpr double kFieldDepth = 0.55;

// Alpha is always 1, and the emissive colour is 40 percent of the diffuse: the magenta 1, 0, 1 of
// the Invalid material gives an emissive of 0.4, 0, 0.4.
Material MakeMaterial(const std::string& name, double r, double g, double b, const std::string& texture)
{
    Material material;
    material.name = name;
    material.diffuse = {r, g, b, 1.0};
    material.emissive = {0.4 * r, 0.4 * g, 0.4 * b}; // read as the ambient colour
    material.texture = texture;
    return material;
}

// The geometry is moved into the mesh, and every name is derived from one base: "Box" gives frame
// Box, mesh BoxMesh and file Box.x. WriteCatalogue reports fileName, and FormModels matches
// against it.
XModel SingleMesh(const std::string& name, const std::vector<std::string>& comment, const Material& material,
                  MeshGeometry geometry)
{
    Mesh mesh;
    mesh.name = name + "Mesh";
    mesh.geometry = std::move(geometry);
    mesh.material = material;
    Frame frame;
    frame.name = name;
    frame.meshes.push_back(std::move(mesh));
    XModel model;
    model.fileName = name + ".x";
    model.comment = comment;
    model.frames.push_back(std::move(frame));
    return model;
}

MeshGeometry UnitBox()
{
    MeshGeometry geometry;
    AddBox(geometry, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0});
    return geometry;
}

// Radius 0.5 and length 1 give a diameter of 1, so a bar segment fills one unit along its axis
// before the scale stretches it.
MeshGeometry Cylinder(Axis axis, int sides)
{
    MeshGeometry geometry;
    AddCylinder(geometry, axis, 0.5, 1.0, sides);
    return geometry;
}

// Radius 0.5 gives diameter 1, which the node, ball and sphere comments in the catalogue depend
// on.
MeshGeometry Sphere(int slices, int stacks)
{
    MeshGeometry geometry;
    AddSphere(geometry, 0.5, slices, stacks);
    return geometry;
}

// The frame of a flat texture projection over the unit square, seen from the object's front.
QuadFrame FrontFacingX()
{
    // The fields are read as in RoomShell: centre, normal, up direction, width and height. This
    // frame faces +x with +y up over a 1 by 1 square.
    return {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 1.0, 1.0};
}
// Same square, but facing -z (towards the camera), for the puck and the horseshoe.
QuadFrame FrontFacingMinusZ()
{
    return {{0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, 1.0, 1.0};
}

// With the constants above: height 24, middle 2, width 48, across 6, up 3, and 6 and 3 texture
// repeats. Each grid cell spans one 8-unit tile, so the texture repeats once per cell.
MeshGeometry RoomShell()
{
    const double height = kRoomCeiling - kRoomFloor;
    const double middle = 0.5 * (kRoomCeiling + kRoomFloor);
    const double width = 2.0 * kRoomHalfWidth;
    const int across = static_cast<int>(width / kRoomTile);
    const int up = static_cast<int>(height / kRoomTile);
    const double tilesAcross = width / kRoomTile;
    const double tilesUp = height / kRoomTile;
    MeshGeometry geometry;
    // Walls in face order (front, right, back, left), each facing the room's centre.
    const Vec3 wallNormals[] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Each wall centre is the normal scaled by -24 and raised to the middle height. The front
    // normal 0, 0, -1 gives a centre of 0, 2, 24, a wall at z = 24 that faces the room's centre.
    for (const Vec3& normal : wallNormals)
        AddQuadGrid(geometry,
                    {normal * -kRoomHalfWidth + Vec3{0.0, middle, 0.0}, normal, {0, 1, 0}, width, height},
                    across, up, 0.0, 0.0, tilesAcross, tilesUp);
    // Floor and ceiling are 48 by 48 squares of 6 by 6 cells with +z as their up direction. Their
    // opposite normals make both face into the room.
    AddQuadGrid(geometry, {{0.0, kRoomFloor, 0.0}, {0, 1, 0}, {0, 0, 1}, width, width}, across, across, 0.0,
                0.0, tilesAcross, tilesAcross);
    AddQuadGrid(geometry, {{0.0, kRoomCeiling, 0.0}, {0, -1, 0}, {0, 0, 1}, width, width}, across, across,
                0.0, 0.0, tilesAcross, tilesAcross);
    return geometry;
}

// A round objective badge facing +x: a thin ring in the object's plane, which the star object
// passes through, and a backing disc behind it. The texture is projected from the front over the
// unit square: the ring takes the band from 80 to 100 percent of the radius, the disc the inside.
MeshGeometry Badge()
{
    MeshGeometry geometry;
    // Major radius 0.45 and tube radius 0.05 span radii 0.4 to 0.5, which is 80 to 100 percent of
    // the 0.5 half-width of the projected unit square. The disc's radius of 0.45 stays inside that
    // band.
    AddTorus(geometry, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 0.45, 0.05, 32, 6);
    AddDisc(geometry, {-0.6, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 0.45, 32);
    ProjectTexture(geometry, 0, FrontFacingX());
    return geometry;
}

MeshGeometry WaterLevelMarker()
{
    MeshGeometry geometry;
    // The bar is thin in x and y and one unit long on z, so it stays level at y = 0.
    AddBox(geometry, {0.0, 0.0, 0.0}, {0.1, 0.05, 1.0});
    // The triangle's points lie in the front frame's plane. Its apex at height 0.04 sits just
    // above the bar and its base at 0.3 is 0.24 wide, so the arrow points down at the level. It is
    // extruded 0.1 deep.
    AddExtrudedConvex(geometry, FrontFacingX(), {{0.0, 0.04}, {0.12, 0.3}, {-0.12, 0.3}}, 0.1);
    ProjectTexture(geometry, 0, FrontFacingX());
    return geometry;
}

MeshGeometry GravitySwitch()
{
    MeshGeometry geometry;
    // Radius 0.5 and length 0.4 along z make the puck 1 across and 0.4 thick, as its catalogue
    // comment states.
    AddCylinder(geometry, Axis::Z, 0.5, 0.4, 32);
    ProjectTexture(geometry, 0, FrontFacingMinusZ());
    return geometry;
}

// A horseshoe in the xy plane, its poles pointing along +x (the magnet's direction).
MeshGeometry Horseshoe()
{
    // Both outlines are built in step, so they always have the same number of points (2 + 17 + 2 =
    // 21) for AddExtrudedBand to pair up. Each runs from the upper pole tip at x = 0.5 round the
    // -x side to the lower tip.
    std::vector<Point2> outer;
    std::vector<Point2> inner;
    const double outerRadius = 0.5;
    const double innerRadius = 0.2;
    for (const double x : {0.5, 0.3})
    {
        outer.push_back({x, outerRadius});
        inner.push_back({x, innerRadius});
    }
    const int steps = 16;
    for (int k = 0; k <= steps; ++k)
    {
        // k runs from 0 to 16, so the angle sweeps from pi/2 to 3pi/2. At k = 8 the angle is pi,
        // which puts the point at -radius, 0, the back of the bend.
        const double angle = kPi * (0.5 + static_cast<double>(k) / steps);
        outer.push_back({outerRadius * std::cos(angle), outerRadius * std::sin(angle)});
        inner.push_back({innerRadius * std::cos(angle), innerRadius * std::sin(angle)});
    }
    for (const double x : {0.3, 0.5})
    {
        outer.push_back({x, -outerRadius});
        inner.push_back({x, -innerRadius});
    }
    MeshGeometry geometry;
    // Extruding from z = -0.2 to 0.2 gives the 0.4 thickness. Outer points span -0.5 to 0.5 in x
    // and y, making the horseshoe 1 by 1.
    AddExtrudedBand(geometry, outer, inner, -0.2, 0.2);
    ProjectTexture(geometry, 0, FrontFacingMinusZ());
    return geometry;
}

// One cell with texture coordinates from 0 to 1 shows the whole texture once across the frame's
// width and height.
MeshGeometry FlatQuad(const QuadFrame& frame)
{
    MeshGeometry geometry;
    AddQuadGrid(geometry, frame, 1, 1, 0.0, 0.0, 1.0, 1.0);
    return geometry;
}

MeshGeometry Disc(const Vec3& centre, const Vec3& normal, double radius)
{
    MeshGeometry geometry;
    // The up direction is fixed at +y with 48 segments. The callers' normals are -z and +x,
    // neither of which is parallel to it.
    AddDisc(geometry, centre, normal, {0.0, 1.0, 0.0}, radius, 48);
    return geometry;
}

// Appended as the last comment line of every catalogue model, including the arm.
const char* const kMade = "Made by tools/meshgen: change the generator, not this file.";
} // namespace

std::vector<XModel> BuildCatalogue()
{
    std::vector<XModel> models;
    // The comment is taken by value, so appending the provenance line never changes the caller's
    // vector. The order of the add calls sets both the order of the models and the order of the
    // files written.
    auto add = [&](const std::string& name, std::vector<std::string> comment, const Material& material,
                   MeshGeometry geometry)
    {
        comment.push_back(kMade);
        models.push_back(SingleMesh(name, comment, material, std::move(geometry)));
    };

    // The stand-in for meshes that fail to load, and the room.
    add("Invalid",
        {"Invalid: shown in place of a mesh that failed to load; a unit cube centred on the origin."},
        MakeMaterial("InvalidMaterial", 1.0, 0.0, 1.0, "common/invalid_diffuse.png"), UnitBox());
    add("RoomShell",
        {"RoomShell: the inside of the room, its faces pointing inwards. Walls 24 units from the",
         "centre on x and z, floor at y = -10, ceiling at y = 14; the texture repeats every 8 units."},
        MakeMaterial("RoomShellMaterial", 0.9, 0.88, 0.82, "room/room_shell_diffuse.png"), RoomShell());
    // The height of 8/11 scaled by 22 gives 16, so the room's scale turns the unit quad into 22 by
    // 16.
    add("ConstructionQuad",
        {"ConstructionQuad: a room face's building area, 1 wide and 8/11 high (22 x 16 at the scale 22",
         "the room gives it), centred on the origin and facing -z."},
        MakeMaterial("ConstructionQuadMaterial", 1.0, 1.0, 1.0, "room/construction_quad_diffuse.png"),
        FlatQuad({{0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, 1.0, 8.0 / 11.0}));

    // Props for rooms and tests.
    add("Box", {"Box: a unit cube centred on the origin, the whole texture on each side."},
        MakeMaterial("BoxMaterial", 0.8, 0.6, 0.4, "props/box_diffuse.png"), UnitBox());
    add("Cylinder",
        {"Cylinder: radius 0.5 and height 1 along y, 32 sides, centred on the origin; u runs",
         "around, v from the top down; the caps are mapped flat."},
        MakeMaterial("CylinderMaterial", 0.6, 0.7, 0.8, "props/cylinder_diffuse.png"), Cylinder(Axis::Y, 32));
    add("Sphere",
        {"Sphere: radius 0.5 centred on the origin, 24 slices and 16 stacks; u runs around",
         "(0.5 facing +x), v from the top pole down."},
        MakeMaterial("SphereMaterial", 0.8, 0.8, 0.8, "props/sphere_diffuse.png"), Sphere(24, 16));

    // Widgets. A segment is one unit long on its long axis, which its scale stretches.
    add("Platform",
        {"Platform: one segment, a unit cube; its long axis (x, or z on faces 1 and 3) is",
         "stretched by the scale. Each side carries the whole texture, upright seen from outside."},
        MakeMaterial("PlatformMaterial", 0.75, 0.75, 0.7, "widgets/platform/platform_diffuse.png"),
        UnitBox());
    add("Bar",
        {"Bar: one segment, a cylinder of diameter 1 along x (faces 0 and 2), one unit long;",
         "u runs around, v along the bar."},
        MakeMaterial("BarMaterial", 0.7, 0.7, 0.75, "widgets/bar/bar_diffuse.png"), Cylinder(Axis::X, 16));
    // Shares the bar's material name and texture. Only the cylinder's axis differs, so the bar
    // renders the same on every face.
    add("BarAlt",
        {"BarAlt: the bar for faces 1 and 3, a cylinder of diameter 1 along z, one unit long;",
         "u runs around, v along the bar."},
        MakeMaterial("BarMaterial", 0.7, 0.7, 0.75, "widgets/bar/bar_diffuse.png"), Cylinder(Axis::Z, 16));
    add("Accelerator",
        {"Accelerator: one segment, a unit cube like the platform. On every side the texture's u",
         "runs left to right seen from outside, so along the segment on the side the camera sees:",
         "the effect scrolls u to show the push."},
        MakeMaterial("AcceleratorMaterial", 0.9, 0.8, 0.3, "widgets/accelerator/accelerator_diffuse.png"),
        UnitBox());
    add("GravitySwitch",
        {"GravitySwitch: a round puck of diameter 1, 0.4 thick along z, facing -z (towards the",
         "camera). The texture is projected from the front: its right (+u) is the switch's +x, the",
         "direction gravity will take."},
        MakeMaterial("GravitySwitchMaterial", 0.5, 0.8, 0.6,
                     "widgets/gravityswitch/gravity_switch_diffuse.png"),
        GravitySwitch());
    add("Magnet",
        {"Magnet: a horseshoe 1 x 1 in the xy plane, 0.4 thick, its poles pointing along +x and its",
         "face towards -z. The texture is projected from the front over the unit square."},
        MakeMaterial("MagnetMaterial", 0.85, 0.25, 0.2, "widgets/magnet/magnet_diffuse.png"), Horseshoe());

    // Fields: flat, behind the object they belong to.
    add("MagneticField",
        {"MagneticField: a disc of diameter 4 (the field's reach at scale 1, the magnet's strength",
         "scaling it) facing -z, 0.55 behind the magnet along +z so that it never covers the magnet",
         "for the picker."},
        MakeMaterial("FieldMaterial", 1.0, 1.0, 1.0, "widgets/magnet/positive_magnetic_field_diffuse.png"),
        Disc({0.0, 0.0, kFieldDepth}, {0.0, 0.0, -1.0}, 2.0));
    // All three fields share one material name and texture and differ only in shape and placement.
    add("ChargeField",
        {"ChargeField: a segment's glow, a quad 1 long on x and 2 high facing -z, 0.55 behind the",
         "segment along +z; it takes the segment's scale (x and z exchanged on faces 1 and 3)."},
        MakeMaterial("FieldMaterial", 1.0, 1.0, 1.0, "widgets/magnet/positive_magnetic_field_diffuse.png"),
        FlatQuad({{0.0, 0.0, kFieldDepth}, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, 1.0, 2.0}));
    // The field faces +x like the star object and sits at x = -0.55, so a ray from the room's
    // centre reaches the object first.
    add("QUORBChargeField",
        {"QUORBChargeField: a star object's glow, a disc of diameter 1.6 facing +x, 0.55 behind the",
         "object along -x (the star object faces +x, the room's centre)."},
        MakeMaterial("FieldMaterial", 1.0, 1.0, 1.0, "widgets/magnet/positive_magnetic_field_diffuse.png"),
        Disc({-kFieldDepth, 0.0, 0.0}, {1.0, 0.0, 0.0}, 0.8));

    // Nodes and star objects.
    add("HardNode", {"HardNode: a fixed anchor, a sphere of diameter 1 (16 slices, 12 stacks)."},
        MakeMaterial("HardNodeMaterial", 0.4, 0.4, 0.45, "widgets/node/hard_node_diffuse.png"),
        Sphere(16, 12));
    add("SoftNode", {"SoftNode: a segment's end, a sphere of diameter 1 (16 slices, 12 stacks)."},
        MakeMaterial("SoftNodeMaterial", 0.9, 0.9, 0.9, "widgets/node/soft_node_diffuse.png"),
        Sphere(16, 12));
    add("QUORBBall",
        {"QUORBBall: the ball, a sphere of diameter 1 (24 slices, 16 stacks), the collision sphere",
         "at scale 1."},
        MakeMaterial("QUORBBallMaterial", 0.95, 0.95, 1.0, "widgets/quorb/quorb_ball_diffuse.png"),
        Sphere(24, 16));
    add("QUORBBox", {"QUORBBox: the box star object, a unit cube, the whole texture on each side."},
        MakeMaterial("QUORBBoxMaterial", 0.95, 0.95, 1.0, "widgets/quorb/quorb_box_diffuse.png"), UnitBox());

    // Objective markers face +x, the room's centre, and are 1 across: the objective's sphere.
    const std::vector<std::string> badge = {
        "Ring of diameter 1 around x (the objective's sphere at scale 1) and a backing disc 0.6",
        "behind it along -x, facing +x. The texture is projected from the front over the unit",
        "square: the ring samples the outer band, the disc the inside."};
    // Puts the marker's own first line ahead of the three shared badge lines. The shared vector is
    // copied, so it stays the same for every marker.
    auto badgeComment = [&](const std::string& first)
    {
        std::vector<std::string> comment{first};
        comment.insert(comment.end(), badge.begin(), badge.end());
        return comment;
    };
    add("LocationObjective", badgeComment("LocationObjective: where the star object must stay."),
        MakeMaterial("LocationMaterial", 0.4, 0.9, 0.4, "widgets/location/location_diffuse.png"), Badge());
    add("TargetObjective", badgeComment("TargetObjective: what the star object must pass through."),
        MakeMaterial("TargetMaterial", 0.95, 0.35, 0.3, "widgets/target/target_diff.png"), Badge());
    add("WaterObjective", badgeComment("WaterObjective: where the water starts to change."),
        MakeMaterial("WaterMaterial", 0.3, 0.55, 0.95, "widgets/water/water_diffuse.png"), Badge());
    add("WaterEndObjective",
        {"WaterEndObjective: the level the water will reach, a bar 1 long on z at y = 0 with an",
         "arrowhead above it pointing down, facing +x; texture projected from the front."},
        MakeMaterial("WaterEndMaterial", 0.3, 0.55, 0.95, "widgets/water/water_end_diffuse.png"),
        WaterLevelMarker());
    add("TimerObjective", badgeComment("TimerObjective: the puzzle's time limit."),
        MakeMaterial("TimerMaterial", 0.95, 0.85, 0.3, "widgets/timer/timer_diffuse.png"), Badge());
    add("SquashObjective", badgeComment("SquashObjective: squash the star object."),
        MakeMaterial("SquashMaterial", 0.8, 0.5, 0.9, "widgets/squash/squash_diffuse.png"), Badge());
    add("DestructionObjective", badgeComment("DestructionObjective: cause destruction."),
        MakeMaterial("DestructionMaterial", 0.95, 0.55, 0.2, "widgets/destruction/destruction_diffuse.png"),
        Badge());

    // The arm does not go through add, so the provenance line is appended here by hand.
    models.push_back(BuildArm());
    models.back().comment.push_back(kMade);
    return models;
}

bool WriteCatalogue(const std::string& folder, std::vector<std::string>& written, std::string& error)
{
    // The catalogue is rebuilt on each call. Names are appended to written only after their file
    // succeeds, and written is never cleared. On failure the function returns false with
    // WriteXFile's error, and the files already written stay listed.
    for (const XModel& model : BuildCatalogue())
    {
        if (!WriteXFile(model, folder, error))
            return false;
        written.push_back(model.fileName);
    }
    return true;
}

const std::vector<std::string>& FormModels()
{
    // The names must match fileName exactly, including the .x suffix, or WriteForms skips that
    // model without any error.
    static const std::vector<std::string> names = {"Arm.x", "Box.x", "Sphere.x"};
    return names;
}

bool WriteForms(const std::string& folder, std::vector<std::string>& written, std::string& error)
{
    // The whole catalogue is built even though only the listed models are written. WriteXForms
    // receives written and error directly, and the first failing model ends the loop.
    for (const XModel& model : BuildCatalogue())
        if (std::find(FormModels().begin(), FormModels().end(), model.fileName) != FormModels().end() &&
            !WriteXForms(model, folder, written, error))
            return false;
    return true;
}
} // namespace meshgen
