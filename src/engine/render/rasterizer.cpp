/*
 * Takes triangles from vertices to clipped corners, then either rasterizes them at once or records
 * them in the target's display list. drawTriangles is the common path: the quad and rectangle
 * helpers only build corners for it, and it passes each triangle through clipAndDraw to draw.
 * Recorded triangles reach the pixels through the display list's run, which finish calls with this
 * object's threads. The transformed corners, clip codes and clipping polygons live in members
 * reused between draws, so one Rasterizer must not draw from two threads at once.
 */
#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/vec4.hpp>

#include "engine/core/log.h"
#include "engine/render/display_list.h"
#include "engine/render/raster_workers.h"
#include "engine/render/texture_sampler.h"
#include "engine/render/triangle_raster.h"

namespace engine {

// What one drawTriangles call passes down to clipAndDraw and draw. It points at the caller's state
// and at locals of that call, so it must not outlive it.
struct Rasterizer::Context {
    raster::Buffers buffers;
    raster::Material material;
    raster::DisplayList* display = nullptr;  // 8-bit targets: triangles are recorded here
    // The value addCall returned for this draw; it ties each recorded triangle to its state and is
    // used only when `display` is set.
    std::uint32_t call = 0;
};

// Constructor and destructor are defined here because the header only declares raster::Workers and
// raster::Corner, and destroying the members needs the full types.
Rasterizer::Rasterizer() = default;
Rasterizer::~Rasterizer() = default;

void Rasterizer::setThreadCount(int threads) {
    threads = std::clamp(threads, 1, 64);
    if (threads == threadCount()) {
        return;
    }
    // The old pool is joined before a new one starts. One thread means no pool at all, which
    // threadCount reports as 1.
    workers_.reset();
    if (threads > 1) {
        workers_ = std::make_unique<raster::Workers>(threads);
    }
}

void Rasterizer::shareWork(int pieces, const std::function<void(int)>& job) {
    if (workers_) {
        workers_->run(pieces, job);
        return;
    }
    for (int piece = 0; piece < pieces; ++piece) {
        job(piece);
    }
}

int Rasterizer::threadCount() const {
    return workers_ ? workers_->threads() : 1;
}

void Rasterizer::drawTriangles(RenderTarget& target, const glm::mat4& viewProjection,
                               std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                               const DrawState& state) {
    Context context;
    raster::Buffers& buffers = context.buffers;
    buffers.colors = target.color_.data();
    buffers.depths = target.depth_.data();
    buffers.stencils = target.stencil_.data();
    buffers.width = target.width();
    buffers.height = target.height();
    buffers.clip = RectInt{0, 0, target.width(), target.height()};
    if (state.clip) {
        // The clip may reach past the target, so it is cut to it: on a 100 x 100 target, {80, -10,
        // 50, 30} becomes {80, 0, 20, 20}.
        buffers.clip = RectInt::intersect(buffers.clip, *state.clip);
    }
    if (buffers.clip.empty()) {
        return;
    }

    // Declared at function scope because material.texture points into it until the last triangle
    // is drawn.
    std::optional<sampler::BoundTexture> bound;
    // Needed for recorded draws too, since clipAndDraw reads cullBackFaces through it.
    context.material.state = &state;
    if (target.display_) {
        context.display = target.display_.get();
        context.call = context.display->addCall(
            state, buffers.clip, state.texture ? state.texture->packedLevels() : nullptr,
            state.texture ? state.texture->filterMode() : FilterMode::Bilinear);
    } else if (state.texture) {
        bound.emplace(*state.texture);
        context.material.texture = &*bound;
        context.material.textureWidth = static_cast<float>(state.texture->width());
        context.material.textureHeight = static_cast<float>(state.texture->height());
    }

    // Each corner's clip code is worked out once, however many triangles share it.
    transformed_.resize(vertices.size());
    codes_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // The w of 1 lets the matrix's translation apply. The tint goes into the corner colours
        // here, so clipping interpolates colours that are already tinted.
        transformed_[i] = {viewProjection * glm::vec4(v.position, 1.0f), v.uv, v.color * state.tint};
        codes_[i] = clipCode(transformed_[i].position);
    }

    if (indices.empty()) {
        // Written as i + 2 < size so that an empty list does not underflow. Of 7 vertices, two
        // triangles are drawn and the last vertex is ignored.
        for (std::size_t i = 0; i + 2 < transformed_.size(); i += 3) {
            clipAndDraw(context, i, i + 1, i + 2);
        }
        return;
    }
    bool badIndex = false;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        // A bad index drops only its own triangle; the flag keeps the log to one line per call.
        if (a >= transformed_.size() || b >= transformed_.size() || c >= transformed_.size()) {
            badIndex = true;
            continue;
        }
        clipAndDraw(context, a, b, c);
    }
    if (badIndex) {
        Log::error("Rasterizer.drawTriangles: skipped triangles whose indices are out of range");
    }
}

