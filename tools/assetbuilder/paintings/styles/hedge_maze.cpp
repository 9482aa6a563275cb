// A hedge maze seen from above: green walls on a square grid, gravel paths, a fountain at its heart.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

// Carves a random maze on a square grid, then colours each pixel as hedge or gravel by looking up
// its cell's walls, and sets a fountain on top in the middle. The carving is a depth-first walk
// with an explicit stack that reaches each cell once, which leaves exactly one route between two
// cells. It must finish before shading, which just reads the wall arrays.
Scene paintHedgeMaze(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    // An odd count puts the picture's centre, 4.5 cells in, in the middle of a cell; with an even
    // count the fountain would sit on a wall corner.
    const int n = 9;
    // Walls: each cell keeps its east and south walls unless the path carved through them.
    std::vector<int> east(n * n, 1), south(n * n, 1), seen(n * n, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        const int cell = stack.back();
        const int x = cell % n, y = cell / n;
        int options[4], count = 0;
        // The column tests stop a step from wrapping into another row: cell 9 starts the second
        // row, and cell 8 ends the first.
        if (x > 0 && !seen[cell - 1]) options[count++] = cell - 1;
        if (x < n - 1 && !seen[cell + 1]) options[count++] = cell + 1;
        if (y > 0 && !seen[cell - n]) options[count++] = cell - n;
        if (y < n - 1 && !seen[cell + n]) options[count++] = cell + n;
        if (count == 0) {
            // At a dead end the walk backs up to the previous cell; the maze is complete when the
            // stack runs empty.
            stack.pop_back();
            continue;
        }
        const int next = options[ctx.rng.below(count)];
        if (next == cell + 1) east[cell] = 0;
        // A wall is stored with the cell to its west or north, so a step west from 10 to 9 clears
        // the entry of 9, not of 10.
        if (next == cell - 1) east[next] = 0;
        if (next == cell + n) south[cell] = 0;
        if (next == cell - n) south[next] = 0;
        seen[next] = 1;
        stack.push_back(next);
    }
    const Rgb hedge = greenestOf(pal);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(pal.light, pal.far, 0.3f + 0.2f * fbm(u * 30.0f, v * 30.0f, 2, seed));
        const float gx = u * static_cast<float>(n);
        const float gy = v * static_cast<float>(n);
        // At u = 1 the division yields 9, one past the last column, so it is clamped.
        const int x = std::min(n - 1, static_cast<int>(gx));
        const int y = std::min(n - 1, static_cast<int>(gy));
        const float fx = gx - static_cast<float>(x);
        const float fy = gy - static_cast<float>(y);
        const float w = 0.16f;
        // The outer border is always hedge, whatever the arrays say, and the two corner tests add
        // posts where walls meet.
        bool wall = (fx > 1.0f - w && (east[y * n + x] || x == n - 1)) || (fy > 1.0f - w && (south[y * n + x] || y == n - 1)) ||
                    (fx < w && x == 0) || (fy < w && y == 0) || (fx < w && fy < w) || (fx > 1.0f - w && fy > 1.0f - w);
        if (wall) c = mix(hedge, pal.shadow, 0.25f * fbm(u * 50.0f, v * 50.0f, 2, seed + 1) + (fx > 0.9f ? 0.2f : 0.0f));
    });
    paintSphere(img, 0.5f, 0.5f, 0.03f, pal.water, pal.light, pal.shadow);
    shadeRect(img, 0.4f, 0.4f, 0.6f, 0.6f, [&](float u, float v, Rgb& c) {
        blend(c, pal.accents[0], coverageOf(std::fabs(circleDistance(u, v, 0.5f, 0.5f, 0.045f)) - 0.006f, soft));
    });
    steadyStrokes(scene, ctx, 0.0f, 0.1f);
    scene.edgeAlign = 0.9f;
    return scene;
}

}  // namespace paintings
