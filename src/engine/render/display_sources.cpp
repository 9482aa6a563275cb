#include "engine/render/display_sources.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {

namespace {

using lanes::U16x8;
using sampler::Float4;
using sampler::Int4;

// Everything else, as the float path computes it: colour and texture coordinates divided by q
// per pixel when perspective, a mipmap level per pixel for mipmapped perspective textures.
void sampleGeneral(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                   std::uint32_t* out) {
    const Setup& s = t.setup;
    const PackedTexture* texture = call.texture.get();
    const bool perPixelLod = texture && s.perspective && texture->levelCount() > 1;
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<float>(i0 + j);
        const float w = s.perspective ? 1.0f / (row.q0 + s.q.dx * k) : 1.0f;
        Float4 fragment = s.flatColor ? s.flat : (row.c0 + s.colorDx * k) * w;
        if (texture) {
            const float u = (row.u0 + s.u.dx * k) * w;
            const float v = (row.v0 + s.v.dx * k) * w;
            U16x8 texel;
            if (s.perspective) {
                const float lod =
                    perPixelLod ? perspectiveLod(s, u, v, w, call.textureWidth, call.textureHeight) : 0.0f;
                texel = texture->sample(call.filter, u, v, lod);
            } else if (t.point) {
                texel = t.first->point(u, v);
            } else {
                texel = t.first->bilinear(u, v);
                if (t.second) {
                    texel = lanes::lerp256(texel, t.second->bilinear(u, v), lanes::splat(t.secondWeight));
                }
            }
            fragment *= lanes::toFloat(texel);
        }
        out[j] = lanes::packColor(fragment);
    }
}

// What a perspective texture lookup at pixel k of the row needs: coordinates and level.
struct Exact {
    float u = 0.0f;
    float v = 0.0f;
    int level = 0;   // the first level read
    int weight = 0;  // trilinear: the share of the next level, 0..256
};

Exact exactAt(const DrawCall& call, const PackedTriangle& t, const Row& row, int k) {
    const Setup& s = t.setup;
    const auto fk = static_cast<float>(k);
    const float w = 1.0f / (row.q0 + s.q.dx * fk);
    Exact e;
    e.u = (row.u0 + s.u.dx * fk) * w;
    e.v = (row.v0 + s.v.dx * fk) * w;
    const int last = call.texture->levelCount() - 1;
    if (last == 0) {
        return e;
    }
    float lod = perspectiveLod(s, e.u, e.v, w, call.textureWidth, call.textureHeight);
    lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
    if (call.filter == FilterMode::Trilinear) {
        e.level = static_cast<int>(lod);
        e.weight = lanes::weight(lod - static_cast<float>(e.level));
    } else {
        e.level = sampler::nearestLevel(lod);
    }
    return e;
}

// Pixels [first, last] are read linearly when, at `middle`, the linear guess is within 1/512 of a
// texel of the exact coordinates and the levels agree (so the error stays below what 8-bit
// weights resolve). Fills `read` for the stretch when they are.
constexpr float kTexelError = 1.0f / 512.0f;

bool linearBetween(const DrawCall& call, const PackedTriangle& t, const Row& row, int first, int last,
                   LinearRead& read) {
    const int middle = first + (last - first) / 2;
    const Exact a = exactAt(call, t, row, first);
    const Exact b = exactAt(call, t, row, last);
    const Exact m = exactAt(call, t, row, middle);
    const float steps = static_cast<float>(last - first);
    const float f = steps > 0.0f ? static_cast<float>(middle - first) / steps : 0.0f;
    const bool linear = std::abs(a.u + (b.u - a.u) * f - m.u) * call.textureWidth <= kTexelError &&
                        std::abs(a.v + (b.v - a.v) * f - m.v) * call.textureHeight <= kTexelError &&
                        a.level == b.level && a.level == m.level &&
                        std::abs(a.weight + (b.weight - a.weight) * f - static_cast<float>(m.weight)) <= 1.0f;
    if (!linear) {
        return false;
    }
    const PackedTexture& texture = *call.texture;
    read = LinearRead{};
    read.first = &texture.level(a.level);
    read.point = call.filter == FilterMode::Point;
    if (call.filter == FilterMode::Trilinear && a.level + 1 < texture.levelCount() &&
        (a.weight | b.weight) != 0) {
        read.second = &texture.level(a.level + 1);
        read.weight0 = a.weight;
        read.weight1 = b.weight;
    }
    read.u = a.u;
    read.v = a.v;
    read.du = steps > 0.0f ? (b.u - a.u) / steps : 0.0f;
    read.dv = steps > 0.0f ? (b.v - a.v) / steps : 0.0f;
    return true;
}

constexpr int kShortestPiece = 4;

// Pixels [lo, hi) of the row that a draw wants now: a piece [i0, i0 + n) writes its part of them
// to out + (its first such pixel - lo).
struct Window {
    int lo;
    int hi;
    std::uint32_t* out;
};

