// Paints the game's icon at every size the desktop asks for, from the game's own models: the
// ship with its livery, thrusting, over a disc of deep space, with a fractal rock beside it.
// At the small sizes of menus, title bars and file lists that scene blurs into a blob, so
// there the ship is drawn alone, larger and brighter.
//
//   makeicons <data folder> <output folder>
//
// writes rubblerun-16.png, -32, -48, -64, -128 and -256 (RGBA, transparent outside the disc),
// and rubblerun.ico, the same pictures as one Windows icon.
// The ship and rock are read and shaped by the game's own mesh code, so they look as in play.
#include <png.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/Fractal.h"
#include "geometry/Mesh.h"
#include "tools/icon/Canvas.h"
#include "tools/icon/IcoFile.h"
#include "tools/pngfile/PngFile.h"

namespace {

constexpr std::array<int, 6> iconSizes = {16, 32, 48, 64, 128, 256};
constexpr int renderedSamples = 1024;  // samples along an edge, whatever the size

constexpr double pi = 3.14159265358979323846;
constexpr double discRadius = 0.96;
constexpr double rimWidth = 0.035;

// The ship, nose up and to the right, and the light from the upper left in front.
constexpr double shipScale = 1.10;
constexpr double shipHeading = 45.0;  // degrees
constexpr double shipX = 0.16;
constexpr double shipY = 0.08;
constexpr double shipAmbient = 0.30;
// Up to this size, the ship alone across the middle of the disc, lit more evenly so that its
// shape stands out at a glance; at the smallest, the livery's stripes would only speckle it, so
// the hull is painted plain.
constexpr int largestSmallIcon = 32;
constexpr int largestPlainIcon = 16;
constexpr double smallShipScale = 1.62;
constexpr double smallShipAmbient = 0.55;
constexpr Colour plainHull{0.86, 0.88, 0.92, 1.0};
constexpr double gameModelScale = 8.0;  // the game draws the normalised ship this big
constexpr double flameLength = 0.6;     // of the game's flame, so it stays inside the disc
constexpr double flameWidth = 0.8;
constexpr double rockX = -0.50;
constexpr double rockY = 0.42;
constexpr double rockScale = 0.30;
constexpr std::int32_t rockSeed = 1927;
constexpr int rockPasses = 3;
constexpr float rockRoughness = 0.75f;

struct Direction {
    double x, y, z;
};

Direction normalised(const Direction d) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length > 0.0 ? Direction{d.x / length, d.y / length, d.z / length} : d;
}

const Direction light = normalised({-0.45, 0.65, 1.0});
const Direction halfway = normalised({light.x, light.y, light.z + 1.0});

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top down, as in the file

    // The texel the game's texture lookup finds at (s, t): OpenGL counts t from the bottom row.
    Colour at(const double s, const double t) const {
        const auto wrap = [](const double v, const int n) {
            const int i = static_cast<int>(std::floor(v * n)) % n;
            return i < 0 ? i + n : i;
        };
        const int column = wrap(s, width);
        const int row = height - 1 - wrap(t, height);
        const std::uint8_t* texel = &rgb[(static_cast<std::size_t>(row) * width + column) * 3];
        return {texel[0] / 255.0, texel[1] / 255.0, texel[2] / 255.0, 1.0};
    }
};

bool readTexture(const std::string& path, Texture& texture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    texture.width = static_cast<int>(image.width);
    texture.height = static_cast<int>(image.height);
    texture.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, texture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

// Where a model point lands: turned, scaled and moved onto the canvas.
struct Placement {
    double scale = 1.0;
    double x = 0.0;
    double y = 0.0;
    std::array<double, 9> turn{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major

    Direction rotate(const Vec3& v) const {
        return {turn[0] * v.x + turn[1] * v.y + turn[2] * v.z,
                turn[3] * v.x + turn[4] * v.y + turn[5] * v.z,
                turn[6] * v.x + turn[7] * v.y + turn[8] * v.z};
    }
    ScreenPoint place(const Vec3& v) const {
        const Direction r = rotate(v);
        return {x + scale * r.x, y + scale * r.y, scale * r.z};
    }
};

std::array<double, 9> multiply(const std::array<double, 9>& a, const std::array<double, 9>& b) {
    std::array<double, 9> m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (int k = 0; k < 3; ++k) {
                m[row * 3 + column] += a[row * 3 + k] * b[k * 3 + column];
            }
        }
    }
    return m;
}