void Rasterizer::drawQuad(RenderTarget& target, const glm::mat4& viewProjection,
                          const std::array<Vertex, 4>& corners, const DrawState& state) {
    // Both halves share the diagonal 0-2 and run the same way round, so culling keeps or drops
    // them together.
    static constexpr std::uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(target, viewProjection, corners, kIndices, state);
}

void Rasterizer::drawTexture(RenderTarget& target, const glm::mat4& projection, const Rect& rect,
                             const DrawState& state) {
    const float x0 = rect.x;
    const float x1 = rect.xMax();
    const float top = rect.y;
    const float bottom = rect.yMax();
    // v is 0 at the larger y because the rectangle's space is y-down while v grows upward. White
    // corners leave the tint as the only vertex colour.
    const std::array<Vertex, 4> corners = {
        Vertex{{x0, bottom, 0.0f}, {0.0f, 0.0f}, Color::white()},
        Vertex{{x1, bottom, 0.0f}, {1.0f, 0.0f}, Color::white()},
        Vertex{{x1, top, 0.0f}, {1.0f, 1.0f}, Color::white()},
        Vertex{{x0, top, 0.0f}, {0.0f, 1.0f}, Color::white()},
    };
    drawQuad(target, projection, corners, state);
}

void Rasterizer::drawScreenRect(RenderTarget& target, const Rect& pixels, const Rect& uv,
                                const DrawState& state) {
    // A copy, so that the caller's state keeps its depth settings.
    DrawState flat = state;
    flat.depthTest = false;
    flat.depthWrite = false;
    const std::array<Vertex, 4> corners = {
        Vertex{{pixels.x, pixels.y, 0.0f}, {uv.x, uv.y}, Color::white()},
        Vertex{{pixels.xMax(), pixels.y, 0.0f}, {uv.xMax(), uv.y}, Color::white()},
        Vertex{{pixels.xMax(), pixels.yMax(), 0.0f}, {uv.xMax(), uv.yMax()}, Color::white()},
        Vertex{{pixels.x, pixels.yMax(), 0.0f}, {uv.x, uv.yMax()}, Color::white()},
    };
    drawQuad(target, screenProjection(target.width(), target.height()), corners, flat);
}