// A perspective stretch that is not linear as a whole: halved until the pieces are. The pieces
// depend only on the stretch, never on the window, so every pixel comes out the same however
// much of the stretch is drawn.
void samplePerspectivePiece(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                            const Window& w) {
    const int from = std::max(i0, w.lo);
    const int to = std::min(i0 + n, w.hi);
    if (from >= to) {
        return;
    }
    LinearRead read;
    if (n < kShortestPiece) {
        sampleGeneral(call, t, row, from, to - from, w.out + (from - w.lo));
    } else if (linearBetween(call, t, row, i0, i0 + n - 1, read)) {
        sampleLinear(t, read, n, from - i0, to - from, w.out + (from - w.lo));
    } else {
        const int half = n / 2;
        samplePerspectivePiece(call, t, row, i0, half, w);
        samplePerspectivePiece(call, t, row, i0 + half, n - half, w);
    }
}

// Colours that vary over an untextured triangle: exact at the ends of each piece (divided by q
// when perspective), stepped in 8.16 fixed point between them.
Float4 colorAt(const Setup& s, const Row& row, int k) {
    const auto fk = static_cast<float>(k);
    const Float4 c = row.c0 + s.colorDx * fk;
    return s.perspective ? c * (1.0f / (row.q0 + s.q.dx * fk)) : c;
}

bool withinUnit(Float4 c) {
    return c[0] >= 0.0f && c[0] <= 1.0f && c[1] >= 0.0f && c[1] <= 1.0f && c[2] >= 0.0f && c[2] <= 1.0f &&
           c[3] >= 0.0f && c[3] <= 1.0f;
}

float largestChannel(Float4 c) {
    return std::max(std::max(std::abs(c[0]), std::abs(c[1])), std::max(std::abs(c[2]), std::abs(c[3])));
}

// A quarter of an 8-bit step: the linear guess rounds as the exact colour would.
constexpr float kColorError = 0.25f / 255.0f;

// Whether the colours of pixels [first, last] are linear enough to step: a and b get the exact
// colours at the ends.
bool linearColours(const Setup& s, const Row& row, int first, int last, Float4& a, Float4& b) {
    a = colorAt(s, row, first);
    b = colorAt(s, row, last);
    if (last - first + 1 < kShortestPiece || !withinUnit(a) || !withinUnit(b)) {
        return false;
    }
    if (!s.perspective) {
        return true;
    }
    const int middle = first + (last - first) / 2;
    const float f = static_cast<float>(middle - first) / static_cast<float>(last - first);
    return largestChannel(a + (b - a) * f - colorAt(s, row, middle)) <= kColorError;
}

// Pixels [from, from + count) of n stepping from colour a to colour b, in 8.16 fixed point
// (each exactly as stepping from the first pixel gives it).
void stepColours(Float4 a, Float4 b, int n, int from, int count, std::uint32_t* out) {
    constexpr float kScale = 255.0f * 65536.0f;
    const Int4 step =
        n > 1 ? __builtin_convertvector((b - a) * (kScale / static_cast<float>(n - 1)), Int4) : Int4{};
    Int4 c = __builtin_convertvector(a * kScale + 32768.0f, Int4) + step * from;
    for (int j = 0; j < count; ++j, c += step) {
        out[j] = lanes::packChannels(c >> 16);
    }
}

// Gradient pieces, halved where the colours are not linear enough, as perspective pieces are.
void sampleGradientPiece(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                         const Window& w) {
    const int from = std::max(i0, w.lo);
    const int to = std::min(i0 + n, w.hi);
    if (from >= to) {
        return;
    }
    Float4 a;
    Float4 b;
    const bool linear = linearColours(t.setup, row, i0, i0 + n - 1, a, b);
    if (!linear) {
        if (n < kShortestPiece * 2) {
            sampleGeneral(call, t, row, from, to - from, w.out + (from - w.lo));
            return;
        }
        const int half = n / 2;
        sampleGradientPiece(call, t, row, i0, half, w);
        sampleGradientPiece(call, t, row, i0 + half, n - half, w);
        return;
    }
    stepColours(a, b, n, from - i0, to - from, w.out + (from - w.lo));
}

// The texture levels a triangle without perspective reads, picked as BoundTexture::plan does.
void chooseAffineLevels(const DrawCall& call, PackedTriangle& t) {
    const PackedTexture& texture = *call.texture;
    const int last = texture.levelCount() - 1;
    float lod = last > 0 ? affineLod(t.setup, call.textureWidth, call.textureHeight) : 0.0f;
    lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
    if (call.filter == FilterMode::Trilinear) {
        const int level = static_cast<int>(lod);
        const float between = lod - static_cast<float>(level);
        t.first = &texture.level(level);
        if (between > 0.0f) {
            t.second = &texture.level(level + 1);
            t.secondWeight = lanes::weight(between);
        }
    } else {
        t.first = &texture.level(sampler::nearestLevel(lod));
        t.point = call.filter == FilterMode::Point;
    }
}