std::array<double, 9> aboutZ(const double degrees) {
    const double c = std::cos(degrees * pi / 180.0);
    const double s = std::sin(degrees * pi / 180.0);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

std::array<double, 9> aboutX(const double degrees) {
    const double c = std::cos(degrees * pi / 180.0);
    const double s = std::sin(degrees * pi / 180.0);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

std::array<double, 9> aboutY(const double degrees) {
    const double c = std::cos(degrees * pi / 180.0);
    const double s = std::sin(degrees * pi / 180.0);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

// Fixed-function lighting: an ambient part, a diffuse part and a small glint.
Colour lit(const Colour base, const Direction normal, const double ambient, const double shine) {
    const Direction n = normalised(normal);
    const double diffuse = std::max(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
    const double glint =
        shine * std::pow(std::max(0.0, n.x * halfway.x + n.y * halfway.y + n.z * halfway.z), 30);
    const double level = ambient + (1.0 - ambient) * diffuse;
    return {base.r * level + glint, base.g * level + glint, base.b * level + glint, 1.0};
}

template <typename Surface>
void drawMesh(Canvas& canvas, const Mesh& mesh, const Placement& placement, Surface surface) {
    for (const Triangle& triangle : mesh.triangles) {
        std::array<ScreenPoint, 3> corners{};
        std::array<Direction, 3> normals{};
        for (int i = 0; i < 3; ++i) {
            corners[i] = placement.place(triangle.vertices[i].position);
            normals[i] = placement.rotate(triangle.vertices[i].normal);
        }
        canvas.fillTriangle(corners, [&](const double w0, const double w1, const double w2) {
            const Direction n{w0 * normals[0].x + w1 * normals[1].x + w2 * normals[2].x,
                              w0 * normals[0].y + w1 * normals[1].y + w2 * normals[2].y,
                              w0 * normals[0].z + w1 * normals[1].z + w2 * normals[2].z};
            const Vec3& a = triangle.vertices[0].position;
            const Vec3& b = triangle.vertices[1].position;
            const Vec3& c = triangle.vertices[2].position;
            const double mx = w0 * a.x + w1 * b.x + w2 * c.x;
            const double my = w0 * a.y + w1 * b.y + w2 * c.y;
            return surface(mx, my, n);
        });
    }
}

Colour space(const double x, const double y) {
    const double r = std::sqrt(x * x + y * y);
    if (r > discRadius) {
        return {};
    }
    if (r > discRadius - rimWidth) {
        return {0.30, 0.42, 0.78, 1.0};
    }
    const double f = r / discRadius;
    return {0.10 - 0.07 * f, 0.13 - 0.09 * f, 0.34 - 0.22 * f, 1.0};
}

struct Star {
    double x, y, radius, brightness;
};
constexpr std::array<Star, 7> stars = {{{0.55, 0.62, 0.020, 1.0},
                                        {-0.72, -0.05, 0.016, 0.8},
                                        {0.30, -0.72, 0.018, 0.9},
                                        {-0.12, 0.80, 0.014, 0.7},
                                        {0.78, -0.22, 0.014, 0.7},
                                        {-0.45, -0.70, 0.012, 0.6},
                                        {0.05, 0.52, 0.010, 0.6}}};

Colour starAt(const double x, const double y) {
    for (const Star& star : stars) {
        const double dx = x - star.x;
        const double dy = y - star.y;
        if (dx * dx + dy * dy < star.radius * star.radius) {
            return {star.brightness, star.brightness, star.brightness * 0.95 + 0.05, 1.0};
        }
    }
    return {};
}

// The game's main engine flame, in the ship's own units, drawn behind the model.
void drawFlame(Canvas& canvas, const Placement& ship) {
    struct FlamePoint {
        double x, y;
        Colour colour;
    };
    const Colour core{0.95, 0.9, 0.6, 1.0};
    const Colour fire{0.95, 0.5, 0.1, 1.0};
    const Colour tip{0.6, 0.3, 0.1, 1.0};
    const std::array<FlamePoint, 9> ring = {{{-2, 0, fire},
                                             {-3, 1.7, fire},
                                             {-4, 2, fire},
                                             {-7, 1, fire},
                                             {-10, 0, tip},
                                             {-7, -1, fire},
                                             {-4, -2, fire},
                                             {-3, -1.7, fire},
                                             {-2, 0, fire}}};
    const FlamePoint centre{-5, 0, core};
    // The game draws its flame 2 units back; here it is shrunk towards the engines.
    constexpr double behindCentre = -2.0;
    constexpr double engines = -3.5;
    const auto place = [&](const FlamePoint& p) {
        const double x = (engines + (p.x + behindCentre - engines) * flameLength) / gameModelScale;
        const double y = p.y * flameWidth / gameModelScale;
        ScreenPoint s = ship.place(Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        s.depth = -10.0;  // under the ship
        return s;
    };
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const std::array<FlamePoint, 3> corner = {centre, ring[i], ring[i + 1]};
        canvas.fillTriangle({place(corner[0]), place(corner[1]), place(corner[2])},
                            [&](const double w0, const double w1, const double w2) {
                                const Colour& a = corner[0].colour;
                                const Colour& b = corner[1].colour;
                                const Colour& c = corner[2].colour;
                                return Colour{w0 * a.r + w1 * b.r + w2 * c.r,
                                              w0 * a.g + w1 * b.g + w2 * c.g,
                                              w0 * a.b + w1 * b.b + w2 * c.b, 1.0};
                            });
    }
}

struct Scene {
    Mesh ship;
    Mesh rock;
    Texture livery;
};

// The ship as the game draws it, turned upside down about x so that its -z side faces the
// viewer, in its livery or plain.
void drawShip(Canvas& canvas, const Scene& scene, const Placement& at, const double ambient,
              const bool plain) {
    Placement ship = at;
    ship.turn = multiply(aboutZ(shipHeading), aboutX(180.0));
    drawMesh(canvas, scene.ship, ship, [&](const double x, const double y, const Direction n) {
        return lit(plain ? plainHull : scene.livery.at(0.5 - x, y + 0.5), n, ambient, 0.35);
    });
}

std::vector<std::uint8_t> paintSmallIcon(const Scene& scene, const int size) {
    Canvas canvas(size, renderedSamples / size);
    canvas.paint(space);
    Placement ship;
    ship.scale = smallShipScale;
    drawShip(canvas, scene, ship, smallShipAmbient, size <= largestPlainIcon);
    return canvas.rgba();
}

std::vector<std::uint8_t> paintIcon(const Scene& scene, const int size) {
    if (size <= largestSmallIcon) {
        return paintSmallIcon(scene, size);
    }
    Canvas canvas(size, renderedSamples / size);
    canvas.paint(space);
    canvas.paint(starAt);

    Placement rock;
    rock.scale = rockScale;
    rock.x = rockX;
    rock.y = rockY;
    rock.turn = multiply(aboutX(35.0), aboutY(-20.0));
    const Colour stone{0.80, 0.76, 0.70, 1.0};
    drawMesh(canvas, scene.rock, rock,
             [&](double, double, const Direction n) { return lit(stone, n, 0.18, 0.0); });

    Placement ship;
    ship.scale = shipScale;
    ship.x = shipX;
    ship.y = shipY;
    ship.turn = aboutZ(shipHeading);
    canvas.clearDepth();
    drawFlame(canvas, ship);
    drawShip(canvas, scene, ship, shipAmbient, false);
    return canvas.rgba();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

int main(const int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicons <data folder> <output folder>\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::string output = argv[2];

    Scene scene;
    scene.ship.load((data + "/newship.raw").c_str());
    scene.ship.normalise();
    scene.ship.computeSmoothNormals();
    scene.rock.load((data + "/tetra.raw").c_str());
    scene.rock.normalise();
    for (int pass = 0; pass < rockPasses; ++pass) {
        subdivide(scene.rock, rockSeed + pass, rockRoughness);
    }
    scene.rock.computeSmoothNormals();
    if (!readTexture(data + "/ship.png", scene.livery)) {
        std::fprintf(stderr, "makeicons: cannot read %s/ship.png\n", data.c_str());
        return 1;
    }

    std::vector<IcoPicture> pictures;
    for (const int size : iconSizes) {
        const std::string file = output + "/rubblerun-" + std::to_string(size) + ".png";
        if (!writeRgbaPng(file, size, size, paintIcon(scene, size))) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", file.c_str());
            return 1;
        }
        pictures.push_back({size, fileBytes(file)});
    }
    const std::string icon = output + "/rubblerun.ico";
    if (!writeIco(icon, pictures)) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", icon.c_str());
        return 1;
    }
    return 0;
}