glm::mat4 Rasterizer::unitSquareProjection() {
    // Bottom and top are given as 1 and 0, which flips y: y = 0 lands at clip y = 1, the top edge.
    return glm::orthoLH_ZO(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
}

glm::mat4 Rasterizer::screenProjection(int width, int height) {
    // On a target 200 pixels wide, x = 50 maps to -0.5. The depth range -1 to 1 puts the helpers'
    // z = 0 at 0.5, midway between the near and far planes.
    return glm::orthoLH_ZO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
}

namespace {

// Signed distances to the clip planes, inside when >= 0: x and y within -w..w, z within 0..w,
// and w clearly positive so the divide is safe.
constexpr int kPlaneCount = 7;

// The case numbers must match the bit numbers in clipCode, because clipAndDraw uses the one to
// pick the other. Each distance is linear in p, which is what lets an edge crossing be found by a
// simple ratio.
float planeDistance(const glm::vec4& p, int plane) {
    switch (plane) {
        case 0:
            return p.w + p.x;
        case 1:
            return p.w - p.x;
        case 2:
            return p.w + p.y;
        case 3:
            return p.w - p.y;
        case 4:
            return p.z;
        case 5:
            return p.w - p.z;
        default:
            return p.w - 1e-6f;
    }
}

// Whether the triangle runs counter-clockwise on the screen (y up): the sign of the
// determinant of the corners' (x, y, w), which holds before the perspective divide, for
// corners behind the eye too.
bool facesAway(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c) {
    // Corners (0, 0), (1, 0), (0, 1) with w = 1 give 1, so they face away. A determinant of 0, a
    // triangle seen edge-on, does not count as facing away.
    const float det =
        a.x * (b.y * c.w - c.y * b.w) - b.x * (a.y * c.w - c.y * a.w) + c.x * (a.y * b.w - b.y * a.w);
    return det > 0.0f;
}

// No component is infinite or NaN: x - x is 0 for every finite x and NaN otherwise.
bool finite(const glm::vec4& p) {
    // This relies on strict floating-point rules; options such as -ffast-math may fold p - p to 0
    // and disable the test.
    const glm::vec4 zero = p - p;
    return zero.x == 0.0f && zero.y == 0.0f && zero.z == 0.0f && zero.w == 0.0f;
}

}  // namespace

// Bit i set where planeDistance(p, i) < 0, without a loop: this runs for every corner of every
// draw.
unsigned Rasterizer::clipCode(const glm::vec4& p) {
    // Tested first because comparisons with NaN are false, so such a corner would otherwise get
    // code 0 and pass as inside.
    if (!finite(p)) {
        return kNotFinite;
    }
    // For (3, 0, 0.5, 1) only w - x is negative, so the code is 2.
    return static_cast<unsigned>(p.w + p.x < 0.0f) | static_cast<unsigned>(p.w - p.x < 0.0f) << 1 |
           static_cast<unsigned>(p.w + p.y < 0.0f) << 2 | static_cast<unsigned>(p.w - p.y < 0.0f) << 3 |
           static_cast<unsigned>(p.z < 0.0f) << 4 | static_cast<unsigned>(p.w - p.z < 0.0f) << 5 |
           static_cast<unsigned>(p.w - 1e-6f < 0.0f) << 6;
}

void Rasterizer::clipAndDraw(const Context& context, std::size_t ia, std::size_t ib, std::size_t ic) {
    const unsigned ca = codes_[ia];
    const unsigned cb = codes_[ib];
    const unsigned cc = codes_[ic];
    if (((ca | cb | cc) & kNotFinite) != 0) {
        return;
    }
    const raster::Corner& a = transformed_[ia];
    const raster::Corner& b = transformed_[ib];
    const raster::Corner& c = transformed_[ic];
    if (context.material.state->cullBackFaces && facesAway(a.position, b.position, c.position)) {
        return;
    }
    if ((ca | cb | cc) == 0) {
        draw(context, a, b, c);
        return;
    }
    // A bit common to all three codes means the whole triangle lies beyond that one plane. Codes
    // 1, 2 and 4 share none, so that triangle still has to be clipped.
    if ((ca & cb & cc) != 0) {
        return;
    }

    // Sutherland-Hodgman against each plane that a corner is outside of. Attributes are
    // interpolated in clip space, where they are linear.
    polygon_.assign({a, b, c});
    // Planes that all three corners are inside can be skipped: clipping only adds points between
    // existing corners, and those stay inside too.
    const unsigned crossed = ca | cb | cc;
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        if ((crossed & (1u << plane)) == 0) {
            continue;
        }
        scratch_.clear();
        for (std::size_t i = 0; i < polygon_.size(); ++i) {
            // These references stay valid because new corners go to scratch_, not to polygon_.
            const raster::Corner& from = polygon_[i];
            const raster::Corner& to = polygon_[(i + 1) % polygon_.size()];
            const float df = planeDistance(from.position, plane);
            const float dt = planeDistance(to.position, plane);
            if (df >= 0.0f) {
                scratch_.push_back(from);
            }
            if ((df >= 0.0f) != (dt >= 0.0f)) {
                // Exactly one end is inside, so the divisor is not zero and t runs from 0 to 1.
                // Distances 1 and -3 give t = 0.25.
                const float t = df / (df - dt);
                scratch_.push_back({from.position + (to.position - from.position) * t,
                                    from.uv + (to.uv - from.uv) * t, Color::lerp(from.color, to.color, t)});
            }
        }
        polygon_.swap(scratch_);
        if (polygon_.size() < 3) {
            return;
        }
    }
    // The clipped polygon is convex, so a fan from corner 0 covers it: 5 corners give the
    // triangles 0-1-2, 0-2-3 and 0-3-4.
    for (std::size_t i = 1; i + 1 < polygon_.size(); ++i) {
        draw(context, polygon_[0], polygon_[i], polygon_[i + 1]);
    }
}

void Rasterizer::finish(RenderTarget& target) {
    if (!target.display_ || target.display_->empty()) {
        return;
    }
    const raster::PackedBuffers buffers{target.packed_.data(), target.depth_.data(), target.stencil_.data(),
                                        target.width(), target.height()};
    // A null pool, when the thread count is 1, is passed on as it is.
    const raster::DisplayList::Counts counts = target.display_->run(buffers, workers_.get());
    stats_.triangles += counts.triangles;
    stats_.fragments += counts.fragments;
}

void Rasterizer::draw(const Context& context, const raster::Corner& a, const raster::Corner& b,
                      const raster::Corner& c) {
    if (context.display) {
        context.display->addTriangle(context.call, a, b, c);  // set up when the list runs
        return;
    }
    const raster::Result result =
        raster::drawTriangle(context.buffers, context.material, a, b, c, workers_.get());
    if (result.rasterized) {
        // Counts pieces after clipping, so one input triangle cut to five corners can add three.
        ++stats_.triangles;
    }
    stats_.fragments += result.fragments;
}

}  // namespace engine