bool allLevelsOpaque(const PackedTexture& texture) {
    for (int i = 0; i < texture.levelCount(); ++i) {
        if (!texture.level(i).opaque()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void prepareSource(const DrawCall& call, PackedTriangle& t) {
    const Setup& s = t.setup;
    t.solid = 0;
    t.opaqueColour = false;
    t.modulate = false;
    t.factor = lanes::U16x8{};
    t.first = nullptr;
    t.second = nullptr;
    t.secondWeight = 0;
    t.point = false;
    t.blend = call.blend;
    const bool colourRead = call.colorWrite || call.hasCutoff;
    if (!call.texture || !colourRead) {
        t.kind = s.flatColor || !colourRead ? SourceKind::Solid : SourceKind::Gradient;
        t.solid = lanes::packColor(s.flat);
        // Alpha blending a colour that is opaque at every corner (so everywhere) is a copy.
        if (call.blend == BlendMode::Alpha && s.opaqueCorners) {
            t.blend = BlendMode::Opaque;
        }
        return;
    }
    if (!s.perspective) {
        chooseAffineLevels(call, t);
    }
    // Nearest-texel reads in perspective stay exact per pixel: a linear guess that is off by
    // a fraction of a texel would pick the neighbouring texel at texel edges.
    const bool pointInPerspective = s.perspective && call.filter == FilterMode::Point;
    if (!s.flatColor || !withinUnit(s.flat) || pointInPerspective) {
        t.kind = SourceKind::General;
        return;
    }
    t.kind = s.perspective ? SourceKind::Perspective : SourceKind::Affine;
    t.opaqueColour = s.flat[3] >= 1.0f;
    const std::uint16_t r = lanes::weight(s.flat[0]);
    const std::uint16_t g = lanes::weight(s.flat[1]);
    const std::uint16_t b = lanes::weight(s.flat[2]);
    const std::uint16_t a = lanes::weight(s.flat[3]);
    t.factor = U16x8{r, g, b, a, r, g, b, a};
    t.modulate = (r & g & b & a) != 256;
    // Opaque texels under an opaque colour: alpha blending is a copy.
    const bool opaque = s.perspective ? allLevelsOpaque(*call.texture)
                                      : t.first->opaque() && (!t.second || t.second->opaque());
    if (opaque && s.flat[3] >= 1.0f && call.blend == BlendMode::Alpha) {
        t.blend = BlendMode::Opaque;
    }
}

void prepareRow(const DrawCall& call, const PackedTriangle& t, Row& row) {
    row.linear = false;
    if (t.kind == SourceKind::Affine) {
        const Setup& s = t.setup;
        row.read = LinearRead{t.first, t.second, t.secondWeight, t.secondWeight, t.point,
                              row.u0,  s.u.dx,   row.v0,         s.v.dx};
        row.linear = true;
    } else if (t.kind == SourceKind::Perspective && row.count >= kShortestPiece) {
        row.linear = linearBetween(call, t, row, 0, row.count - 1, row.read);
    } else if (t.kind == SourceKind::Gradient) {
        row.linear = linearColours(t.setup, row, 0, row.count - 1, row.colour, row.colourEnd);
    }
}

SpanRead spanRead(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n) {
    SpanRead r;
    if (t.kind != SourceKind::Affine && t.kind != SourceKind::Perspective) {
        return r;
    }
    if (row.linear) {
        r.linear = true;
        r.read = part(row.read, row.count, i0, n);
    } else if (n >= kShortestPiece) {
        r.linear = linearBetween(call, t, row, i0, i0 + n - 1, r.read);
    }
    return r;
}

Cover spanCover(const SpanRead& span, int n) {
    return span.linear ? coverOf(span.read, n) : Cover::Mixed;
}

void sampleSpan(const DrawCall& call, const PackedTriangle& t, const Row& row, const SpanRead& read, int i0,
                int n, int from, int count, std::uint32_t* out) {
    const Window window{i0 + from, i0 + from + count, out};
    switch (t.kind) {
        case SourceKind::Solid:
            lanes::fill32(out, static_cast<std::size_t>(count), t.solid);
            return;
        case SourceKind::Affine:
        case SourceKind::Perspective:
            if (read.linear) {
                sampleLinear(t, read.read, n, from, count, out);
            } else {
                samplePerspectivePiece(call, t, row, i0, n, window);
            }
            return;
        case SourceKind::Gradient:
            if (row.linear) {
                // The row's colours are linear as a whole: the span's ends follow from them.
                const float last = static_cast<float>(row.count - 1);
                const Float4 step = (row.colourEnd - row.colour) * (1.0f / std::max(last, 1.0f));
                stepColours(row.colour + step * static_cast<float>(i0),
                            row.colour + step * static_cast<float>(i0 + n - 1), n, from, count, out);
            } else {
                sampleGradientPiece(call, t, row, i0, n, window);
            }
            return;
        case SourceKind::General:
        default:
            sampleGeneral(call, t, row, i0 + from, count, out);
            return;
    }
}

}  // namespace engine::raster
